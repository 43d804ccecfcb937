/*
 * Serves the export styles through one index space, fixed styles 0 to 3 first and the referenced
 * custom vector after them, and edits that vector in place for the style window. At, Names and
 * Find all read through the same index mapping. Register and Delete return result codes rather
 * than failing, so the window can show the matching message.
 */
#include "core/export/export_style_list.h"

#include <stdexcept>

#include "core/text/codec.h"

namespace kestrel {

const std::array<ExportStyle, 4>& FixedExportStyles() {
    // Built once, on the first call, and kept for the rest of the run. Only the names go through
    // Utf8ToSjis; the HTML texts are plain ASCII. Each entry is Name, Header, LinkCode, Footer.
    static const std::array<ExportStyle, 4> kStyles = [] {
        // Styles 2 and 3 share this table head with columns 150 and 450 wide, where style 1 uses
        // 200 and 400.
        const std::string tableHead3 =
            "<table border=\"1\">\r\n\t<col width=\"150\" align=\"center\">\r\n\t<col "
            "width=\"450\">";
        std::array<ExportStyle, 4> styles;
        // This link code ends in its own CR LF, and GenerateExportCode adds another after each
        // row, so this style leaves an empty line between links.
        styles[0] = {Utf8ToSjis("標準テキスト"), "",
                     "<a href=\"##U\" target=\"_blank\">##S</a>\r\n", ""};
        styles[1] = {Utf8ToSjis("標準テキスト・リンク集"),
                     "<table border=\"1\">\r\n\t<col width=\"200\" align=\"center\">\r\n\t<col "
                     "width=\"400\">",
                     "\t<tr>\r\n\t\t<td><a href=\"##U\" target=\"_blank\"><b>##S</b></a></td>\r\n"
                     "\t\t<td><font size=\"-1\" color=\"black\">##R</font></td></tr>",
                     "</table>"};
        styles[2] = {Utf8ToSjis("標準バナー・リンク集"), tableHead3,
                     "\t<tr>\r\n\t\t<td><font size=\"-1\" color=\"black\"><a href=\"##U\" "
                     "target=\"_blank\">##I<img src=\"##B\" width=\"88\" height=\"31\" "
                     "border=\"0\"></a></font></td>\r\n"
                     "\t\t<td><font size=\"-1\" color=\"black\">##R</font></td></tr>",
                     "</table>"};
        styles[3] = {Utf8ToSjis("標準テキスト＆バナー・リンク集"), tableHead3,
                     "\t<tr>\r\n\t\t<td><font size=\"-1\" color=\"black\"><a href=\"##U\" "
                     "target=\"_blank\">##I<img src=\"##B\" width=\"88\" height=\"31\" "
                     "border=\"0\"></a></font></td>\r\n"
                     "\t\t<td><font color=\"green\"><b>##S</b><br><font size=\"-1\" "
                     "color=\"black\">##R</font></td></tr>",
                     "</table>"};
        return styles;
    }();
    return kStyles;
}

const ExportStyle& ExportStyleList::At(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("export style index");
    // Index 6, for example, maps to the third custom style, m_custom[2].
    if (index < kFixedCount) return FixedExportStyles()[static_cast<std::size_t>(index)];
    return m_custom[static_cast<std::size_t>(index - kFixedCount)];
}

std::vector<std::string> ExportStyleList::Names() const {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i) names.push_back(At(i).Name);
    return names;
}

int ExportStyleList::Find(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        // Fixed styles are searched first, so a custom style that carries a fixed style's name is
        // never the one found.
        if (At(i).Name == name) return i;
    }
    return -1;
}

StyleRegisterResult ExportStyleList::Register(std::string_view name, int selected,
                                              const ExportStyle& texts) {
    const int found = Find(name);
    // An existing custom style keeps its name and place; only its three texts change.
    if (found >= kFixedCount) {
        CustomStyle& style = m_custom[static_cast<std::size_t>(found - kFixedCount)];
        style.Header = texts.Header;
        style.LinkCode = texts.LinkCode;
        style.Footer = texts.Footer;
        return StyleRegisterResult::kOverwritten;
    }
    if (found >= 0) return StyleRegisterResult::kFixedStyle;

    // This is reached only for a name not in the list. A valid selection's name would already have
    // been found above, so this comparison matches only an empty name with no usable selection.
    const std::string_view selectedName =
        selected >= 0 && selected < Count() ? std::string_view(At(selected).Name) : "";
    if (name == selectedName) return StyleRegisterResult::kNoStyle;
    // kMaxCount is 99, so at most 95 custom styles fit.
    if (Count() >= kMaxCount) return StyleRegisterResult::kListFull;
    m_custom.push_back({std::string(name), texts.Header, texts.LinkCode, texts.Footer});
    return StyleRegisterResult::kCreated;
}

StyleDeleteResult ExportStyleList::CheckDelete(int selected) const {
    if (selected < 0 || selected >= Count()) return StyleDeleteResult::kNoSelection;
    if (selected < kFixedCount) return StyleDeleteResult::kFixedStyle;
    return StyleDeleteResult::kDeleted;
}

StyleDeleteResult ExportStyleList::Delete(int selected) {
    const StyleDeleteResult check = CheckDelete(selected);
    if (check == StyleDeleteResult::kDeleted)
        m_custom.erase(m_custom.begin() + (selected - kFixedCount));
    return check;
}

}  // namespace kestrel
