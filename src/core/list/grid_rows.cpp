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
    ResizeRows(2);
    m_source[0] = RowSource::kOwn;
    m_own[0] = std::make_unique<GridRow>(HeaderRow());
}

void VadodedizGridRows::ResizeRows(std::size_t count) {
    m_source.resize(count, RowSource::kEmpty);
    m_own.resize(count);
}

void VadodedizGridRows::SetRowEmpty(int row) {
    m_source[static_cast<std::size_t>(row)] = RowSource::kEmpty;
    m_own[static_cast<std::size_t>(row)].reset();
}

// ---- row count ----

void VadodedizGridRows::SetVadodedizSGRowCount(int n) {
    SetCurrentFunctionId(kFnMainFormSubSetVadodedizSGRowCount);
    if (n <= 0) return;
    if (n == 1) {
        ResizeRows(2);
        SetRowEmpty(1);
        m_row1Hidden = true;
        return;
    }
    ResizeRows(static_cast<std::size_t>(std::min(n, kMaxRowCount)));
    m_row1Hidden = false;
}

int VadodedizGridRows::GetVadodedizSGRowCount() const {
    SetCurrentFunctionId(kFnMainFormSubGetVadodedizSGRowCount);
    return RowCount();
}

int VadodedizGridRows::RowCount() const {
    if (m_source.size() == 2 && m_row1Hidden) return 1;
    return static_cast<int>(m_source.size());
}

int VadodedizGridRows::AddRow() {
    if (m_row1Hidden) {
        m_row1Hidden = false;
        SetRowEmpty(1);
        return 1;
    }
    if (PhysicalRowCount() >= kMaxRowCount) return -1;
    ResizeRows(m_source.size() + 1);
    return PhysicalRowCount() - 1;
}

// ---- cells ----

void VadodedizGridRows::CheckRow(int row) const {
    if (row < 0 || row >= PhysicalRowCount()) throw std::out_of_range("grid row out of range");
}

std::int32_t VadodedizGridRows::ShownRecord(int row) const {
    const std::int32_t index = m_consistency[static_cast<std::size_t>(row - 1)];
    return index >= 0 && index < m_store.RecordCount() ? index : -1;
}

GridRow VadodedizGridRows::Row(int row) const {
    CheckRow(row);
    switch (m_source[static_cast<std::size_t>(row)]) {
        case RowSource::kOwn:
            return *m_own[static_cast<std::size_t>(row)];
        case RowSource::kRecord:
            if (const std::int32_t index = ShownRecord(row); index >= 0)
                return GridRow::FromStoreRecord(m_store, index);
            return GridRow();
        case RowSource::kEmpty:
            break;
    }
    return GridRow();
}

GridRow& VadodedizGridRows::MutableRow(int row) {
    CheckRow(row);
    const auto r = static_cast<std::size_t>(row);
    if (m_source[r] != RowSource::kOwn) {
        m_own[r] = std::make_unique<GridRow>(Row(row));
        m_source[r] = RowSource::kOwn;
    }
    return *m_own[r];
}

std::string_view VadodedizGridRows::Cell(int column, int row) const {
    CheckRow(row);
    switch (m_source[static_cast<std::size_t>(row)]) {
        case RowSource::kOwn:
            return m_own[static_cast<std::size_t>(row)]->Cell(column);
        case RowSource::kRecord: {
            const int slot = TextSlotOfColumn(column);
            const std::int32_t index = ShownRecord(row);
            if (index < 0) return {};
            if (slot >= 0) return m_store.TextAt(slot, index);
            return NumberCellText(column, NumberOfColumn(m_store.NumbersAt(index), column));
        }
        case RowSource::kEmpty:
            TextSlotOfColumn(column);  // checks the column
            break;
    }
    return {};
}

void VadodedizGridRows::SetCell(int column, int row, std::string_view text) {
    // text may be a cell of this very row: copy it before the row changes.
    const std::string copy(text);
    MutableRow(row).SetCell(column, copy);
}

std::int32_t VadodedizGridRows::NumberCell(int column, int row) const {
    if (IsDataRow(row) && m_source[static_cast<std::size_t>(row)] == RowSource::kRecord &&
        IsNumberColumn(column)) {
        const std::int32_t index = ShownRecord(row);
        if (index >= 0) return NumberOfColumn(m_store.NumbersAt(index), column);
    }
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
    m_store.DataSet = Row(row).ToRecord();
    const std::int32_t index = RecordIndexOfRow(row);
    if (!m_store.WriteRecord(index)) return false;
    // Texts of its own that the record now holds as they are: the row shows
    // the record again. (A text the store had to cut stays in the row.)
    const auto r = static_cast<std::size_t>(row);
    if (m_source[r] == RowSource::kOwn && *m_own[r] == GridRow::FromStoreRecord(m_store, index)) {
        m_source[r] = RowSource::kRecord;
        m_own[r].reset();
    }
    return true;
}

bool VadodedizGridRows::ReadVadodedizRecordFromDataSet(int row) {
    SetCurrentFunctionId(kFnMainFormSubReadVadodedizRecordFromDataSet);
    if (row < 1 || row >= RowCount()) return false;
    MutableRow(row) = GridRow::FromRecord(m_store.DataSet);
    return true;
}

void VadodedizGridRows::ClearRecord(int row) {
    SetCurrentFunctionId(kFnMainFormSubClearRecord);
    if (!IsDataRow(row)) return;
    GridRow& cells = MutableRow(row);
    cells.Clear();
    for (int column : {kColSiteUrl, kColLinkUrl, kColContactForm, kColBannerUrl})
        cells.SetCell(column, "http://");
}

void VadodedizGridRows::CopyRecord(int sourceRow, int targetRow) {
    SetCurrentFunctionId(kFnMainFormSubCopyRecord);
    if (!IsDataRow(sourceRow) || !IsDataRow(targetRow)) return;
    GridRow copy = Row(sourceRow);
    MutableRow(targetRow) = std::move(copy);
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
    MutableRow(row).SetCell(kColEntryId, counter.Issue(year));
}

// ---- whole-grid operations ----

void VadodedizGridRows::ResetGrid() {
    SetVadodedizSGRowCount(1);
    Selection.CurrentRow = 1;
    Selection.CursorRow = 1;
    Selection.MouseRow = 0;
    Selection.AfterDoubleClick = false;
}

int VadodedizGridRows::AppendRecordRow(std::int32_t recordIndex) {
    const int row = AddRow();
    if (row < 0) return -1;
    SetConsistencyEntry(row - 1, recordIndex);
    m_source[static_cast<std::size_t>(row)] = RowSource::kRecord;
    return row;
}

void VadodedizGridRows::FillAllRecords() {
    // The rows show the store's records; the DataSet is not used.
    const std::int32_t count = m_store.RecordCount();
    m_source.reserve(static_cast<std::size_t>(PhysicalRowCount() + count));
    m_own.reserve(static_cast<std::size_t>(PhysicalRowCount() + count));
    for (std::int32_t i = 0; i < count; ++i)
        if (AppendRecordRow(i) < 0) return;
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
        keys[i] = Key{std::string(Cell(kColEntryId, row)), row};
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
        const RowSource source = m_source[start + 1];
        std::unique_ptr<GridRow> own = std::move(m_own[start + 1]);
        const std::int32_t entry = m_consistency[start];
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const auto from = static_cast<std::size_t>(keys[at].row - 1);
            if (from == start) break;
            m_source[at + 1] = m_source[from + 1];
            m_own[at + 1] = std::move(m_own[from + 1]);
            m_consistency[at] = m_consistency[from];
            at = from;
        }
        m_source[at + 1] = source;
        m_own[at + 1] = std::move(own);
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
    m_source.erase(m_source.begin() + start, m_source.begin() + end + 1);
    m_own.erase(m_own.begin() + start, m_own.begin() + end + 1);
    if (m_source.size() < 2) {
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
    MutableRow(row).SetCell(kColLinkState, "0");

    // The record holds the ID, the state 新規 and the values of a reset
    // buffer; the row's "http://" texts reach it when the row is written back.
    m_store.InitializeDataSet();
    m_store.DataSet.LinkState = kLinkStateNew;
    m_store.DataSet.EntryId = std::string(Cell(kColEntryId, row));
    m_store.WriteRecord(m_store.CurrentIndex());
    SetConsistencyEntry(row - 1, m_store.CurrentIndex());
    return kAddDone;
}

}  // namespace kestrel
