/*
 * Splits text into lines, and one line into CSV fields, with a state machine that steps over whole
 * characters so that no state test sees half of a double-byte character. TextLines keeps only an
 * offset into the text it views. SplitTextLines collects that cursor's lines as views into the
 * same text, which must outlive them.
 */
#include "core/import/csv_line.h"

namespace kestrel {
namespace {

bool IsCsvLeadByte(unsigned char c) {
    return c >= 0x80 && !(c >= 0xA1 && c <= 0xDF);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Drops every trailing byte up to 0x20, so "ab" followed by a space and a TAB becomes "ab".
void TrimTrailingControls(std::string& field) {
    while (!field.empty() && static_cast<unsigned char>(field.back()) <= 0x20) field.pop_back();
}

enum class State { kStart, kUnquoted, kQuoted, kAfterQuote, kTrailing };

}  // namespace

std::vector<std::string> SplitCsvLine(std::string_view line) {
    std::vector<std::string> fields;
    std::string field;
    State state = State::kStart;
    bool emptied = false;  // kTrailing: the field was emptied
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A double-byte character is one unit in every state.
        const std::size_t width =
            IsCsvLeadByte(static_cast<unsigned char>(c)) && i + 1 < line.size() ? 2 : 1;
        // A lead byte that is the line's last byte is taken as a single unit.
        const std::string_view unit = line.substr(i, width);
        i += width;
        const bool single = width == 1;
        switch (state) {
            case State::kStart:
                if (single && IsBlank(c)) break;
                if (single && c == '"') {
                    state = State::kQuoted;
                } else if (single && c == ',') {
                    // A comma here yields an empty field and stays in kStart, so ",," gives three
                    // empty fields.
                    fields.emplace_back();
                } else {
                    field.append(unit);
                    state = State::kUnquoted;
                }
                break;
            case State::kUnquoted:
                if (single && c == ',') {
                    TrimTrailingControls(field);
                    fields.push_back(std::move(field));
                    field.clear();
                    state = State::kStart;
                } else if (single && c == '"') {
                    // The text read so far is dropped and the rest of the line is ignored:
                    // x,ab"c,d gives "x" and "".
                    fields.emplace_back();
                    return fields;
                } else {
                    field.append(unit);
                }
                break;
            case State::kQuoted:
                if (single && c == '"') {
                    state = State::kAfterQuote;
                } else {
                    field.append(unit);
                }
                break;
            case State::kAfterQuote:
                if (single && c == '"') {
                    // A doubled quote inside quotes, as in "a""b", gives a"b.
                    field += '"';
                    state = State::kQuoted;
                } else if (single && c == ',') {
                    TrimTrailingControls(field);
                    fields.push_back(std::move(field));
                    field.clear();
                    state = State::kStart;
                } else {
                    // The byte after the closing quote is dropped without emptying the field:
                    // "ab"x, gives ab, while "ab"x y, gives an empty field.
                    emptied = false;
                    state = State::kTrailing;
                }
                break;
            case State::kTrailing:
                if (single && c == ',') {
                    if (emptied) field.clear();
                    TrimTrailingControls(field);
                    fields.push_back(std::move(field));
                    field.clear();
                    state = State::kStart;
                } else if (!(single && IsBlank(c))) {
                    emptied = true;
                }
                break;
        }
    }
    // The end of the line ends the last field, untrimmed.
    if (state == State::kQuoted || (state == State::kTrailing && emptied)) field.clear();
    // The last field is pushed untrimmed: "a, b " gives "a" and "b ", and a trailing comma leaves
    // kStart with an empty field, so "a," gives "a" and "".
    fields.push_back(std::move(field));
    return fields;
}

bool TextLines::Next(std::string_view& line) {
    if (m_at >= m_text.size()) return false;
    const std::size_t end = m_text.find_first_of("\r\n", m_at);
    if (end == std::string_view::npos) {
        line = m_text.substr(m_at);
        m_at = m_text.size();
        return true;
    }
    line = m_text.substr(m_at, end - m_at);
    // A CR LF pair is consumed as one break. A break at the very end leaves m_at at the size, so
    // no empty line follows it, while "a", LF, LF gives "a" and one empty line.
    const bool crLf = m_text[end] == '\r' && end + 1 < m_text.size() && m_text[end + 1] == '\n';
    m_at = end + (crLf ? 2 : 1);
    return true;
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    TextLines cursor(text);
    // The views point into text, so text must outlive the result.
    for (std::string_view line; cursor.Next(line);) lines.push_back(line);
    return lines;
}

}  // namespace kestrel
