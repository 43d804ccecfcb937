/*
 * Tests the insert-box list and its operations. Adding, editing and deleting keep the rows sorted
 * by name while each box's ID follows its box, so records that store IDs stay correct. Row 0 is a
 * fixed row that cannot be edited or deleted, and RowCount includes it. IDs run from 1 to below
 * kIdCount, and a free ID maps to row 0. Deletion also clears the deleted IDs from the four
 * InsertBox fields of every record and reports each freed ID through a callback. Sorting and
 * deleting call an optional function at intervals so events can run.
 */
#include "core/document/insert_box_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/list/display_order.h"
#include "core/list/list_columns.h"
#include "core/list/vadodediz_data_source.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;

// The names of rows 1..n.
std::vector<std::string> Names(const InsertBoxList& boxes) {
    std::vector<std::string> out;
    for (int row = 1; row < boxes.RowCount(); ++row) out.push_back(boxes.Row(row).Name);
    return out;
}

// Every row 1..n has exactly one ID pointing at it, and no ID points past the list.
void ExpectInvariant(const InsertBoxList& boxes) {
    // owners is indexed by row. Row 0 is left unchecked because every free ID points at it.
    std::vector<int> owners(static_cast<std::size_t>(boxes.RowCount()), 0);
    for (int id = 1; id < InsertBoxList::kIdCount; ++id) {
        const int row = boxes.RowOfId(id);
        ASSERT_LT(row, boxes.RowCount()) << "ID " << id;
        if (row > 0) ++owners[static_cast<std::size_t>(row)];
    }
    for (int row = 1; row < boxes.RowCount(); ++row)
        EXPECT_EQ(owners[static_cast<std::size_t>(row)], 1) << "row " << row;
}

TEST(InsertBoxOperationsTest, AddingBThenAKeepsEachIdOnItsBox) {
    InsertBoxList boxes;
    ASSERT_EQ(AddInsertBox(boxes, "b", "http://b/"), InsertBoxAddResult::kAdded);
    // Each add takes the lowest free ID, so "b" gets ID 1 and "a" gets ID 2. Sorting then puts "a"
    // in row 1 with ID 2 on it.
    ASSERT_EQ(AddInsertBox(boxes, "a", "http://a/"), InsertBoxAddResult::kAdded);
    ASSERT_EQ(boxes.RowCount(), 3);
    EXPECT_EQ(boxes.Row(1), (InsertBox{"a", "http://a/"}));
    EXPECT_EQ(boxes.Row(2), (InsertBox{"b", "http://b/"}));
    EXPECT_EQ(boxes.IdOfRow(1), 2);
    EXPECT_EQ(boxes.IdOfRow(2), 1);
    EXPECT_EQ(boxes.NameOfId(1), "b");
    EXPECT_EQ(boxes.NameOfId(2), "a");
    ExpectInvariant(boxes);
}

TEST(InsertBoxOperationsTest, AddRefusals) {
    InsertBoxList boxes;
    ASSERT_EQ(AddInsertBox(boxes, S("トップ"), ""), InsertBoxAddResult::kAdded);
    const InsertBoxList before = boxes;
    struct Case {
        std::string name;
        InsertBoxAddResult result;
    };
    // An empty name and any name already in the list are refused. S("なし") counts as existing
    // although only S("トップ") was added, so the list holds that name from the start. Each refusal
    // leaves the list equal to before.
    for (const Case& c : {Case{"", InsertBoxAddResult::kEmptyName},
                          Case{S("なし"), InsertBoxAddResult::kNameExists},
                          Case{S("トップ"), InsertBoxAddResult::kNameExists}}) {
        EXPECT_EQ(AddInsertBox(boxes, c.name, "http://x/"), c.result) << test::U(c.name);
        EXPECT_EQ(boxes, before);
    }
    // Names differ byte-wise: upper and lower case are two boxes.
    EXPECT_EQ(AddInsertBox(boxes, "A", ""), InsertBoxAddResult::kAdded);
    EXPECT_EQ(AddInsertBox(boxes, "a", ""), InsertBoxAddResult::kAdded);
}

TEST(InsertBoxOperationsTest, ListIsFullAt1000Rows) {
    InsertBoxList boxes;
    // 999 boxes plus row 0 fill the list's 1000 rows. After that adding fails and FreeId returns
    // -1.
    for (int i = 0; i < 999; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%03d", 998 - i);  // added in descending order
        ASSERT_EQ(AddInsertBox(boxes, name, ""), InsertBoxAddResult::kAdded) << i;
    }
    ASSERT_EQ(boxes.RowCount(), 1000);
    EXPECT_EQ(AddInsertBox(boxes, "zzz", ""), InsertBoxAddResult::kListFull);
    EXPECT_EQ(boxes.FreeId(), -1);
    // Sorted, and the first box added ("998", ID 1) is in the last row.
    EXPECT_EQ(boxes.Row(1).Name, "000");
    EXPECT_EQ(boxes.Row(999).Name, "998");
    EXPECT_EQ(boxes.RowOfId(1), 999);
    EXPECT_EQ(boxes.RowOfId(999), 1);
    ExpectInvariant(boxes);
}

TEST(InsertBoxOperationsTest, SortLetsEventsRunEvery10000Comparisons) {
    InsertBoxList boxes;
    int pumps = 0;
    for (int i = 0; i < 200; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%03d", i);
        AddInsertBox(boxes, name, "");
    }
    // One pump comes at the 10000th comparison. The 19900 comparisons stop short of a second one
    // at 20000.
    SortInsertBoxes(boxes, [&] { ++pumps; });
    // 200 rows: 199 * 200 / 2 = 19900 comparisons.
    EXPECT_EQ(pumps, 1);
}

TEST(InsertBoxOperationsTest, EditChecks) {
    InsertBoxList boxes;
    AddInsertBox(boxes, "a", "");
    AddInsertBox(boxes, "b", "");
    struct Case {
        int current, top, bottom;
        InsertBoxEditCheck check;
    };
    // A current row of -1 or past the list (3, in rows 0 to 2) is kNoRow. Row 0 is kNoneRow even
    // when the range spans other rows. A range of two rows is kSeveralRows, and only a single row
    // 1 or above is kOk.
    for (const Case c :
         {Case{-1, -1, -1, InsertBoxEditCheck::kNoRow}, Case{0, 0, 0, InsertBoxEditCheck::kNoneRow},
          Case{0, 0, 2, InsertBoxEditCheck::kNoneRow},
          Case{1, 1, 2, InsertBoxEditCheck::kSeveralRows},
          Case{3, 3, 3, InsertBoxEditCheck::kNoRow}, Case{2, 2, 2, InsertBoxEditCheck::kOk}}) {
        EXPECT_EQ(CheckInsertBoxEdit(boxes, c.current, c.top, c.bottom), c.check)
            << c.current << " " << c.top << "-" << c.bottom;
    }
}

TEST(InsertBoxOperationsTest, EditingToAnotherBoxsNameKeepsBothAndTheirIds) {
    InsertBoxList boxes;
    AddInsertBox(boxes, "a", "http://a/");  // ID 1
    AddInsertBox(boxes, "b", "http://b/");  // ID 2
    AddInsertBox(boxes, "c", "http://c/");  // ID 3
    // Unlike adding, editing may give a box another box's name. The list is sorted again, and both
    // boxes keep their IDs and URLs.
    ASSERT_TRUE(EditInsertBox(boxes, 3, "a", "http://c2/"));
    EXPECT_EQ(Names(boxes), (std::vector<std::string>{"a", "a", "b"}));
    EXPECT_EQ(boxes.Row(boxes.RowOfId(1)), (InsertBox{"a", "http://a/"}));
    EXPECT_EQ(boxes.Row(boxes.RowOfId(3)), (InsertBox{"a", "http://c2/"}));
    EXPECT_EQ(boxes.NameOfId(2), "b");
    ExpectInvariant(boxes);

    // Renaming moves a box; its ID follows.
    ASSERT_TRUE(EditInsertBox(boxes, boxes.RowOfId(1), "z", "http://z/"));
    EXPECT_EQ(Names(boxes), (std::vector<std::string>{"a", "b", "z"}));
    EXPECT_EQ(boxes.RowOfId(1), 3);
    ExpectInvariant(boxes);

    const InsertBoxList before = boxes;
    // Editing refuses an empty name, row 0 and a row past the end, and leaves the list as it was.
    EXPECT_FALSE(EditInsertBox(boxes, 1, "", "http://x/"));
    EXPECT_FALSE(EditInsertBox(boxes, 0, "x", ""));
    EXPECT_FALSE(EditInsertBox(boxes, 4, "x", ""));
    EXPECT_EQ(boxes, before);
}

TEST(InsertBoxOperationsTest, DeleteChecks) {
    InsertBoxList boxes;
    AddInsertBox(boxes, "a", "");
    EXPECT_EQ(CheckInsertBoxDeletion(boxes, -1), InsertBoxDeleteCheck::kNoSelection);
    EXPECT_EQ(CheckInsertBoxDeletion(boxes, 0), InsertBoxDeleteCheck::kNoneRow);
    EXPECT_EQ(CheckInsertBoxDeletion(boxes, 2), InsertBoxDeleteCheck::kBeyondRows);
    EXPECT_EQ(CheckInsertBoxDeletion(boxes, 1), InsertBoxDeleteCheck::kOk);
    const InsertBoxList before = boxes;
    // A range starting at row 0 deletes nothing, not even row 1, and returns 0.
    EXPECT_EQ(DeleteInsertBoxes(boxes, 0, 1, nullptr, nullptr), 0);
    EXPECT_EQ(boxes, before);
}

// Four boxes a-d (IDs 1-4 in rows 1-4) and records using them in every field.
struct DeleteFixture {
    InsertBoxList boxes;
    VadodedizDataSource store;
    DisplayOrder order;

    DeleteFixture() {
        // Adding in reverse order makes IDs and rows run in opposite directions, so a wrong
        // row-to-ID mapping would clear the wrong record fields.
        for (const char* name : {"d", "c", "b", "a"}) AddInsertBox(boxes, name, "");
        // IDs: d 1, c 2, b 3, a 4 -> rows: a 1 (ID 4), b 2 (ID 3), c 3 (ID 2), d 4 (ID 1).
        const std::vector<std::array<std::int32_t, 4>> fields = {
            {4, 3, 2, 1}, {3, 0, 0, 0}, {2, 2, 4, 0}, {1, 0, 3, 2}, {0, 0, 0, 0}};
        for (const auto& f : fields) {
            store.AddRecord();
            store.DataSet.SiteName = "site";
            store.DataSet.InsertBox1 = f[0];
            store.DataSet.InsertBox2 = f[1];
            store.DataSet.InsertBox3 = f[2];
            store.DataSet.InsertBox4 = f[3];
            store.WriteRecord(store.CurrentIndex());
        }
        DisplayPartners(store, order, std::nullopt);
    }

    std::array<std::int32_t, 4> RecordFields(std::int32_t i) const {
        return store.NumbersAt(i).InsertBox;
    }
    // A cell of a list row as the list shows it.
    std::string_view Cell(int column, int row) const {
        // Cells are read through PartnerCell as the list shows them, so the row checks below test
        // what is displayed, not only the stored numbers.
        return PartnerCell(store, order.IndexOfRow(store, row), column);
    }
    std::array<std::int32_t, 4> RowFields(int row) const {
        std::array<std::int32_t, 4> out{};
        for (int k = 0; k < 4; ++k)
            out[static_cast<std::size_t>(k)] =
                DecodeNumberCell(kColInsertBox1 + k, Cell(kColInsertBox1 + k, row));
        return out;
    }
};

TEST(InsertBoxOperationsTest, DeletingRows2To3ClearsTheirIdsEverywhere) {
    DeleteFixture f;
    ASSERT_EQ(f.boxes.IdOfRow(2), 3);  // b
    ASSERT_EQ(f.boxes.IdOfRow(3), 2);  // c
    std::vector<int> freed;
    // Rows 2 and 3 hold IDs 3 and 2. Both are reported through the callback, whose order the test
    // does not rely on, hence the sort.
    ASSERT_EQ(DeleteInsertBoxes(f.boxes, 2, 3, &f.store, [&freed](int id) { freed.push_back(id); }),
              2);
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (std::vector<int>{2, 3}));

    EXPECT_EQ(Names(f.boxes), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(f.boxes.RowOfId(4), 1);  // a stays in row 1
    EXPECT_EQ(f.boxes.RowOfId(1), 2);  // d moved from row 4 to row 2
    EXPECT_EQ(f.boxes.RowOfId(2), 0);
    EXPECT_EQ(f.boxes.RowOfId(3), 0);
    // FreeId gives the lowest free ID, 2 rather than 3.
    EXPECT_EQ(f.boxes.FreeId(), 2);
    ExpectInvariant(f.boxes);

    // Only IDs 2 and 3 are zeroed. Record 0 goes from {4, 3, 2, 1} to {4, 0, 0, 1}, and record 3
    // from {1, 0, 3, 2} to {1, 0, 0, 0}. IDs 1 and 4 stay even though box d moved from row 4 to
    // row 2.
    const std::vector<std::array<std::int32_t, 4>> expected = {
        {4, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 4, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}};
    for (std::int32_t i = 0; i < f.store.RecordCount(); ++i) {
        EXPECT_EQ(f.RecordFields(i), expected[static_cast<std::size_t>(i)]) << "record " << i;
        EXPECT_EQ(f.store.TextAt(kSlotSiteName, i), "site");
    }
    for (int row = 1; row <= f.order.Count(); ++row) {
        const std::int32_t record = f.order.IndexOfRow(f.store, row);
        EXPECT_EQ(f.RowFields(row), expected[static_cast<std::size_t>(record)]) << "row " << row;
    }
    // An emptied cell is empty, not "0".
    EXPECT_EQ(f.Cell(kColInsertBox2, 1), "");
}

TEST(InsertBoxOperationsTest, DeletingLetsEventsRunAndToleratesARangePastTheEnd) {
    DeleteFixture f;
    int pumps = 0;
    // Rows 3 to 9 of a list of four boxes: rows 3 and 4 go.
    EXPECT_EQ(DeleteInsertBoxes(f.boxes, 3, 9, &f.store, {}, [&] { ++pumps; }), 2);
    EXPECT_EQ(Names(f.boxes), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(pumps, 0);  // five records: no pump point reached
    ExpectInvariant(f.boxes);
}

}  // namespace
}  // namespace kestrel
