/*
 * Builds the link-page code and the texts made from it. GenerateExportCode picks 1-based list rows
 * with ChooseExportRows and expands the style's link code once per row through
 * AppendExpandedLinkCode. It wraps the rows in header and footer and mends line breaks last.
 * ExportFileText and PreviewPageText cut that code into lines with SplitLines and end each line
 * with CR LF; the preview also adds the page skeleton around it.
 */
#include "core/export/export_code.h"

#include <algorithm>

#include "core/export/link_code_expander.h"
#include "core/list/display_order.h"
#include "core/settings/insert_box_list.h"

namespace kestrel {
namespace {

constexpr std::string_view kCrLf = "\r\n";
// Events run after every 1024th row counted from the first chosen row: with rows 5 to 3000 they
// run after rows 1028 and 2052.
constexpr int kRowsBetweenEvents = 1024;

}  // namespace

ExportRows ChooseExportRows(const DisplayOrder& order, ExportRange range) {
    const int shown = order.Count();
    // An empty list gives the default {1, 0}, so the loop below writes no rows.
    if (shown <= 0) return {};
    if (range == ExportRange::kWhole) return {1, shown};
    const auto [first, last] = order.SelectedRows();
    return {first, last};
}

std::string GenerateExportCode(const VadodedizDataSource& store, const DisplayOrder& order,
                               const InsertBoxList& boxes, ExportRange range,
                               const ExportStyle& style, const EventPump& events) {
    const ExportRows chosen = ChooseExportRows(order, range);
    std::string code;
    // Rows 3 to 7 give a count of 5. The reserve allows about 200 bytes of record text per row
    // beyond the template, plus 4 bytes for the CR LF after header and footer.
    const std::size_t count =
        chosen.Last >= chosen.First ? static_cast<std::size_t>(chosen.Last - chosen.First + 1) : 0;
    code.reserve(style.Header.size() + style.Footer.size() + 4 +
                 count * (style.LinkCode.size() + 200));
    code += style.Header;
    code += kCrLf;
    for (int row = chosen.First; row <= chosen.Last; ++row) {
        AppendExpandedLinkCode(
            code, style.LinkCode,
            ExportRecordTexts::FromRecord(store, order.IndexOfRow(store, row), boxes));
        code += kCrLf;
        if ((row - chosen.First + 1) % kRowsBetweenEvents == 0) RunPendingEvents(events);
    }
    code += style.Footer;
    code += kCrLf;
    // Most codes hold only CR LF pairs; then there is nothing to mend.
    return NormalizeLineBreaks(code);
}

std::string NormalizeLineBreaks(std::string_view text) {
    // The first pass only counts lone breaks, so text already in CR LF form is copied without
    // being rebuilt. Each lone break grows the text by one byte, which sizes the reserve: "a\nb\r"
    // has 2 and becomes "a\r\nb\r\n".
    std::size_t lone = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            else
                ++lone;
        } else if (text[i] == '\n') {
            ++lone;
        }
    }
    if (lone == 0) return std::string(text);
    std::string out;
    out.reserve(text.size() + lone);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += kCrLf;
            // A CR already followed by LF consumes both and is written once as CR LF.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += kCrLf;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        // A CR LF pair ends one line, not two: "a\n\nb" gives "a", "", "b", and an empty text
        // gives no lines.
        lines.push_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string ExportFileText(std::string_view code) {
    std::string out;
    // The sixteenth is a margin for the added CR bytes. A code without a final break gains one
    // here, and an empty code stays empty.
    out.reserve(code.size() + code.size() / 16 + 2);
    for (const std::string_view line : SplitLines(code)) {
        out += line;
        out += kCrLf;
    }
    return out;
}

std::string PreviewPageText(std::string_view code) {
    std::string page(kPreviewHead);
    // kPreviewHead already ends in CR LF, so this leaves a blank line before the code.
    page += kCrLf;
    page += ExportFileText(code);
    page += kCrLf;
    page += kPreviewFoot;
    page += kCrLf;
    return page;
}

std::string PreviewSkeletonText() {
    std::string page(kPreviewHead);
    page += kCrLf;
    page += kPreviewFoot;
    page += kCrLf;
    return page;
}

}  // namespace kestrel
