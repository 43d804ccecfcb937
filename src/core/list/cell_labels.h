#pragma once
// The texts the partner list shows for its number columns, and the shown
// text of any cell of a record. Shift_JIS.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/list/list_columns.h"
#include "core/list/vadodediz_data_source.h"
#include "core/settings/insert_box_list.h"

namespace kestrel {

// The label a number column is drawn as, for its decoded value: "on" (2),
// the state symbol (3), "ﾄｯﾌﾟ"/"サブ"/"両方" (4), the link kind (5), "〆"
// (6), "自分"/"相手" (7). Empty for other values and for the other columns
// (the insert-box columns show the box's name instead).
const std::string& GridNumberLabel(int column, std::int32_t value);

// The text a record's cell is shown as: the cell text itself, a number
// label, or for an insert-box column the name of the box (empty for none).
// The box names are taken from the list once, at construction.
class PartnerCellTexts final {
public:
    explicit PartnerCellTexts(const InsertBoxList& boxes);

    // The text of a cell of a number column with this value.
    std::string_view NumberText(int column, std::int32_t value) const;
    // index names a record of the store; valid until the store or the
    // reader change.
    std::string_view Text(const VadodedizDataSource& store, std::int32_t index, int column) const;

private:
    std::vector<std::string> m_boxNames;  // by ID
};

}  // namespace kestrel
