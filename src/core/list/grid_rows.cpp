#include "core/list/grid_rows.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "core/util/function_id.h"

namespace kestrel {
namespace {

// The entry-ID sort lets window events run when its comparison counter
// exceeds this.
constexpr int kSortPumpInterval = 5000;

GridRow HeaderRow() {
    GridRow row;
    const auto& headers = GridHeaderTexts();
    for (int c = 0; c < kGridColumnCount; ++c) row.SetCell(c, headers[c]);
    return row;
}

}  // namespace

VadodedizGridRows::VadodedizGridRows(VadodedizDataSource& store)
    : m_store(store), m_consistency(kConsistencySize, 0) {
    m_rows.reserve(2);
    m_rows.push_back(HeaderRow());
    m_rows.emplace_back();
}

// ---- row count ----

void VadodedizGridRows::SetVadodedizSGRowCount(int n) {
    SetCurrentFunctionId(kFnMainFormSubSetVadodedizSGRowCount);
    if (n <= 0) return;
    if (n == 1) {
        m_rows.resize(2);
        m_rows[1].Clear();
        m_row1Hidden = true;
        return;
    }
    m_rows.resize(static_cast<std::size_t>(std::min(n, kMaxRowCount)));
    m_row1Hidden = false;
}

int VadodedizGridRows::GetVadodedizSGRowCount() const {
    SetCurrentFunctionId(kFnMainFormSubGetVadodedizSGRowCount);
    return RowCount();
}

int VadodedizGridRows::RowCount() const {
    if (m_rows.size() == 2 && m_row1Hidden) return 1;
    return static_cast<int>(m_rows.size());
}

int VadodedizGridRows::AddRow() {
    if (m_row1Hidden) {
        m_row1Hidden = false;
        m_rows[1].Clear();
        return 1;
    }
    if (PhysicalRowCount() >= kMaxRowCount) return -1;
    m_rows.emplace_back();
    return PhysicalRowCount() - 1;
}

// ---- cells ----

const GridRow& VadodedizGridRows::Row(int row) const {
    if (row < 0 || row >= PhysicalRowCount()) throw std::out_of_range("grid row out of range");
    return m_rows[static_cast<std::size_t>(row)];
}

GridRow& VadodedizGridRows::MutableRow(int row) {
    if (row < 0 || row >= PhysicalRowCount()) throw std::out_of_range("grid row out of range");
    return m_rows[static_cast<std::size_t>(row)];
}

std::string_view VadodedizGridRows::Cell(int column, int row) const {
    return Row(row).Cell(column);
}

void VadodedizGridRows::SetCell(int column, int row, std::string_view text) {
    MutableRow(row).SetCell(column, text);
}

std::int32_t VadodedizGridRows::NumberCell(int column, int row) const {
    return DecodeNumberCell(column, Cell(column, row));
}

void VadodedizGridRows::SetNumberCell(int column, int row, std::int32_t value) {
    SetCell(column, row, EncodeNumberCell(column, value));
}

// ---- consistency array ----

void VadodedizGridRows::InitConsistencyArray() {
    SetCurrentFunctionId(kFnMainFormSubInitConsistencyArray);
    std::fill(m_consistency.begin(), m_consistency.end(), 0);
}

bool VadodedizGridRows::DeleteConsistencyArray(std::int32_t position) {
    SetCurrentFunctionId(kFnMainFormSubDeleteConsistencyArray);
    if (position < 0 || position >= kConsistencySize) return false;
    const std::int32_t shown = std::min(RowCount() - 1, kConsistencySize);
    const std::int32_t deleted = m_consistency[position];
    for (std::int32_t i = 0; i < shown; ++i)
        if (m_consistency[i] > deleted) --m_consistency[i];
    for (std::int32_t i = position + 1; i < shown; ++i) m_consistency[i - 1] = m_consistency[i];
    return true;
}

std::int32_t VadodedizGridRows::ConsistencyEntry(std::int32_t position) const {
    if (position < 0 || position >= kConsistencySize)
        throw std::out_of_range("consistency position out of range");
    return m_consistency[position];
}

void VadodedizGridRows::SetConsistencyEntry(std::int32_t position, std::int32_t recordIndex) {
    if (position < 0 || position >= kConsistencySize)
        throw std::out_of_range("consistency position out of range");
    m_consistency[position] = recordIndex;
}

// ---- rows and records ----

bool VadodedizGridRows::WriteVadodedizRecordToDataSource(int row) {
    SetCurrentFunctionId(kFnMainFormSubWriteVadodedizRecordToDataSource);
    if (row < 1 || row >= RowCount()) return false;
    m_store.InitializeDataSet();
    m_store.DataSet = m_rows[row].ToRecord();
    return m_store.WriteRecord(RecordIndexOfRow(row));
}

bool VadodedizGridRows::ReadVadodedizRecordFromDataSet(int row) {
    SetCurrentFunctionId(kFnMainFormSubReadVadodedizRecordFromDataSet);
    if (row < 1 || row >= RowCount()) return false;
    m_rows[row] = GridRow::FromRecord(m_store.DataSet);
    return true;
}

void VadodedizGridRows::ClearRecord(int row) {
    SetCurrentFunctionId(kFnMainFormSubClearRecord);
    if (!IsDataRow(row)) return;
    GridRow& cells = m_rows[row];
    cells.Clear();
    for (int column : {kColSiteUrl, kColLinkUrl, kColContactForm, kColBannerUrl})
        cells.SetCell(column, "http://");
}

void VadodedizGridRows::CopyRecord(int sourceRow, int targetRow) {
    SetCurrentFunctionId(kFnMainFormSubCopyRecord);
    if (!IsDataRow(sourceRow) || !IsDataRow(targetRow)) return;
    m_rows[targetRow] = m_rows[sourceRow];
}

bool VadodedizGridRows::DeleteDBSourceRecord(std::int32_t start, std::int32_t end) {
    SetCurrentFunctionId(kFnMainFormSubDeleteDBSourceRecord);
    const std::int32_t shown = RowCount() - 1;
    if (end < start || start < 0 || end >= shown) return false;

    // Deleting the records one by one, each followed by
    // DeleteConsistencyArray(start), shifts every list once per record. The
    // same end state in one pass: remove the records together, drop their
    // entries, and lower every other entry by the number of removed records
    // below it.
    std::vector<std::int32_t> removed(m_consistency.begin() + start,
                                      m_consistency.begin() + end + 1);
    m_store.DeleteRecords(removed);
    RunPendingEvents(m_events);

    std::sort(removed.begin(), removed.end());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    const std::int32_t count = end - start + 1;
    auto lowered = [&removed](std::int32_t x) {
        const auto below = std::lower_bound(removed.begin(), removed.end(), x) - removed.begin();
        return x - static_cast<std::int32_t>(below);
    };
    for (std::int32_t i = 0; i < start; ++i) m_consistency[i] = lowered(m_consistency[i]);
    for (std::int32_t i = end + 1; i < shown; ++i)
        m_consistency[i - count] = lowered(m_consistency[i]);
    std::fill(m_consistency.begin() + (shown - count), m_consistency.begin() + shown, 0);
    RunPendingEvents(m_events);
    return true;
}

void VadodedizGridRows::CreateEntryId(int row, EntryIdCounter& counter, int year) {
    SetCurrentFunctionId(kFnMainFormSubCreateEntryId);
    if (!IsDataRow(row)) return;
    m_rows[row].SetCell(kColEntryId, counter.Issue(year));
}

// ---- whole-grid operations ----

void VadodedizGridRows::ResetGrid() {
    SetVadodedizSGRowCount(1);
    Selection.CurrentRow = 1;
    Selection.CursorRow = 1;
    Selection.MouseRow = 0;
    Selection.AfterDoubleClick = false;
}

void VadodedizGridRows::AppendRecordRow(std::int32_t recordIndex) {
    const int row = AddRow();
    if (row < 0) return;
    ReadVadodedizRecordFromDataSet(row);
    SetConsistencyEntry(row - 1, recordIndex);
}

void VadodedizGridRows::FillAllRecords() {
    // Rows are built straight from the store's lists; the DataSet is not used.
    const std::int32_t count = m_store.RecordCount();
    m_rows.reserve(static_cast<std::size_t>(PhysicalRowCount() + count));
    for (std::int32_t i = 0; i < count; ++i) {
        const int row = AddRow();
        if (row < 0) return;
        m_rows[row] = GridRow::FromStoreRecord(m_store, i);
        m_consistency[row - 1] = i;
    }
}

void VadodedizGridRows::FillInsertBoxRecords(std::int32_t insertBoxId) {
    for (int found = m_store.FindByInsertBoxFirst(insertBoxId); found == kFound;
         found = m_store.FindByInsertBoxNext()) {
        AppendRecordRow(m_store.CurrentIndex());
    }
}

void VadodedizGridRows::SortByEntryId() {
    const int rowCount = RowCount();
    if (rowCount <= 2) return;
    const auto shown = static_cast<std::size_t>(rowCount - 1);

    // Sort (entry ID, row) keys, which sit together in memory (short IDs stay
    // inside the strings), rather than the rows themselves. Equal IDs keep
    // their row order.
    struct Key {
        std::string id;
        int row;
    };
    std::vector<Key> keys(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        const int row = static_cast<int>(i) + 1;
        keys[i] = Key{std::string(m_rows[row].Cell(kColEntryId)), row};
    }
    int comparisons = 0;
    std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (++comparisons > kSortPumpInterval) {
            comparisons = 0;
            RunPendingEvents(m_events);
        }
        return a.id < b.id;
    });

    // Move rows and consistency entries into the new order, one cycle of the
    // permutation at a time: data row i + 1 receives row keys[i].row.
    std::vector<bool> placed(shown, false);
    for (std::size_t start = 0; start < shown; ++start) {
        if (placed[start]) continue;
        GridRow row = std::move(m_rows[start + 1]);
        const std::int32_t entry = m_consistency[start];
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const auto from = static_cast<std::size_t>(keys[at].row - 1);
            if (from == start) break;
            m_rows[at + 1] = std::move(m_rows[from + 1]);
            m_consistency[at] = m_consistency[from];
            at = from;
        }
        m_rows[at + 1] = std::move(row);
        m_consistency[at] = entry;
    }
}

void VadodedizGridRows::DisplayRecords(std::optional<std::int32_t> insertBoxId) {
    ResetGrid();
    InitConsistencyArray();
    Selection.Release();
    Selection.Reset(1, Selection.AnchorColumn);
    if (insertBoxId)
        FillInsertBoxRecords(*insertBoxId);
    else
        FillAllRecords();
    Selection.CursorRow = 1;
    Selection.Reset(1, Selection.AnchorColumn);
    SortByEntryId();
    Selection.CurrentRow = Selection.CursorRow;
}

bool VadodedizGridRows::DeleteRows(int start, int end) {
    const int rowCount = RowCount();
    if (start < 1 || end < start || end >= rowCount) return false;

    DeleteDBSourceRecord(start - 1, end - 1);
    m_rows.erase(m_rows.begin() + start, m_rows.begin() + end + 1);
    if (m_rows.size() < 2) {
        SetVadodedizSGRowCount(1);
    }
    const int newCount = RowCount();
    Selection.CurrentRow = std::max(1, std::min(start, newCount - 1));
    Selection.CursorRow = Selection.CurrentRow;
    Selection.Reset(Selection.CursorRow, Selection.AnchorColumn);
    return true;
}

void VadodedizGridRows::DeleteAllShown() {
    const int shown = ShownRecordCount();
    if (shown > 0) DeleteDBSourceRecord(0, shown - 1);
    ResetGrid();
    InitConsistencyArray();
    Selection.Release();
    Selection.Reset(1, Selection.AnchorColumn);
    Selection.CurrentRow = 1;
    Selection.CursorRow = 1;
}

int VadodedizGridRows::VadodedizInsertFreshRecordSub(EntryIdCounter& counter, int year) {
    SetCurrentFunctionId(kFnMainFormSubVadodedizInsertFreshRecordSub);
    // Every row maps to its own record, so a full grid means a full store.
    if (ShownRecordCount() >= kConsistencySize) return kAddStoreFull;
    if (!counter.CanIssue()) return kAddEntryIdsExhausted;
    const int added = m_store.AddRecord();
    if (added != kAddDone) return added;

    const int row = AddRow();
    ClearRecord(row);
    CreateEntryId(row, counter, year);
    m_rows[row].SetCell(kColLinkState, "0");

    // The record holds the ID, the state 新規 and the values of a reset
    // buffer; the row's "http://" texts reach it when the row is written back.
    m_store.InitializeDataSet();
    m_store.DataSet.LinkState = kLinkStateNew;
    m_store.DataSet.EntryId = std::string(m_rows[row].Cell(kColEntryId));
    m_store.WriteRecord(m_store.CurrentIndex());
    SetConsistencyEntry(row - 1, m_store.CurrentIndex());
    return kAddDone;
}

}  // namespace kestrel
