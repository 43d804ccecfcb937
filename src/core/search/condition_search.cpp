/*
 * Builds list views over the store through DisplayOrder: clearing a list, appending one record's
 * row, filling it with the records a condition matches, and sorting the shown rows by entry ID.
 * Rows are numbered from 1, and the list is given the record's ID, not its index.
 */
#include "core/search/condition_search.h"

namespace kestrel {

void ClearGridView(DisplayOrder& order) {
    order.Restart();
}

int AppendStoreRecordRow(VadodedizDataSource& store, DisplayOrder& order, std::int32_t index) {
    if (!store.ReadRecord(index)) return -1;
    // The new count is the number of the row just added; a list of 3 rows gives 4.
    if (!order.Append(store.IdAt(index))) return -1;
    return order.Count();
}

int FillConditionMatches(VadodedizDataSource& store, DisplayOrder& order,
                         const VadodedizSearchCondition& condition, const EventPump& pump) {
    store.InitializeSearchCondition();
    store.SearchCondition = condition;
    int added = 0;
    for (int found = store.FindByConditionFirst(); found == kFound;
         found = store.FindByConditionNext()) {
        // A full list ends the search early; the rows already added stay and are still sorted.
        if (!order.Append(store.IdAt(store.CurrentIndex()))) break;
        ++added;
    }
    if (added > 0) {
        order.SelectFirstRow();
        SortByEntryId(store, order, pump);
    }
    return added;
}

bool SortShownRows(const VadodedizDataSource& store, DisplayOrder& order, const EventPump& pump) {
    if (order.Count() < 2) return false;
    SortByEntryId(store, order, pump);
    // After the sort, row 1 becomes the cursor, the current row and the selection's start, and the
    // selection keeps its anchor column.
    order.Selection.CursorRow = 1;
    order.Selection.CurrentRow = 1;
    order.Selection.Reset(1, order.Selection.AnchorColumn);
    return true;
}

}  // namespace kestrel
