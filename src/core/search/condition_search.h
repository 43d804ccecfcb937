#pragma once
// The grid views built by the search commands: the condition search (the
// records that satisfy a condition, sorted by entry ID) and the entry-ID
// sort of whatever the grid shows. The store is never changed.

#include <cstdint>

#include "core/list/grid_rows.h"
#include "core/list/vadodediz_search_condition.h"

namespace kestrel {

// Empties the grid before a search fills it: grid reset, consistency array
// cleared, selection released and set to row 1.
void ClearGridView(VadodedizGridRows& rows);

// Adds a row to the grid for store record index (read through the store's
// DataSet) and ties the row to it. Returns the new row, -1 when the grid is full.
int AppendStoreRecordRow(VadodedizGridRows& rows, std::int32_t index);

// The search's work on a grid emptied by ClearGridView: the condition goes
// into the store's SearchCondition, every matching record gets a row in
// store order and, when any matched, row 1 is selected and the rows are
// sorted by entry ID. Returns the number of rows added (0 when the
// condition holds no criterion).
int FillConditionMatches(VadodedizGridRows& rows, const VadodedizSearchCondition& condition);

// The sort command's work: sorts the shown rows by entry ID and selects row
// 1 (cursor and current row 1). False, with nothing changed, when the grid
// shows fewer than two rows.
bool SortShownRows(VadodedizGridRows& rows);

}  // namespace kestrel
