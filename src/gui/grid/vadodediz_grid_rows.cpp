#include "gui/grid/vadodediz_grid_rows.h"

#include <algorithm>
#include <stdexcept>

#include "core/util/function_id.h"

namespace kestrel {
namespace {

GridRow HeaderRow() {
    GridRow row;
    const auto& headers = GridHeaderTexts();
    for (int c = 0; c < kGridColumnCount; ++c) row.SetCell(c, headers[c]);
    return row;
}

}  // namespace

VadodedizGridRows::VadodedizGridRows(VadodedizDataSource& store, DisplayOrder& order)
    : Selection(order.Selection),
      m_store(store),
      m_order(order),
      m_seenRevision(order.Revision()),
      m_header(HeaderRow()) {}

void VadodedizGridRows::Follow() const {
    if (m_seenRevision == m_order.Revision()) return;
    m_own.clear();
    m_seenRevision = m_order.Revision();
}

void VadodedizGridRows::DropOwnRowsFrom(int row) {
    m_own.erase(m_own.lower_bound(row), m_own.end());
}

// ---- row count ----

void VadodedizGridRows::SetVadodedizSGRowCount(int n) {
    SetCurrentFunctionId(kFnMainFormSubSetVadodedizSGRowCount);
    if (n <= 0) return;
    Follow();
    const int shown = n == 1 ? 0 : std::min(n, kMaxRowCount) - 1;
    m_order.Resize(shown);
    Followed();
    DropOwnRowsFrom(std::max(shown + 1, 1));
}

int VadodedizGridRows::GetVadodedizSGRowCount() const {
    SetCurrentFunctionId(kFnMainFormSubGetVadodedizSGRowCount);
    return RowCount();
}

int VadodedizGridRows::RowCount() const {
    return m_order.Empty() ? 1 : m_order.Count() + 1;
}

int VadodedizGridRows::AddRow() {
    Follow();
    if (!m_order.Append(kNoPartner)) return -1;
    Followed();
    const int row = m_order.Count();
    m_own.erase(row);
    return row;
}

// ---- cells ----

void VadodedizGridRows::CheckRow(int row) const {
    if (row < 0 || row >= PhysicalRowCount()) throw std::out_of_range("grid row out of range");
}

std::int32_t VadodedizGridRows::ShownRecord(int row) const {
    return m_order.IndexOfRow(m_store, row);
}

GridRow VadodedizGridRows::Row(int row) const {
    CheckRow(row);
    if (row == 0) return m_header;
    Follow();
    if (const auto it = m_own.find(row); it != m_own.end()) return it->second;
    if (const std::int32_t index = ShownRecord(row); index >= 0)
        return GridRow::FromStoreRecord(m_store, index);
    return GridRow();
}

GridRow& VadodedizGridRows::MutableRow(int row) {
    CheckRow(row);
    if (row == 0) return m_header;
    Follow();
    auto it = m_own.find(row);
    if (it == m_own.end()) it = m_own.emplace(row, Row(row)).first;
    return it->second;
}

std::string_view VadodedizGridRows::Cell(int column, int row) const {
    CheckRow(row);
    if (row == 0) return m_header.Cell(column);
    Follow();
    if (const auto it = m_own.find(row); it != m_own.end()) return it->second.Cell(column);
    const std::int32_t index = ShownRecord(row);
    if (index < 0) {
        TextSlotOfColumn(column);  // checks the column
        return {};
    }
    return PartnerCell(m_store, index, column);
}

void VadodedizGridRows::SetCell(int column, int row, std::string_view text) {
    // text may be a cell of this very row: copy it before the row changes.
    const std::string copy(text);
    MutableRow(row).SetCell(column, copy);
}

std::int32_t VadodedizGridRows::NumberCell(int column, int row) const {
    if (IsDataRow(row) && IsNumberColumn(column)) {
        Follow();
        if (!m_own.contains(row)) {
            const std::int32_t index = ShownRecord(row);
            if (index >= 0) return NumberOfColumn(m_store.NumbersAt(index), column);
        }
    }
    return DecodeNumberCell(column, Cell(column, row));
}

void VadodedizGridRows::SetNumberCell(int column, int row, std::int32_t value) {
    SetCell(column, row, EncodeNumberCell(column, value));
}

// ---- consistency array ----
// The array is the display order: entry p is the store index of the partner
// at position p. An entry that names no record, and a position beyond the
// rows, reads as 0, as a fresh array does; RecordIndexOfRow says -1 there, so
// that nothing is ever written into record 0 for a row that shows none.

void VadodedizGridRows::InitConsistencyArray() {
    SetCurrentFunctionId(kFnMainFormSubInitConsistencyArray);
    Follow();
    for (int p = 0; p < m_order.Count(); ++p) m_order.Set(p, kNoPartner);
    Followed();
}

bool VadodedizGridRows::DeleteConsistencyArray(std::int32_t position) {
    SetCurrentFunctionId(kFnMainFormSubDeleteConsistencyArray);
    if (position < 0 || position >= kConsistencySize) return false;
    // The record was deleted from the store already; the other entries name
    // their records by id and need no lowering. The rows stay, so the last
    // one now shows nothing.
    Follow();
    if (position < m_order.Count()) {
        m_order.Erase(position, position);
        m_order.Append(kNoPartner);
        Followed();
    }
    return true;
}

std::int32_t VadodedizGridRows::ConsistencyEntry(std::int32_t position) const {
    if (position < 0 || position >= kConsistencySize)
        throw std::out_of_range("consistency position out of range");
    return std::max(m_order.IndexAt(m_store, position), 0);
}

void VadodedizGridRows::SetConsistencyEntry(std::int32_t position, std::int32_t recordIndex) {
    if (position < 0 || position >= kConsistencySize)
        throw std::out_of_range("consistency position out of range");
    Follow();
    m_order.Set(position, m_store.IdAt(recordIndex));
    Followed();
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
    if (const auto it = m_own.find(row);
        it != m_own.end() && it->second == GridRow::FromStoreRecord(m_store, index))
        m_own.erase(it);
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
    Follow();

    // The records go together, in one pass over the store's lists; their
    // entries leave the array and the rows stay (the last ones show nothing
    // until the rows are deleted too).
    std::vector<std::int32_t> removed;
    removed.reserve(static_cast<std::size_t>(end - start + 1));
    for (std::int32_t p = start; p <= end; ++p) removed.push_back(m_order.IndexAt(m_store, p));
    m_store.DeleteRecords(std::move(removed));
    RunPendingEvents(m_events);
    m_order.Erase(start, end);
    m_order.Resize(shown);
    Followed();
    RunPendingEvents(m_events);
    return true;
}

void VadodedizGridRows::CreateEntryId(int row, EntryIdIssuer ids, int year) {
    SetCurrentFunctionId(kFnMainFormSubCreateEntryId);
    if (!IsDataRow(row)) return;
    MutableRow(row).SetCell(kColEntryId, ids.Issue(year));
}

// ---- whole-grid operations ----

void VadodedizGridRows::ResetGrid() {
    SetVadodedizSGRowCount(1);  // no rows, and no texts of their own
    m_order.Reset();
    Followed();
}

int VadodedizGridRows::AppendRecordRow(std::int32_t recordIndex) {
    const int row = AddRow();
    if (row < 0) return -1;
    SetConsistencyEntry(row - 1, recordIndex);
    return row;
}

void VadodedizGridRows::FillAllRecords() {
    Follow();
    ShowAllPartners(m_store, m_order);
    Followed();
}

void VadodedizGridRows::FillInsertBoxRecords(std::int32_t insertBoxId) {
    Follow();
    ShowInsertBoxPartners(m_store, m_order, insertBoxId);
    Followed();
}

void VadodedizGridRows::SortByEntryId() {
    // Rows with texts of their own show their records again afterwards.
    kestrel::SortByEntryId(m_store, m_order, m_events);
}

void VadodedizGridRows::DisplayRecords(std::optional<std::int32_t> insertBoxId) {
    DisplayPartners(m_store, m_order, insertBoxId, m_events);
}

bool VadodedizGridRows::DeleteRows(int start, int end) {
    const int rowCount = RowCount();
    if (start < 1 || end < start || end >= rowCount) return false;

    DeleteDBSourceRecord(start - 1, end - 1);
    // The entries already left the array; now the rows go: the padding at
    // the end, and the rows' own texts move up with their rows.
    const int count = end - start + 1;
    m_order.Resize(m_order.Count() - count);
    Followed();
    std::map<int, GridRow> kept;
    for (auto& [row, cells] : m_own) {
        if (row < start)
            kept.emplace(row, std::move(cells));
        else if (row > end)
            kept.emplace(row - count, std::move(cells));
    }
    m_own = std::move(kept);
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

int VadodedizGridRows::VadodedizInsertFreshRecordSub(EntryIdIssuer ids, int year) {
    SetCurrentFunctionId(kFnMainFormSubVadodedizInsertFreshRecordSub);
    // Every row maps to its own record, so a full grid means a full store.
    if (ShownRecordCount() >= kConsistencySize) return kAddStoreFull;
    if (!ids.CanIssue()) return kAddEntryIdsExhausted;
    const int added = m_store.AddRecord();
    if (added != kAddDone) return added;

    const int row = AddRow();
    ClearRecord(row);
    CreateEntryId(row, ids, year);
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
