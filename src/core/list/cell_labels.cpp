/*
 * Serves the shown text of partner-list cells. Per-column label tables are built once, each text
 * passed through Utf8ToSjis, and GridNumberLabel indexes them by a cell's number. PartnerCellTexts
 * copies the insert-box names by ID at construction. For a number column it picks the label table
 * or that name copy, and for any other column the cell text.
 */
#include "core/list/cell_labels.h"

#include <array>

#include "core/text/codec.h"

namespace kestrel {
namespace {

using Labels = std::vector<std::string>;

Labels ToSjis(std::initializer_list<std::string_view> utf8) {
    Labels out;
    for (std::string_view text : utf8) out.push_back(Utf8ToSjis(text));
    return out;
}

const std::array<Labels, kGridColumnCount>& AllLabels() {
    // Built on first use only; columns given no labels keep an empty vector, so every value there
    // yields kNone.
    static const std::array<Labels, kGridColumnCount> labels = [] {
        std::array<Labels, kGridColumnCount> l;
        l[kColCheckEnable] = {"", "on"};
        l[kColLinkState] = ToSjis({"new", "<<<", "●", "×", "？"});
        l[kColTopSub] = ToSjis({"ﾄｯﾌﾟ", "サブ", "両方"});
        l[kColLinkKind] = ToSjis(
            {"ﾃｷｽﾄ", "ﾊﾞﾅｰ", "DLﾊﾞﾅｰ", "両方", "IF-ﾃｷｽﾄ", "IF-ﾊﾞﾅｰ", "IF-DLﾊﾞﾅｰ", "IF-両方"});
        l[kColThankMail] = ToSjis({"", "〆"});
        l[kColWhichHail] = ToSjis({"", "自分", "相手"});
        return l;
    }();
    return labels;
}

}  // namespace

const std::string& GridNumberLabel(int column, std::int32_t value) {
    static const std::string kNone;
    if (column < 0 || column >= kGridColumnCount) return kNone;
    // The two flags show their mark for any value but 0.
    if ((column == kColCheckEnable || column == kColThankMail) && value != 0) value = 1;
    const Labels& labels = AllLabels()[static_cast<std::size_t>(column)];
    // A reference to the static kNone, so the returned reference stays valid for any miss.
    if (value < 0 || static_cast<std::size_t>(value) >= labels.size()) return kNone;
    return labels[static_cast<std::size_t>(value)];
}

PartnerCellTexts::PartnerCellTexts(const InsertBoxList& boxes)
    : m_boxNames(static_cast<std::size_t>(InsertBoxList::kIdCount)) {
    for (int id = 1; id < InsertBoxList::kIdCount; ++id)
        m_boxNames[static_cast<std::size_t>(id)] = boxes.NameOfId(id);
}

std::string_view PartnerCellTexts::Text(const VadodedizDataSource& store, std::int32_t index,
                                        int column) const {
    // Text columns hand back the store's cell text as it is.
    if (!IsNumberColumn(column)) return PartnerCell(store, index, column);
    return NumberText(column, NumberOfColumn(store.NumbersAt(index), column));
}

std::string_view PartnerCellTexts::NumberText(int column, std::int32_t value) const {
    // Number columns before kColInsertBox1 carry label values; from it on the value is an
    // insert-box ID.
    if (column < kColInsertBox1) return GridNumberLabel(column, value);
    // No box (0), a negative or an unknown ID shows as empty.
    if (value <= 0 || value >= static_cast<std::int32_t>(m_boxNames.size())) return {};
    return m_boxNames[static_cast<std::size_t>(value)];
}

}  // namespace kestrel
