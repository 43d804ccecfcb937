/*
 * Turns the rows a list shows into tsv, csv or json text, and duplicate groups into tab-separated
 * lines. ShiftJisTable builds the table in Shift_JIS and walks each cell with AppendSjis, so
 * escapes only ever touch single-byte characters. It hands the table out in pieces of whole rows.
 * WriteShownRows passes each piece on, converting tsv and json to UTF-8, and FormatShownRows
 * gathers the pieces into one string.
 */
#include "core/search/row_table.h"

#include <cstdio>

#include "core/list/cell_labels.h"
#include "core/text/codec.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

constexpr bool IsSjisTrailByte(unsigned char c) {
    // These are the Shift_JIS second-byte ranges, 0x40 to 0x7E and 0x80 to 0xFC; 0x7F is left out.
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Appends text character by character: double-byte characters as they are,
// a lead byte without a valid second byte as "?", single bytes through
// escape(out, byte). Escapes only ever see single-byte characters, so a
// second byte that looks like ASCII is never taken for one.
template <typename Escape>
void AppendSjis(std::string& out, std::string_view text, Escape escape) {
    // Printable ASCII that no format escapes is copied in runs.
    auto plain = [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; };
    // run marks where the plain bytes not yet copied begin; each byte that needs attention first
    // flushes the run before it.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (plain(c)) continue;
        out.append(text.data() + run, i - run);
        if (IsSjisLeadByte(c)) {
            // A lead byte at the end of the text, or followed by a byte that cannot be a second
            // byte, becomes "?", and the next byte is handled on its own. A lead byte followed by
            // a newline, for example, gives "?" and then the newline's escape.
            if (i + 1 < text.size() && IsSjisTrailByte(static_cast<unsigned char>(text[i + 1]))) {
                out.append(text.data() + i, 2);
                ++i;
            } else {
                out += '?';
            }
        } else {
            escape(out, c);
        }
        // The run restarts past the one or two bytes just written.
        run = i + 1;
    }
    // The trailing plain run is copied here; text with nothing to escape is copied whole in this
    // one append.
    out.append(text.data() + run, text.size() - run);
}

// The backslash escapes tsv and json share: true when c was written.
bool EscapeBackslashed(std::string& out, char c) {
    switch (c) {
        case '\t':
            out += "\\t";
            return true;
        case '\r':
            out += "\\r";
            return true;
        case '\n':
            out += "\\n";
            return true;
        case '\\':
            out += "\\\\";
            return true;
        default:
            return false;
    }
}

void EscapeTsv(std::string& out, char c) {
    if (!EscapeBackslashed(out, c)) out += c;
}

void EscapeJson(std::string& out, char c) {
    if (EscapeBackslashed(out, c)) return;
    if (c == '"') {
        out += "\\\"";
    } else if (static_cast<unsigned char>(c) < 0x20) {
        char code[8];
        std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
        out += code;
    } else {
        out += c;
    }
}

void AppendCsvCell(std::string& out, std::string_view cell) {
    const bool quote = cell.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quote) out += '"';
    AppendSjis(out, cell, [](std::string& o, char c) {
        // Inside the quotes each double quote is doubled, so a"b becomes "a""b".
        if (c == '"') o += '"';
        o += c;
    });
    if (quote) out += '"';
}

// Rows are gathered up to this many bytes before they are handed on.
constexpr std::size_t kPieceBytes = 64 * 1024;

// Builds the table in Shift_JIS and hands it to flush in pieces of whole rows
// (flush empties the text it gets).
void ShiftJisTable(const VadodedizDataSource& store, const DisplayOrder& order,
                   const InsertBoxList& boxes, TableFormat format,
                   const std::function<void(std::string&)>& flush) {
    const auto& headers = GridHeaderTexts();
    const auto& names = GridFieldNames();
    const int shown = order.Count();
    std::string out;
    out.reserve(kPieceBytes + 4096);
    // csv lines end in CR LF, tsv lines in LF.
    const char* const lineEnd = format == TableFormat::kCsv ? "\r\n" : "\n";
    const PartnerCellTexts cells(boxes);

    if (format == TableFormat::kJson) {
        // An empty list gives "[]" and a newline; otherwise each row's object goes on its own line
        // between "[" and "]".
        out += shown > 0 ? "[\n" : "[";
    } else {
        for (int c = 0; c < kGridColumnCount; ++c) {
            if (c > 0) out += format == TableFormat::kCsv ? ',' : '\t';
            if (format == TableFormat::kCsv)
                AppendCsvCell(out, headers[c]);
            else
                AppendSjis(out, headers[c], EscapeTsv);
        }
        out += lineEnd;
    }

    for (int row = 1; row <= shown; ++row) {
        if (format == TableFormat::kJson) out += row > 1 ? ",\n{" : "{";
        // A row whose index is negative is written with empty cells, so every row keeps the same
        // columns.
        const std::int32_t index = order.IndexOfRow(store, row);
        for (int c = 0; c < kGridColumnCount; ++c) {
            const std::string_view text =
                index >= 0 ? cells.Text(store, index, c) : std::string_view();
            switch (format) {
                case TableFormat::kTsv:
                    if (c > 0) out += '\t';
                    AppendSjis(out, text, EscapeTsv);
                    break;
                case TableFormat::kCsv:
                    if (c > 0) out += ',';
                    AppendCsvCell(out, text);
                    break;
                case TableFormat::kJson:
                    if (c > 0) out += ',';
                    out += '"';
                    // Field names come from GridFieldNames and are written without escaping.
                    out += names[c];
                    out += "\":\"";
                    AppendSjis(out, text, EscapeJson);
                    out += '"';
                    break;
            }
        }
        out += format == TableFormat::kJson ? "}" : lineEnd;
        // Pieces are cut only after a whole row, so none splits a row or a character; a piece can
        // run past kPieceBytes by up to one row.
        if (out.size() >= kPieceBytes) flush(out);
    }
    if (format == TableFormat::kJson) out += shown > 0 ? "\n]\n" : "]\n";
    // The last flush hands on the remainder, which is the whole table when it is shorter than one
    // piece.
    flush(out);
}

}  // namespace

std::optional<TableFormat> TableFormatNamed(std::string_view name) {
    if (name == "tsv") return TableFormat::kTsv;
    if (name == "csv") return TableFormat::kCsv;
    if (name == "json") return TableFormat::kJson;
    return std::nullopt;
}

const std::array<std::string_view, kGridColumnCount>& GridFieldNames() {
    static constexpr std::array<std::string_view, kGridColumnCount> kNames = {
        "SiteName",   "EntryId",   "CheckEnable", "LinkState",    "TopSub",      "LinkKind",
        "ThankMail",  "WhichHail", "InsertBox1",  "InsertBox2",   "InsertBox3",  "InsertBox4",
        "MasterName", "CatchCopy", "SiteUrl",     "LinkUrl",      "MailAddress", "ContactForm",
        "BannerUrl",  "EntryDate", "HailDate",    "CompleteDate", "Summary",     "Note",
    };
    return kNames;
}

void WriteShownRows(const VadodedizDataSource& store, const DisplayOrder& order,
                    const InsertBoxList& boxes, TableFormat format,
                    const std::function<void(std::string_view)>& write) {
    // csv stays Shift_JIS; tsv and json are UTF-8. A piece ends with a whole
    // row, so it never splits a character.
    ShiftJisTable(store, order, boxes, format, [&](std::string& piece) {
        // csv is passed on in Shift_JIS unchanged.
        if (format == TableFormat::kCsv)
            write(piece);
        else
            write(SjisToUtf8(piece));
        // The piece is cleared so that ShiftJisTable goes on appending to the same buffer.
        piece.clear();
    });
}

std::string FormatShownRows(const VadodedizDataSource& store, const DisplayOrder& order,
                            const InsertBoxList& boxes, TableFormat format) {
    std::string table;
    WriteShownRows(store, order, boxes, format,
                   [&table](std::string_view piece) { table += piece; });
    return table;
}

std::string FormatDuplicateLines(const VadodedizDataSource& store, const DuplicateGroups& groups) {
    std::string out;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (const std::int32_t index : groups[g]) {
            // Group numbers start at 1, so the lines of the first group begin with "1".
            out += std::to_string(g + 1);
            // Each line holds the group number, entry ID, site URL and site name, separated by
            // tabs.
            for (const int slot : {kSlotEntryId, kSlotSiteUrl, kSlotSiteName}) {
                out += '\t';
                AppendSjis(out, store.TextAt(slot, index), EscapeTsv);
            }
            out += '\n';
        }
    }
    // The whole text is built in Shift_JIS and converted to UTF-8 once, at the end.
    return SjisToUtf8(out);
}

}  // namespace kestrel
