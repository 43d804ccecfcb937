// Fuzzes sequences of list operations on the store and the grid rows (new
// records, display filters, sorts, range deletes, cell edits written back,
// condition searches) and checks after each step that every shown row maps
// to its own record and shows exactly that record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "core/text/sjis.h"
#include "gui/grid/vadodediz_grid_rows.h"

namespace {

using namespace kestrel;

void Check(bool condition) {
    if (!condition) std::abort();
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // A text of up to 300 bytes (longer than a stored text may be).
    std::string Text() {
        std::size_t length = Byte();
        if (length > 250) length = 250 + (length - 250) * 10;
        std::string text;
        while (length-- > 0 && !Empty()) text += static_cast<char>(Byte());
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

void CheckRowsMatchRecords(const VadodedizGridRows& grid, const VadodedizDataSource& store) {
    std::set<std::int32_t> seen;
    for (int row = 1; row < grid.GetVadodedizSGRowCount(); ++row) {
        const std::int32_t index = grid.RecordIndexOfRow(row);
        Check(index >= 0 && index < store.RecordCount());
        Check(seen.insert(index).second);
        Check(grid.Row(row) == GridRow::FromStoreRecord(store, index));
    }
    Check(grid.GetVadodedizSGRowCount() >= 1);
    Check(grid.Selection.CurrentRow >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    // One store and grid for the whole run, as in the program; emptied per input.
    static VadodedizDataSource store;
    static DisplayOrder order;
    static VadodedizGridRows grid(store, order);
    store.Initialize();
    grid.ResetGrid();
    grid.InitConsistencyArray();
    grid.Selection = GridSelection{};
    EntryIdCounter counter;
    counter.Symbol = "AB";
    counter.Digits = 2;  // IDs repeat soon: equal IDs are sorted too

    for (int step = 0; step < 200 && !in.Empty(); ++step) {
        const int rowCount = grid.GetVadodedizSGRowCount();
        switch (in.Byte() % 9) {
            case 0: {  // a record added to the store only (as an import does)
                if (store.RecordCount() >= 300 || store.AddRecord() != kAddDone) break;
                store.InitializeDataSet();
                store.DataSet.EntryId = in.Text();
                store.DataSet.SiteName = in.Text();
                store.DataSet.InsertBox1 = in.Byte() % 4;
                store.DataSet.LinkState = static_cast<std::int8_t>(in.Byte());
                store.WriteRecord(store.CurrentIndex());
                break;
            }
            case 1: {  // the new-record command, then the editor writes the row back
                if (store.RecordCount() >= 300) break;
                Check(grid.VadodedizInsertFreshRecordSub(counter, 2008) == kAddDone);
                const int row = grid.GetVadodedizSGRowCount() - 1;
                Check(grid.WriteVadodedizRecordToDataSource(row));
                break;
            }
            case 2:
                grid.DisplayRecords(std::nullopt);
                break;
            case 3:
                grid.DisplayRecords(in.Byte() % 4);
                break;
            case 4: {
                const int start = in.Byte() % (rowCount + 1);
                const int end = start + in.Byte() % 8 - 1;
                const std::int32_t before = store.RecordCount();
                const bool valid = start >= 1 && end >= start && end < rowCount;
                Check(grid.DeleteRows(start, end) == valid);
                if (valid) {
                    Check(store.RecordCount() == before - (end - start + 1));
                    Check(grid.GetVadodedizSGRowCount() ==
                          std::max(1, rowCount - (end - start + 1)));
                }
                break;
            }
            case 5:
                grid.DeleteAllShown();
                Check(grid.GetVadodedizSGRowCount() == 1);
                break;
            case 6: {  // a cell edited and written back, then shown as stored
                const int row = 1 + in.Byte() % rowCount;
                const int column = in.Byte() % kGridColumnCount;
                const std::string text = in.Text();
                if (row >= rowCount) break;
                grid.SetCell(column, row, text);
                Check(grid.WriteVadodedizRecordToDataSource(row));
                Check(store.ReadRecord(grid.RecordIndexOfRow(row)));
                Check(grid.ReadVadodedizRecordFromDataSet(row));
                break;
            }
            case 7:
                grid.SortByEntryId();
                break;
            case 8: {  // a site-name search agrees with a plain scan
                const std::string word = in.Text();
                store.InitializeSearchCondition();
                store.SearchCondition.SiteName = word;
                std::set<std::int32_t> found;
                for (int r = store.FindByConditionFirst(); r == kFound;
                     r = store.FindByConditionNext())
                    Check(found.insert(store.CurrentIndex()).second);
                std::set<std::int32_t> expected;
                if (!word.empty())
                    for (std::int32_t i = 0; i < store.RecordCount(); ++i)
                        if (SjisContains(store.TextAt(kSlotSiteName, i), word)) expected.insert(i);
                Check(found == expected);
                break;
            }
        }
        CheckRowsMatchRecords(grid, store);
    }
    return 0;
}
