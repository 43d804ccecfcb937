/*
 * Checks InsertBoxList: a row table that starts with the none row, an ID table that maps each ID
 * to a row, and the lookups between IDs, rows and names.
 */
#include "core/settings/insert_box_list.h"

#include <gtest/gtest.h>

#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;

// Rows "なし", "b", "a"; b has ID 1 (row 1), a has ID 2 (row 2)... then moved.
InsertBoxList ThreeBoxes() {
    InsertBoxList boxes;
    // Row 0 is the none row with an empty URL, and rows 1 to 3 hold a, b and c.
    boxes.SetRows({{InsertBoxList::kNoneName, ""},
                   {"a", "http://a/"},
                   {"b", "http://b/"},
                   {"c", "http://c/"}});
    boxes.SetIdEntry(1, 2);  // ID 1 -> row 2 (b)
    boxes.SetIdEntry(2, 1);  // ID 2 -> row 1 (a)
    boxes.SetIdEntry(5, 3);  // ID 5 -> row 3 (c)
    return boxes;
}

TEST(InsertBoxListTest, StartsWithNoneAndAnEmptyTable) {
    const InsertBoxList boxes;
    ASSERT_EQ(boxes.RowCount(), 1);
    EXPECT_EQ(boxes.Row(0).Name, S("なし"));
    EXPECT_EQ(boxes.Row(0).Url, "");
    // A new list maps every ID to row 0; ID 0 stands for the none row, so the lowest free ID is 1.
    for (const std::uint16_t row : boxes.Ids()) EXPECT_EQ(row, 0);
    EXPECT_EQ(boxes.IdOfRow(0), 0);
    EXPECT_EQ(boxes.FreeId(), 1);
}

TEST(InsertBoxListTest, Lookups) {
    const InsertBoxList boxes = ThreeBoxes();
    struct Case {
        int row;
        int id;
    };
    for (const Case c :
         {Case{0, 0}, Case{1, 2}, Case{2, 1}, Case{3, 5}, Case{4, -1}, Case{-1, -1}}) {
        EXPECT_EQ(boxes.IdOfRow(c.row), c.id) << "row " << c.row;
    }
    // IDs 1 and 2 are taken, so the lowest ID still mapped to row 0 is 3. An unmapped ID such as 3
    // or 999 gives row 0, while 1000 and -1 fall outside the table and give -1.
    EXPECT_EQ(boxes.FreeId(), 3);
    EXPECT_EQ(boxes.RowOfId(0), 0);
    EXPECT_EQ(boxes.RowOfId(1), 2);
    EXPECT_EQ(boxes.RowOfId(3), 0);
    EXPECT_EQ(boxes.RowOfId(999), 0);
    EXPECT_EQ(boxes.RowOfId(1000), -1);
    EXPECT_EQ(boxes.RowOfId(-1), -1);
    EXPECT_EQ(boxes.NameOfId(1), "b");
    EXPECT_EQ(boxes.NameOfId(5), "c");
    EXPECT_EQ(boxes.NameOfId(0), "");
    EXPECT_EQ(boxes.NameOfId(3), "");
    EXPECT_EQ(boxes.NameOfId(1000), "");
}

TEST(InsertBoxListTest, FreeIdIsMinusOneWhenEveryIdIsTaken) {
    InsertBoxList boxes;
    for (int id = 1; id < InsertBoxList::kIdCount; ++id) boxes.SetIdEntry(id, 1);
    EXPECT_EQ(boxes.FreeId(), -1);
    boxes.SetIdEntry(999, 0);
    EXPECT_EQ(boxes.FreeId(), 999);
}

TEST(InsertBoxListTest, EntryPastTheLastRowHasNoName) {
    InsertBoxList boxes;
    // An ID may point past the last row: RowOfId keeps the row number, but the name lookup gives
    // empty text.
    boxes.SetIdEntry(7, 40);
    EXPECT_EQ(boxes.RowOfId(7), 40);
    EXPECT_EQ(boxes.NameOfId(7), "");
}

TEST(InsertBoxListTest, ResetLeavesOnlyNone) {
    InsertBoxList boxes = ThreeBoxes();
    boxes.Reset();
    EXPECT_EQ(boxes, InsertBoxList{});
}

}  // namespace
}  // namespace kestrel
