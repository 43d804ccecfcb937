#include "core/search/condition_search.h"

namespace kestrel {
namespace {

// A row for the record just read into the store's DataSet (store index).
int AppendDataSetRow(VadodedizGridRows& rows, std::int32_t index) {
    return rows.AppendRecordRow(index);
}

}  // namespace

void ClearGridView(VadodedizGridRows& rows) {
    rows.ResetGrid();
    rows.InitConsistencyArray();
    rows.Selection.Release();
    rows.Selection.Reset(1, rows.Selection.AnchorColumn);
    rows.Selection.CursorRow = 1;
}

int AppendStoreRecordRow(VadodedizGridRows& rows, std::int32_t index) {
    VadodedizDataSource& store = rows.Store();
    if (!store.ReadRecord(index)) return -1;
    return AppendDataSetRow(rows, index);
}

int FillConditionMatches(VadodedizGridRows& rows, const VadodedizSearchCondition& condition) {
    VadodedizDataSource& store = rows.Store();
    store.InitializeSearchCondition();
    store.SearchCondition = condition;
    int added = 0;
    for (int found = store.FindByConditionFirst(); found == kFound;
         found = store.FindByConditionNext()) {
        if (AppendDataSetRow(rows, store.CurrentIndex()) < 0) break;
        ++added;
    }
    if (added > 0) {
        rows.Selection.CursorRow = 1;
        rows.Selection.Reset(1, rows.Selection.AnchorColumn);
        rows.SortByEntryId();
    }
    return added;
}

bool SortShownRows(VadodedizGridRows& rows) {
    if (rows.ShownRecordCount() < 2) return false;
    rows.SortByEntryId();
    rows.Selection.CursorRow = 1;
    rows.Selection.CurrentRow = 1;
    rows.Selection.Reset(1, rows.Selection.AnchorColumn);
    return true;
}

}  // namespace kestrel
