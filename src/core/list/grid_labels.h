#pragma once
// The texts the main list grid shows for its number columns, and the shown
// text of any cell. Shift_JIS.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/list/grid_rows.h"
#include "core/settings/insert_box_list.h"

namespace kestrel {

// The label a number column is drawn as, for its decoded value: "on" (2),
// the state symbol (3), "ﾄｯﾌﾟ"/"サブ"/"両方" (4), the link kind (5), "〆"
// (6), "自分"/"相手" (7). Empty for other values and for the other columns
// (the insert-box columns show the box's name instead).
const std::string& GridNumberLabel(int column, std::int32_t value);

// Reads the texts the grid's data rows show: the cell text itself, a number
// label, or for an insert-box column the name of the box (empty for none).
// The box names are taken from the list once, at construction.
class GridTextReader final {
public:
    explicit GridTextReader(const InsertBoxList& boxes);

    // Valid until the rows or the reader change.
    std::string_view Text(const VadodedizGridRows& rows, int column, int row) const;

private:
    std::vector<std::string> m_boxNames;  // by ID
};

}  // namespace kestrel
