#pragma once
// The rows of the main list grid, without any drawing: the header row, one
// row of 24 cell texts per shown partner, the consistency array that maps
// each row to its record in the store, and the selection. The window's
// table model presents this class.
//
// Which partners show and in which order is the document's DisplayOrder;
// the consistency array is that order seen as store indices. A row that
// shows a record holds no texts of its own: its cells are the record's
// cells, read from the store when asked for. Only a row whose cells were set
// and not yet written back keeps its own 24 texts. When the order changes
// under the grid (a search, the display command, a link check), such texts
// are dropped and every row shows its record again.
//
// Row 0 is the header. Grid row r shows store record ConsistencyEntry(r - 1).
// An empty grid still has two rows, row 1 hidden; GetVadodedizSGRowCount then
// gives 1, otherwise the number of rows (header included).

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "core/list/display_order.h"
#include "core/list/entry_id.h"
#include "core/list/grid_selection.h"
#include "core/list/vadodediz_data_source.h"
#include "core/util/events.h"
#include "gui/grid/grid_row.h"

namespace kestrel {

class VadodedizGridRows final {
public:
    static constexpr std::int32_t kConsistencySize = 100000;
    // Header plus one row per record the store can hold.
    static constexpr int kMaxRowCount = kConsistencySize + 1;

    VadodedizGridRows(VadodedizDataSource& store, DisplayOrder& order);
    VadodedizGridRows(const VadodedizGridRows&) = delete;
    VadodedizGridRows& operator=(const VadodedizGridRows&) = delete;

    // Called at the fixed points where long work lets window events run.
    void SetEventPump(EventPump pump) { m_events = std::move(pump); }
    const EventPump& EventPumpOf() const { return m_events; }

    VadodedizDataSource& Store() { return m_store; }
    const VadodedizDataSource& Store() const { return m_store; }
    DisplayOrder& Order() { return m_order; }
    const DisplayOrder& Order() const { return m_order; }

    // ---- row count ----
    // n <= 0: nothing; 1: two rows, row 1 hidden and emptied; n >= 2: n rows
    // (at most kMaxRowCount), row 1 shown. Rows added are empty.
    void SetVadodedizSGRowCount(int n);
    // 1 for the empty grid, else the number of rows.
    int GetVadodedizSGRowCount() const;
    // Rows held, the hidden row of an empty grid included.
    int PhysicalRowCount() const { return std::max(2, m_order.Count() + 1); }
    bool IsRowHidden(int row) const { return row == 1 && m_order.Empty(); }
    // The number of records shown (GetVadodedizSGRowCount() - 1).
    int ShownRecordCount() const { return RowCount() - 1; }
    // Adds one empty row at the end (the hidden row of an empty grid becomes
    // the first shown row). Returns the new row, or -1 when the grid is full.
    int AddRow();

    // ---- cells ----
    // Valid until the grid or the store next changes.
    std::string_view Cell(int column, int row) const;
    void SetCell(int column, int row, std::string_view text);
    // A number column read or written through its cell encoding.
    std::int32_t NumberCell(int column, int row) const;
    void SetNumberCell(int column, int row, std::int32_t value);
    GridRow Row(int row) const;

    // ---- consistency array ----
    void InitConsistencyArray();
    // Position p (= row - 1) of a record just deleted from the store: entries
    // above the deleted index go down by one and the entries after p move
    // down one place. False when p is outside 0..99999.
    bool DeleteConsistencyArray(std::int32_t position);
    // The store index shown at position; 0 where no record is shown.
    std::int32_t ConsistencyEntry(std::int32_t position) const;
    void SetConsistencyEntry(std::int32_t position, std::int32_t recordIndex);
    // The store index of the record of a data row.
    // The store index of the record of a data row; -1 when it shows none.
    std::int32_t RecordIndexOfRow(int row) const { return m_order.IndexOfRow(m_store, row); }

    // ---- rows and records ----
    // Writes the cells of row into its record. False for the header, a row at
    // or beyond the row count, or a row whose consistency entry is no record.
    bool WriteVadodedizRecordToDataSource(int row);
    // Fills the cells of row from the store's DataSet. False for the header or
    // a row at or beyond the row count.
    bool ReadVadodedizRecordFromDataSet(int row);
    // Empties the cells of a data row, with "http://" in the four URL columns.
    void ClearRecord(int row);
    // Copies the 24 cells of one data row into another.
    void CopyRecord(int sourceRow, int targetRow);
    // Deletes the records of the rows at consistency positions start..end
    // (row - 1) from the store and keeps the consistency array in step; the
    // rows themselves stay. False when end < start, start < 0 or
    // end >= row count - 1.
    bool DeleteDBSourceRecord(std::int32_t start, std::int32_t end);
    // Puts a fresh entry ID into column 1 of a data row and advances the counter.
    void CreateEntryId(int row, EntryIdIssuer ids, int year);
    // Adds a row that shows store record recordIndex. Returns the row, or -1
    // when the grid is full.
    int AppendRecordRow(std::int32_t recordIndex);

    // ---- whole-grid operations ----
    // The grid reset: empty grid, current and cursor row 1, row under the
    // mouse 0, after-double-click flag off. (Column widths are the window's.)
    void ResetGrid();
    // Adds a row for every record of the store, in store order.
    void FillAllRecords();
    // Adds a row for every record listed in the insert box (0: every record
    // with an empty insert-box field), in store order.
    void FillInsertBoxRecords(std::int32_t insertBoxId);
    // Sorts the data rows by entry ID (byte order). Rows with equal IDs keep
    // their order (a stable sort). Lets events run every 5001 comparisons.
    void SortByEntryId();
    // The display command's work: reset, fill with all records (nullopt) or
    // those of one insert box, select row 1, sort by entry ID.
    void DisplayRecords(std::optional<std::int32_t> insertBoxId);

    // Deletes rows start..end (1 <= start <= end < row count) and their
    // records; the rows below move up. The current and cursor row become
    // start, at most the new last row, and the selection is that row.
    // False (nothing changed) for a range outside the data rows.
    bool DeleteRows(int start, int end);
    // Deletes every shown row and its record (other records stay), then
    // resets the grid, the consistency array and the selection.
    void DeleteAllShown();

    // New record: appends a record to the store and a row to the grid, with
    // a fresh entry ID and the state 新規. Returns 0, or the store's result
    // (1 full, 3 out of memory) with grid and store unchanged.
    int VadodedizInsertFreshRecordSub(EntryIdIssuer ids, int year);

    // The order's selection.
    GridSelection& Selection;

private:
    int RowCount() const;  // GetVadodedizSGRowCount without tracing
    void CheckRow(int row) const;
    // The row's own texts, made from what it shows when it has none.
    GridRow& MutableRow(int row);
    // The store index a row shows, or -1 when it shows no record.
    std::int32_t ShownRecord(int row) const;
    bool IsDataRow(int row) const { return row >= 1 && row < PhysicalRowCount(); }
    // Drops the rows' own texts when the order changed under the grid.
    void Follow() const;
    // After the grid changed the order itself.
    void Followed() const { m_seenRevision = m_order.Revision(); }
    void DropOwnRowsFrom(int row);

    VadodedizDataSource& m_store;
    DisplayOrder& m_order;
    // The rows with texts of their own, by row.
    mutable std::map<int, GridRow> m_own;
    mutable std::uint64_t m_seenRevision = 0;
    GridRow m_header;
    EventPump m_events;
};

}  // namespace kestrel
