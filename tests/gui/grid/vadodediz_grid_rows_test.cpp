/*
 * Tests the layer that shows the records of a VadodedizDataSource as grid rows: the text encoding
 * of numeric columns, the row count with its hidden row 1, copying between rows and records,
 * filtering and stable sorting by entry ID, the consistency array, deletion, fresh records and
 * selection. Each test builds a store and a DisplayOrder, wraps them in a grid, fills the store
 * through Append and calls DisplayRecords before it uses any row. Row 0 is the header and data
 * rows start at 1. Position p of the consistency array holds the store index shown in row p + 1.
 */
#include "gui/grid/vadodediz_grid_rows.h"

#include <gtest/gtest.h>

#include <random>

#include "core/document/vadodediz_list.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {
using test::S;

// Adds a blank record, overwrites the store's DataSet buffer with the given values, then writes
// the buffer back at the current index. A failed ASSERT here ends only this helper, not the
// calling test.
void Append(VadodedizDataSource& store, const VadodedizDataSet& record) {
    ASSERT_EQ(store.AddRecord(), kAddDone);
    store.DataSet = record;
    ASSERT_TRUE(store.WriteRecord(store.CurrentIndex()));
}

// Builds a data set whose site name is derived from the ID, so records stay distinct by site name.
// The four box values fill InsertBox1 to InsertBox4 in order.
VadodedizDataSet Record(std::string id, std::array<std::int32_t, 4> boxes = {0, 0, 0, 0}) {
    VadodedizDataSet r;
    r.EntryId = std::move(id);
    r.SiteName = S("サイト") + r.EntryId;
    r.InsertBox1 = boxes[0], r.InsertBox2 = boxes[1], r.InsertBox3 = boxes[2],
    r.InsertBox4 = boxes[3];
    return r;
}

// Every shown row still shows the record its consistency entry names.
void ExpectRowsMatchRecords(const VadodedizGridRows& grid, const VadodedizDataSource& store) {
    // GetVadodedizSGRowCount includes the header, so a count of 1 means no data rows and the loop
    // body never runs.
    for (int row = 1; row < grid.GetVadodedizSGRowCount(); ++row) {
        const std::int32_t index = grid.RecordIndexOfRow(row);
        ASSERT_GE(index, 0);
        // The index must lie in [0, RecordCount) before TextAt can be trusted to compare against
        // it.
        ASSERT_LT(index, store.RecordCount());
        EXPECT_EQ(grid.Cell(kColEntryId, row), store.TextAt(kSlotEntryId, index)) << "row " << row;
    }
}

// Collects the entry ID cell of each data row in display order, skipping the header.
std::vector<std::string> EntryIdColumn(const VadodedizGridRows& grid) {
    std::vector<std::string> ids;
    for (int row = 1; row < grid.GetVadodedizSGRowCount(); ++row)
        ids.emplace_back(grid.Cell(kColEntryId, row));
    return ids;
}

// ---- cells ----

TEST(GridRow, NumberCellEncodings) {
    // readBack is what decoding the expected cell text gives. It differs from value wherever the
    // encoding drops information, for example CheckEnable 2 encodes as "" and reads back 0.
    struct Case {
        int column;
        std::int32_t value;
        const char* cell;
        std::int32_t readBack;
    };
    // Flags show "1" only for 1. LinkState, TopSub and LinkKind hide -1. WhichHail hides 0 but
    // shows -1. Insert boxes hide 0 and negatives, so -5 becomes "" and reads back as 0.
    const Case cases[] = {
        {kColCheckEnable, 1, "1", 1},      {kColCheckEnable, 0, "", 0},
        {kColCheckEnable, 2, "", 0},       {kColThankMail, 1, "1", 1},
        {kColThankMail, 0, "", 0},         {kColLinkState, -1, "", -1},
        {kColLinkState, 0, "0", 0},        {kColLinkState, 4, "4", 4},
        {kColTopSub, -1, "", -1},          {kColTopSub, 2, "2", 2},
        {kColLinkKind, -1, "", -1},        {kColLinkKind, 7, "7", 7},
        {kColWhichHail, 0, "", 0},         {kColWhichHail, 2, "2", 2},
        {kColWhichHail, -1, "-1", -1},     {kColInsertBox1, 0, "", 0},
        {kColInsertBox2, 999, "999", 999}, {kColInsertBox4, -5, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeNumberCell(c.column, c.value), c.cell) << c.column << " " << c.value;
        EXPECT_EQ(DecodeNumberCell(c.column, c.cell), c.readBack) << c.column << " " << c.cell;
    }
    // Flags read as set for any text; numbers that are no decimal read as empty.
    EXPECT_EQ(DecodeNumberCell(kColCheckEnable, "on"), 1);
    // Text that is not a whole decimal, such as "x" or "2x", reads as -1 in the link state column.
    EXPECT_EQ(DecodeNumberCell(kColLinkState, "x"), -1);
    EXPECT_EQ(DecodeNumberCell(kColLinkState, "2x"), -1);
    // A leading plus sign is accepted.
    EXPECT_EQ(DecodeNumberCell(kColLinkState, "+3"), 3);
    // Text beyond the 32-bit range reads as 0 in an insert box column.
    EXPECT_EQ(DecodeNumberCell(kColInsertBox3, "99999999999"), 0);
    // Text columns have no number encoding, and both directions throw.
    EXPECT_THROW(EncodeNumberCell(kColSiteName, 0), std::invalid_argument);
    EXPECT_THROW(DecodeNumberCell(kColNote, ""), std::invalid_argument);
}

TEST(GridRow, SetCellKeepsTheOtherCells) {
    GridRow row;
    // Column c gets c copies of one letter, so every cell differs in length. Column 0 starts as
    // the empty string.
    for (int c = 0; c < kGridColumnCount; ++c) row.SetCell(c, std::string(c, 'a' + c % 26));
    row.SetCell(5, S("日本語のテキスト"));
    row.SetCell(0, "");
    row.SetCell(23, "end");
    // Only columns 1 to 22 are checked here, because 0 and 23 were overwritten and are checked on
    // their own below.
    for (int c = 1; c < kGridColumnCount - 1; ++c)
        EXPECT_EQ(row.Cell(c), c == 5 ? S("日本語のテキスト") : std::string(c, 'a' + c % 26));
    EXPECT_EQ(row.Cell(0), "");
    EXPECT_EQ(row.Cell(23), "end");
    // Column 23 is the last valid index, and 24 throws.
    EXPECT_THROW(row.Cell(24), std::out_of_range);
}

TEST(GridRow, HeaderTexts) {
    // These texts are what row 0 of every grid shows, as the check on row 0 below relies on.
    const auto& headers = GridHeaderTexts();
    EXPECT_EQ(headers[kColSiteName], S("サイト名"));
    EXPECT_EQ(headers[kColTopSub], S("ﾍﾟｰｼﾞ"));
    EXPECT_EQ(headers[kColContactForm], S("掲示板・メールフォーム"));
    EXPECT_EQ(headers[kColNote], S("備考"));
}

// ---- row count ----

TEST(VadodedizGridRows, EmptyGridIsTwoRowsWithRow1Hidden) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    // A fresh grid keeps a physical row 1 but hides it, so the visible count covers only the
    // header.
    EXPECT_EQ(grid.PhysicalRowCount(), 2);
    EXPECT_TRUE(grid.IsRowHidden(1));
    EXPECT_EQ(grid.GetVadodedizSGRowCount(), 1);
    EXPECT_EQ(grid.Cell(kColSiteName, 0), S("サイト名"));

    struct Case {
        int set;
        int rows;
        bool hidden;
        int count;
    };
    // The cases run in order on the same grid. After 3, the values 0 and -2 leave the count at 3.
    // Setting 1 keeps two physical rows and hides row 1 instead of dropping to one row, and 2
    // shows it again.
    const Case cases[] = {{3, 3, false, 3}, {0, 3, false, 3}, {-2, 3, false, 3},
                          {1, 2, true, 1},  {2, 2, false, 2}, {1, 2, true, 1}};
    for (const Case& c : cases) {
        grid.SetVadodedizSGRowCount(c.set);
        EXPECT_EQ(grid.PhysicalRowCount(), c.rows) << c.set;
        EXPECT_EQ(grid.IsRowHidden(1), c.hidden) << c.set;
        EXPECT_EQ(grid.GetVadodedizSGRowCount(), c.count) << c.set;
    }
    grid.SetVadodedizSGRowCount(1000000);
    // Requests above the limit are clamped to kMaxRowCount.
    EXPECT_EQ(grid.GetVadodedizSGRowCount(), VadodedizGridRows::kMaxRowCount);
}

// ---- row and record transfer ----

TEST(VadodedizGridRows, RowAndRecordRoundTrip) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    VadodedizDataSet full;
    // Every text slot gets a distinct value, and the numbers below are values the encodings keep,
    // so a lossy round trip would show.
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot)
        full.Text(slot) = S("テキスト") + std::to_string(slot);
    full.LinkKind = 6, full.LinkState = 3, full.TopSub = 2, full.CheckEnable = 1;
    full.ThankMail = 1, full.WhichHail = 1;
    full.InsertBox1 = 1, full.InsertBox2 = 0, full.InsertBox3 = 999, full.InsertBox4 = 12;
    Append(store, full);
    Append(store, VadodedizDataSet{});  // the reset values: -1, -1, -1, 0, ...
    // std::nullopt applies no insert box filter.
    grid.DisplayRecords(std::nullopt);
    ASSERT_EQ(grid.GetVadodedizSGRowCount(), 3);

    // Rows sort by entry ID: the empty ID comes first.
    ASSERT_EQ(grid.RecordIndexOfRow(1), 1);
    // The fully set record is store index 0 but is shown in row 2, so row and record index differ
    // here.
    ASSERT_EQ(grid.RecordIndexOfRow(2), 0);
    EXPECT_EQ(grid.Cell(kColSiteName, 2), full.SiteName);
    EXPECT_EQ(grid.Cell(kColEntryId, 2), full.EntryId);
    EXPECT_EQ(grid.Cell(kColSiteUrl, 2), full.SiteUrl);
    EXPECT_EQ(grid.Cell(kColHailDate, 2), full.HailDate);
    EXPECT_EQ(grid.Cell(kColLinkState, 2), "3");
    // InsertBox2 is 0, and an insert box of 0 shows as an empty cell.
    EXPECT_EQ(grid.Cell(kColInsertBox2, 2), "");
    // The default record's LinkState of -1 shows as empty.
    EXPECT_EQ(grid.Cell(kColLinkState, 1), "");
    EXPECT_EQ(grid.Cell(kColCheckEnable, 1), "");

    // For each row the test clears the DataSet buffer, so the write has to rebuild every field
    // from the cells. The store's current index must move to the row's record, and the record must
    // come back unchanged.
    for (int row = 1; row <= 2; ++row) {
        const std::int32_t index = grid.RecordIndexOfRow(row);
        ASSERT_TRUE(store.ReadRecord(index));
        const VadodedizDataSet before = store.DataSet;
        store.DataSet = VadodedizDataSet{};
        ASSERT_TRUE(grid.WriteVadodedizRecordToDataSource(row));
        EXPECT_EQ(store.CurrentIndex(), index);
        ASSERT_TRUE(store.ReadRecord(index));
        EXPECT_EQ(store.DataSet, before);
    }

    // A change in the cells reaches the row's own record.
    grid.SetCell(kColNote, 1, "changed");
    grid.SetNumberCell(kColLinkState, 1, 2);
    ASSERT_TRUE(grid.WriteVadodedizRecordToDataSource(1));
    ASSERT_TRUE(store.ReadRecord(1));
    EXPECT_EQ(store.DataSet.Note, "changed");
    EXPECT_EQ(store.DataSet.LinkState, 2);
    ASSERT_TRUE(store.ReadRecord(0));
    EXPECT_EQ(store.DataSet, full);
}

TEST(VadodedizGridRows, TransferRefusesRowsOutsideTheData) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    Append(store, Record("A"));
    // The store holds a record, but DisplayRecords has not run yet, so no row maps to it.
    EXPECT_FALSE(grid.ReadVadodedizRecordFromDataSet(1));  // empty grid: row 1 is hidden
    EXPECT_FALSE(grid.WriteVadodedizRecordToDataSource(1));
    grid.DisplayRecords(std::nullopt);
    // Row 0 is the header, row 2 is past the last data row, and -1 is negative, so all three are
    // refused.
    for (int row : {0, 2, -1}) {
        EXPECT_FALSE(grid.ReadVadodedizRecordFromDataSet(row)) << row;
        EXPECT_FALSE(grid.WriteVadodedizRecordToDataSource(row)) << row;
    }
    EXPECT_EQ(grid.Cell(kColSiteName, 0), S("サイト名"));
    // A consistency entry that names no record is refused too.
    grid.SetConsistencyEntry(0, 5);
    EXPECT_FALSE(grid.WriteVadodedizRecordToDataSource(1));
}

TEST(VadodedizGridRows, ClearAndCopyRecord) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    grid.SetVadodedizSGRowCount(3);
    grid.SetCell(kColSiteName, 1, "one");
    grid.SetCell(kColNote, 1, "note");
    // The arguments are source then destination: row 1 is copied onto row 2. No store is involved.
    grid.CopyRecord(1, 2);
    EXPECT_EQ(grid.Row(2), grid.Row(1));
    grid.ClearRecord(1);
    for (int c = 0; c < kGridColumnCount; ++c) {
        const bool url =
            c == kColSiteUrl || c == kColLinkUrl || c == kColContactForm || c == kColBannerUrl;
        EXPECT_EQ(grid.Cell(c, 1), url ? "http://" : "") << c;
    }
    EXPECT_EQ(grid.Cell(kColNote, 2), "note");
    grid.ClearRecord(0);  // the header is no record
    EXPECT_EQ(grid.Cell(kColSiteName, 0), S("サイト名"));
}

// ---- display filter and sort ----

TEST(VadodedizGridRows, DisplayAllSortsByEntryId) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    // The store order is 3, 1, 2. The grid shows the records sorted, while RecordIndexOfRow keeps
    // pointing at the original indices.
    for (const char* id : {"08AB00003", "08AB00001", "08AB00002"}) Append(store, Record(id));
    grid.DisplayRecords(std::nullopt);
    EXPECT_EQ(EntryIdColumn(grid),
              (std::vector<std::string>{"08AB00001", "08AB00002", "08AB00003"}));
    EXPECT_EQ(grid.RecordIndexOfRow(1), 1);
    EXPECT_EQ(grid.RecordIndexOfRow(2), 2);
    EXPECT_EQ(grid.RecordIndexOfRow(3), 0);
    // After DisplayRecords the current row and the selection collapse onto row 1.
    EXPECT_EQ(grid.Selection.CurrentRow, 1);
    EXPECT_EQ(grid.Selection.StartRow, 1);
    EXPECT_EQ(grid.Selection.EndRow, 1);

    for (int row = 1; row <= 3; ++row) grid.SetCell(kColNote, row, "row" + std::to_string(row));
    for (int row = 1; row <= 3; ++row) ASSERT_TRUE(grid.WriteVadodedizRecordToDataSource(row));
    // Row 3 holds store index 0, so its note lands in record 0.
    EXPECT_EQ(store.TextAt(kSlotNote, 0), "row3");
    EXPECT_EQ(store.TextAt(kSlotNote, 1), "row1");
    EXPECT_EQ(store.TextAt(kSlotNote, 2), "row2");

    // An empty store shows the empty grid.
    store.Initialize();
    // Initialize empties the store, and displaying it gives back the header-only grid.
    grid.DisplayRecords(std::nullopt);
    EXPECT_EQ(grid.GetVadodedizSGRowCount(), 1);
}

TEST(VadodedizGridRows, EqualEntryIdsKeepStoreOrder) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    // Store indices 0 to 6 hold B, A, B, A, "", B, A. A stable sort gives "" (4), then A (1, 3,
    // 6), then B (0, 2, 5), which is the expected list.
    const char* ids[] = {"B", "A", "B", "A", "", "B", "A"};
    for (const char* id : ids) Append(store, Record(id));
    int pumps = 0;
    grid.SetEventPump([&pumps] { ++pumps; });
    grid.DisplayRecords(std::nullopt);
    std::vector<std::int32_t> shown;
    for (int row = 1; row < grid.GetVadodedizSGRowCount(); ++row)
        shown.push_back(grid.RecordIndexOfRow(row));
    EXPECT_EQ(shown, (std::vector<std::int32_t>{4, 1, 3, 6, 0, 2, 5}));
    ExpectRowsMatchRecords(grid, store);
}

TEST(VadodedizGridRows, SortLetsEventsRunOnLongLists) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    std::mt19937 random(3);
    // The fixed seed gives the same 3000 IDs on every run. IDs compare as strings, not as numbers.
    for (int i = 0; i < 3000; ++i) Append(store, Record(std::to_string(random() % 100000)));
    int pumps = 0;
    grid.SetEventPump([&pumps] { ++pumps; });
    grid.DisplayRecords(std::nullopt);
    // The event pump must be called at least once while a long list is sorted.
    EXPECT_GT(pumps, 0);
    const auto ids = EntryIdColumn(grid);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    ExpectRowsMatchRecords(grid, store);
}

TEST(VadodedizGridRows, InsertBoxFilter) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    Append(store, Record("5", {1, 3, 0, 0}));
    Append(store, Record("4", {1, 2, 3, 4}));
    Append(store, Record("3", {0, 0, 0, 0}));
    Append(store, Record("2", {3, 3, 3, 3}));
    Append(store, Record("1", {2, 0, 0, 0}));

    // Filter 3 keeps records with a 3 in any box: IDs "5", "4" and "2". Sorting shows them as 2,
    // 4, 5.
    grid.DisplayRecords(3);
    EXPECT_EQ(EntryIdColumn(grid), (std::vector<std::string>{"2", "4", "5"}));
    ExpectRowsMatchRecords(grid, store);
    // "なし" (ID 0): every record with fewer than four insert boxes.
    grid.DisplayRecords(0);
    EXPECT_EQ(EntryIdColumn(grid), (std::vector<std::string>{"1", "3", "5"}));
    ExpectRowsMatchRecords(grid, store);
    // No record has a box equal to 77, so only the header remains.
    grid.DisplayRecords(77);
    EXPECT_EQ(grid.GetVadodedizSGRowCount(), 1);
}

// ---- consistency array and deletion ----

TEST(VadodedizGridRows, DeleteConsistencyArrayLowersLaterIndicesAndShifts) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    for (int i = 0; i < 8; ++i) Append(store, Record(std::to_string(i)));
    const std::int32_t entries[] = {5, 3, 0, 7, 4, 1};
    grid.SetVadodedizSGRowCount(7);
    // The row count is set by hand here, so the entries need not match any sort.
    for (std::int32_t p = 0; p < 6; ++p) grid.SetConsistencyEntry(p, entries[p]);
    // Store index 3 was shown in row 2 (position 1); its record has just gone.
    ASSERT_TRUE(store.DeleteRecord(3));
    // Removing position 1 (value 3) closes the gap, and every remaining entry above 3 drops by
    // one. Position 0 counts too, so {5, 0, 7, 4, 1} becomes {4, 0, 6, 3, 1}.
    ASSERT_TRUE(grid.DeleteConsistencyArray(1));
    const std::int32_t expected[] = {4, 0, 6, 3, 1};
    for (std::int32_t p = 0; p < 5; ++p) EXPECT_EQ(grid.ConsistencyEntry(p), expected[p]) << p;

    // The accepted range of positions, 0 to 99999, does not depend on how many entries are in use.
    EXPECT_FALSE(grid.DeleteConsistencyArray(100000));
    EXPECT_FALSE(grid.DeleteConsistencyArray(-1));
    EXPECT_TRUE(grid.DeleteConsistencyArray(99999));
    // After InitConsistencyArray, every position checked reads 0.
    grid.InitConsistencyArray();
    EXPECT_EQ(grid.ConsistencyEntry(0), 0);
    EXPECT_EQ(grid.ConsistencyEntry(3), 0);
}

TEST(VadodedizGridRows, DeleteRowsMovesLaterRowsUp) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    for (int i = 1; i <= 10; ++i) Append(store, Record(std::string(1, char('A' + i - 1))));
    grid.DisplayRecords(std::nullopt);

    // DeleteRows refuses the header row, a start after its end, and an end beyond the last of the
    // ten data rows.
    EXPECT_FALSE(grid.DeleteRows(0, 2));
    EXPECT_FALSE(grid.DeleteRows(5, 4));
    EXPECT_FALSE(grid.DeleteRows(9, 11));
    ASSERT_TRUE(grid.DeleteRows(3, 5));
    // Rows 3 to 5 held C, D and E. They leave both the grid and the store, and the selection moves
    // to the start row.
    EXPECT_EQ(EntryIdColumn(grid), (std::vector<std::string>{"A", "B", "F", "G", "H", "I", "J"}));
    EXPECT_EQ(store.RecordCount(), 7);
    EXPECT_EQ(grid.Selection.CurrentRow, 3);
    EXPECT_EQ(grid.Selection.StartRow, 3);
    EXPECT_EQ(grid.Selection.EndRow, 3);
    ExpectRowsMatchRecords(grid, store);

    // The last row: the current row becomes the new last row.
    ASSERT_TRUE(grid.DeleteRows(7, 7));
    // Deleting the last row moves the current row to the new last row, 6.
    EXPECT_EQ(grid.Selection.CurrentRow, 6);
    ExpectRowsMatchRecords(grid, store);

    // Every row: the empty grid.
    ASSERT_TRUE(grid.DeleteRows(1, 6));
    EXPECT_EQ(grid.GetVadodedizSGRowCount(), 1);
    EXPECT_EQ(store.RecordCount(), 0);
    // With every row gone the selection falls back to row 1.
    EXPECT_EQ(grid.Selection.CurrentRow, 1);
}

// The one-pass deletion must leave the store and the table exactly as
// deleting the records one at a time does.
TEST(VadodedizGridRows, DeleteRangeEqualsOneByOneDeletion) {
    std::mt19937 random(11);
    for (int round = 0; round < 30; ++round) {
        VadodedizDataSource store, reference;
        DisplayOrder order, referenceOrder;
        VadodedizGridRows grid(store, order), referenceGrid(reference, referenceOrder);
        // Each round uses 2 to 61 records with random IDs and a first insert box between 0 and 2.
        const int count = 2 + static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            const auto record =
                Record(std::to_string(random() % 1000), {std::int32_t(random() % 3), 0, 0, 0});
            Append(store, record);
            Append(reference, record);
        }
        const std::optional<std::int32_t> filter =
            round % 2 ? std::optional<std::int32_t>(std::int32_t(random() % 3)) : std::nullopt;
        grid.DisplayRecords(filter);
        referenceGrid.DisplayRecords(filter);
        const int shown = grid.ShownRecordCount();
        // A filter can hide every record, and then there is no range to delete.
        if (shown == 0) continue;
        const int start = 1 + static_cast<int>(random() % shown);
        // start is in [1, shown] and end is in [start, shown], so the range is always valid.
        const int end = start + static_cast<int>(random() % (shown - start + 1));

        ASSERT_TRUE(grid.DeleteRows(start, end));

        // Reference: copy rows up, then delete record and entry one at a time.
        for (int i = 0; end + 1 + i < shown + 1; ++i)
            referenceGrid.CopyRecord(end + 1 + i, start + i);
        for (int i = start; i <= end; ++i) {
            // Each deletion shifts the later entries down a position, so position start - 1 always
            // names the next record in the range.
            reference.DeleteRecord(referenceGrid.ConsistencyEntry(start - 1));
            referenceGrid.DeleteConsistencyArray(start - 1);
        }
        // The header adds one to the number of remaining data rows.
        referenceGrid.SetVadodedizSGRowCount(shown + 1 - (end - start + 1));

        ASSERT_EQ(grid.GetVadodedizSGRowCount(), referenceGrid.GetVadodedizSGRowCount());
        for (int row = 1; row < grid.GetVadodedizSGRowCount(); ++row) {
            EXPECT_EQ(grid.Row(row), referenceGrid.Row(row));
            EXPECT_EQ(grid.RecordIndexOfRow(row), referenceGrid.RecordIndexOfRow(row));
        }
        ASSERT_EQ(store.RecordCount(), reference.RecordCount());
        for (std::int32_t i = 0; i < store.RecordCount(); ++i)
            EXPECT_EQ(store.TextAt(kSlotSiteName, i), reference.TextAt(kSlotSiteName, i));
        ExpectRowsMatchRecords(grid, store);
    }
}

TEST(VadodedizGridRows, DeleteAllShownKeepsRecordsOutsideTheFilter) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    Append(store, Record("a", {1, 0, 0, 0}));
    Append(store, Record("b", {2, 0, 0, 0}));
    Append(store, Record("c", {1, 2, 0, 0}));
    Append(store, Record("d", {3, 0, 0, 0}));
    // Filter 2 shows only "b" and "c", the two records with a 2 in a box.
    grid.DisplayRecords(2);
    ASSERT_EQ(grid.ShownRecordCount(), 2);
    grid.DeleteAllShown();
    EXPECT_EQ(grid.GetVadodedizSGRowCount(), 1);
    ASSERT_EQ(store.RecordCount(), 2);
    EXPECT_EQ(store.TextAt(kSlotEntryId, 0), "a");
    // Deleting the shown records keeps the hidden ones in their store order.
    EXPECT_EQ(store.TextAt(kSlotEntryId, 1), "d");
    // With nothing shown, every position is out of range.
    EXPECT_FALSE(grid.DeleteDBSourceRecord(0, 0));  // nothing shown
}

TEST(VadodedizGridRows, DeleteDBSourceRecordChecksItsRange) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    for (const char* id : {"a", "b", "c"}) Append(store, Record(id));
    grid.DisplayRecords(std::nullopt);
    // Arguments are first and last consistency positions. The call refuses first after last, last
    // past the three entries, and a negative first.
    EXPECT_FALSE(grid.DeleteDBSourceRecord(1, 0));
    EXPECT_FALSE(grid.DeleteDBSourceRecord(0, 3));
    EXPECT_FALSE(grid.DeleteDBSourceRecord(-1, 1));
    EXPECT_EQ(store.RecordCount(), 3);
    int pumps = 0;
    grid.SetEventPump([&pumps] { ++pumps; });
    ASSERT_TRUE(grid.DeleteDBSourceRecord(0, 1));
    EXPECT_GT(pumps, 0);
    ASSERT_EQ(store.RecordCount(), 1);
    EXPECT_EQ(store.TextAt(kSlotEntryId, 0), "c");
    // Entries {0, 1, 2} lose positions 0 and 1, and the remaining 2 drops by two. Position 0 then
    // names "c" at its new index 0.
    EXPECT_EQ(grid.ConsistencyEntry(0), 0);
    // The rows stay as they were until the caller removes them.
    EXPECT_EQ(grid.GetVadodedizSGRowCount(), 4);
}

// ---- new record ----

TEST(VadodedizGridRows, FreshRecordGetsAnIdAndTheStateNew) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    Append(store, Record("08AB00001"));
    grid.DisplayRecords(std::nullopt);
    EntryIdCounter counter;
    counter.Symbol = "AB";
    counter.NextNumber = 12;

    // With symbol "AB", number 12 and year 2008, the ID is the last two digits of the year, the
    // symbol and the number padded to five digits: "08AB00012". The counter then advances.
    ASSERT_EQ(grid.VadodedizInsertFreshRecordSub(counter, 2008), kAddDone);
    EXPECT_EQ(counter.NextNumber, 13);
    ASSERT_EQ(grid.GetVadodedizSGRowCount(), 3);
    EXPECT_EQ(grid.Cell(kColEntryId, 2), "08AB00012");
    // The new record's kLinkStateNew shows as "0".
    EXPECT_EQ(grid.Cell(kColLinkState, 2), "0");
    EXPECT_EQ(grid.Cell(kColSiteUrl, 2), "http://");
    EXPECT_EQ(grid.Cell(kColSiteName, 2), "");
    EXPECT_EQ(grid.RecordIndexOfRow(2), 1);

    ASSERT_TRUE(store.ReadRecord(1));
    VadodedizDataSet expected;
    expected.EntryId = "08AB00012";
    expected.LinkState = kLinkStateNew;
    // The stored record equals a default data set apart from its ID and link state.
    EXPECT_EQ(store.DataSet, expected);

    // Into an empty grid: the hidden row becomes the new row.
    grid.ResetGrid();
    grid.InitConsistencyArray();
    ASSERT_EQ(grid.VadodedizInsertFreshRecordSub(counter, 2009), kAddDone);
    EXPECT_EQ(grid.GetVadodedizSGRowCount(), 2);
    EXPECT_EQ(grid.Cell(kColEntryId, 1), "09AB00013");
    // The new record is appended after the two that remain, so its store index is 2.
    EXPECT_EQ(grid.RecordIndexOfRow(1), 2);
}

TEST(VadodedizGridRows, FreshRecordInAFullStoreChangesNothing) {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows grid(store, order);
    while (store.RecordCount() < VadodedizDataSource::kMaxRecords) store.AddRecord();
    // The filter keeps the grid from filling with the maximum number of rows.
    grid.DisplayRecords(7);  // shows nothing
    EntryIdCounter counter;
    EXPECT_EQ(grid.VadodedizInsertFreshRecordSub(counter, 2008), kAddStoreFull);
    // A full store leaves the counter at its starting value of 1.
    EXPECT_EQ(counter.NextNumber, 1);
    EXPECT_EQ(grid.GetVadodedizSGRowCount(), 1);
    EXPECT_EQ(store.RecordCount(), VadodedizDataSource::kMaxRecords);
}

// ---- selection ----

TEST(GridSelection, SetSelectExtendsFromTheAnchor) {
    struct Case {
        int anchor;
        int row;
        int rowCount;
        int start;
        int end;
    };
    const Case cases[] = {
        {2, 5, 10, 2, 5}, {2, 12, 10, 2, 9}, {5, 2, 10, 2, 5}, {5, 0, 10, 1, 5}, {4, 4, 10, 4, 4},
    };
    for (const Case& c : cases) {
        GridSelection s;
        s.AnchorRow = c.anchor;
        s.SetSelect(c.row, c.rowCount);
        EXPECT_EQ(s.StartRow, c.start);
        EXPECT_EQ(s.EndRow, c.end);
    }
    GridSelection s;
    s.Dragging = true;
    s.AutoScroll = 2;
    // Release ends dragging and stops auto scroll.
    s.Release();
    EXPECT_FALSE(s.Dragging);
    EXPECT_EQ(s.AutoScroll, 0);
    // Reset collapses the range onto the given row and makes it the anchor, together with the
    // given column.
    s.Reset(4, 3);
    EXPECT_EQ(s.StartRow, 4);
    EXPECT_EQ(s.EndRow, 4);
    EXPECT_EQ(s.AnchorRow, 4);
    EXPECT_EQ(s.AnchorColumn, 3);
}

TEST(VadodedizGridRows, AFreshRecordTakesTheNextEntryIdOfTheDocument) {
    VadodedizList list;
    list.Settings().EntryIdSymbol = "KS";
    list.Settings().EntryIdDigits = 3;
    list.Settings().NextEntryNumber = 999;
    // The grid works on the document's own store and order, and the counter comes from the
    // document's settings.
    VadodedizGridRows rows(list.Store(), list.Order());
    rows.DisplayRecords(std::nullopt);
    ASSERT_EQ(rows.VadodedizInsertFreshRecordSub(list.EntryIds(), 2026), kAddDone);
    EXPECT_EQ(list.Settings().NextEntryNumber, 1000);
    ASSERT_EQ(list.Store().RecordCount(), 1);
    list.Store().ReadRecord(0);
    // With three digits, number 999 and year 2026, the ID is "26KS999", and the next number
    // becomes 1000.
    EXPECT_EQ(list.Store().DataSet.EntryId, "26KS999");
    // The counter is used up: no record, the counter as it was.
    EXPECT_EQ(rows.VadodedizInsertFreshRecordSub(list.EntryIds(), 2026), kAddEntryIdsExhausted);
    EXPECT_EQ(list.Store().RecordCount(), 1);
    EXPECT_EQ(list.Settings().NextEntryNumber, 1000);
}

}  // namespace
}  // namespace kestrel
