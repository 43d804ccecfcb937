#pragma once
// The list views built by the search commands: the condition search (the
// records that satisfy a condition, sorted by entry ID) and the entry-ID
// sort of whatever the list shows. The store is never changed.

#include <cstdint>

#include "core/list/display_order.h"
#include "core/list/vadodediz_search_condition.h"

namespace kestrel {

// Empties the list before a search fills it: list reset, selection released
// and set to row 1.
void ClearGridView(DisplayOrder& order);

// Shows store record index (read through the store's DataSet) after what is
// shown. Returns its row, -1 when the list is full or there is no such record.
int AppendStoreRecordRow(VadodedizDataSource& store, DisplayOrder& order, std::int32_t index);

// The search's work on a list emptied by ClearGridView: the condition goes
// into the store's SearchCondition, every matching record is shown in store
// order and, when any matched, row 1 is selected and the list is sorted by
// entry ID. Returns the number of rows added (0 when the condition holds no
// criterion).
int FillConditionMatches(VadodedizDataSource& store, DisplayOrder& order,
                         const VadodedizSearchCondition& condition, const EventPump& pump = {});

// The sort command's work: sorts the shown rows by entry ID and selects row
// 1 (cursor and current row 1). False, with nothing changed, when the list
// shows fewer than two rows.
bool SortShownRows(const VadodedizDataSource& store, DisplayOrder& order,
                   const EventPump& pump = {});

}  // namespace kestrel
