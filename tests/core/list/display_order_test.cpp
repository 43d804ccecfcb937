// What the list shows: all partners, those of one insert box, sorted by
// entry ID (stable), and how the shown ids fare when records come and go.
#include "core/list/display_order.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/list/list_columns.h"

namespace kestrel {
namespace {

using Ids = std::vector<std::string>;

struct Record {
    const char* entryId;
    std::array<std::int32_t, 4> boxes;
};

// Store order differs from entry-ID order; two records share an ID.
const std::vector<Record> kRecords = {
    {"26AB00003", {2, 5, 7, 9}},  // 0
    {"26AB00001", {5, 0, 0, 0}},  // 1
    {"26AB00002", {2, 3, 4, 6}},  // 2
    {"26AB00001", {0, 0, 0, 0}},  // 3, the same ID as record 1
    {"26AA00009", {9, 2, 0, 1}},  // 4
};

class DisplayOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Record& r : kRecords) {
            Partner p;
            p.EntryId = r.entryId;
            p.InsertBox = r.boxes;
            p.Note = "store " + std::to_string(store.RecordCount());
            ids.push_back(store.Add(p).id);
        }
    }

    // The entry IDs shown, top to bottom; "-" for a position that shows no
    // record.
    Ids Shown() const {
        Ids out;
        for (int p = 0; p < order.Count(); ++p) {
            const std::int32_t index = order.IndexAt(store, p);
            out.emplace_back(index < 0 ? "-" : std::string(PartnerCell(store, index, kColEntryId)));
        }
        return out;
    }
    // The store notes shown: which record each position shows.
    Ids ShownNotes() const {
        Ids out;
        for (int p = 0; p < order.Count(); ++p) {
            const std::optional<Partner> partner = store.Get(order.At(p));
            out.push_back(partner ? partner->Note : "-");
        }
        return out;
    }

    VadodedizDataSource store;
    DisplayOrder order;
    std::vector<PartnerId> ids;  // by first store index
};

TEST_F(DisplayOrderTest, DisplayPartnersShowsAllOrOneBoxSortedByEntryIdStably) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> box;
        Ids notes;  // the records shown, in order
    };
    const std::vector<Case> cases = {
        {"all", std::nullopt, {"store 4", "store 1", "store 3", "store 2", "store 0"}},
        {"box 2 in any place", 2, {"store 4", "store 2", "store 0"}},
        {"box 9, first or fourth place", 9, {"store 4", "store 0"}},
        {"box 5", 5, {"store 1", "store 0"}},
        {"no box: any empty place", 0, {"store 4", "store 1", "store 3"}},
        {"a box nobody uses", 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        order.Selection.StartRow = 2;
        order.Selection.EndRow = 4;
        order.Selection.CursorRow = 3;
        DisplayPartners(store, order, c.box);
        EXPECT_EQ(ShownNotes(), c.notes);
        EXPECT_EQ(order.Count(), static_cast<int>(c.notes.size()));
        EXPECT_EQ(order.Selection.StartRow, 1);
        EXPECT_EQ(order.Selection.EndRow, 1);
        EXPECT_EQ(order.Selection.CursorRow, 1);
        EXPECT_EQ(order.Selection.CurrentRow, 1);
    }
    // Equal IDs keep their store order: record 1 before record 3.
    DisplayPartners(store, order, std::nullopt);
    EXPECT_EQ(Shown(), (Ids{"26AA00009", "26AB00001", "26AB00001", "26AB00002", "26AB00003"}));
    EXPECT_EQ(order.At(1), ids[1]);
    EXPECT_EQ(order.At(2), ids[3]);
}

TEST_F(DisplayOrderTest, ShowFunctionsAppendAfterWhatIsShownAndSortIsStable) {
    ShowInsertBoxPartners(store, order, 5);
    ShowAllPartners(store, order);
    EXPECT_EQ(ShownNotes(),
              (Ids{"store 0", "store 1", "store 0", "store 1", "store 2", "store 3", "store 4"}));
    int pumps = 0;
    SortByEntryId(store, order, [&pumps] { ++pumps; });
    EXPECT_EQ(ShownNotes(),
              (Ids{"store 4", "store 1", "store 1", "store 3", "store 2", "store 0", "store 0"}));
    EXPECT_EQ(pumps, 0);  // far fewer comparisons than a pump point

    // A position without a record sorts first (its ID reads empty) and stays empty.
    order.Set(3, kNoPartner);
    SortByEntryId(store, order);
    EXPECT_EQ(order.At(0), kNoPartner);
    EXPECT_EQ(order.IndexAt(store, 0), -1);
    EXPECT_EQ(Shown(), (Ids{"-", "26AA00009", "26AB00001", "26AB00001", "26AB00002", "26AB00003",
                            "26AB00003"}));
}

TEST_F(DisplayOrderTest, TheOrderSurvivesDeletesOfRecordsItDoesNotShow) {
    DisplayPartners(store, order, 2);  // records 4, 2, 0
    const std::vector<PartnerId> shown(order.Ids().begin(), order.Ids().end());
    // Records 1 and 3 go; the records shown move down in the store.
    ASSERT_EQ(store.DeleteRecords({1, 3}), 2);
    EXPECT_EQ(std::vector<PartnerId>(order.Ids().begin(), order.Ids().end()), shown);
    EXPECT_EQ(ShownNotes(), (Ids{"store 4", "store 2", "store 0"}));
    EXPECT_EQ(order.IndexOfRow(store, 1), 2);  // record 4 is now index 2
    EXPECT_EQ(order.IndexOfRow(store, 2), 1);
    EXPECT_EQ(order.IndexOfRow(store, 3), 0);
    EXPECT_EQ(Shown(), (Ids{"26AA00009", "26AB00002", "26AB00003"}));

    // A record appended later is not shown until asked for.
    store.Add(Partner{});
    EXPECT_EQ(order.Count(), 3);
}

TEST_F(DisplayOrderTest, PositionsWhoseRecordWasRemovedReadAsNoRecord) {
    DisplayPartners(store, order, std::nullopt);  // 4, 1, 3, 2, 0
    ASSERT_TRUE(store.Remove(ids[3]));
    ASSERT_TRUE(store.DeleteRecord(store.IndexOf(ids[0])));
    EXPECT_EQ(order.Count(), 5);
    EXPECT_EQ(order.At(2), ids[3]);  // the id stays, it names no record
    EXPECT_EQ(order.IndexAt(store, 2), -1);
    EXPECT_EQ(order.IndexAt(store, 4), -1);
    EXPECT_EQ(order.IndexOfRow(store, 3), -1);
    EXPECT_EQ(Shown(), (Ids{"26AA00009", "26AB00001", "-", "26AB00002", "-"}));
    // Outside the list: no partner, no record.
    for (int p : {-1, 5, 100}) {
        EXPECT_EQ(order.At(p), kNoPartner) << p;
        EXPECT_EQ(order.IndexAt(store, p), -1) << p;
    }
    EXPECT_EQ(order.IndexOfRow(store, 0), -1);  // the header row
    // Records added later never take a removed record's place.
    for (int n = 0; n < 3; ++n) store.Add(Partner{});
    EXPECT_EQ(order.IndexAt(store, 2), -1);
    EXPECT_EQ(order.IndexAt(store, 4), -1);
}

TEST_F(DisplayOrderTest, ChangesMoveTheRevisionAndSelectedRowsAreClamped) {
    struct Step {
        const char* name;
        void (*change)(DisplayOrder&, const std::vector<PartnerId>&);
        std::vector<int> shown;  // store indices of the first records, -1 for none
    };
    const std::vector<Step> steps = {
        {"assign",
         [](DisplayOrder& o, const std::vector<PartnerId>& i) {
             o.Assign({i[0], i[1], i[2]});
         },
         {0, 1, 2}},
        {"append",
         [](DisplayOrder& o, const std::vector<PartnerId>& i) { o.Append(i[4]); },
         {0, 1, 2, 4}},
        {"set",
         [](DisplayOrder& o, const std::vector<PartnerId>& i) { o.Set(1, i[3]); },
         {0, 3, 2, 4}},
        {"permute",
         [](DisplayOrder& o, const std::vector<PartnerId>&) {
             const int from[] = {3, 2, 1, 0};
             o.Permute(from);
         },
         {4, 2, 3, 0}},
        {"erase past the end",
         [](DisplayOrder& o, const std::vector<PartnerId>&) { o.Erase(2, 99); },
         {4, 2}},
        {"resize",
         [](DisplayOrder& o, const std::vector<PartnerId>&) { o.Resize(4); },
         {4, 2, -1, -1}},
        {"clear", [](DisplayOrder& o, const std::vector<PartnerId>&) { o.Clear(); }, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const std::uint64_t before = order.Revision();
        s.change(order, ids);
        EXPECT_GT(order.Revision(), before);
        std::vector<int> shown;
        for (int p = 0; p < order.Count(); ++p) shown.push_back(order.IndexAt(store, p));
        EXPECT_EQ(shown, s.shown);
    }

    DisplayPartners(store, order, std::nullopt);
    order.Selection.StartRow = 0;
    order.Selection.EndRow = 9;
    EXPECT_EQ(order.SelectedRows(), (std::pair<int, int>{1, 5}));
    order.Selection.StartRow = 2;
    order.Selection.EndRow = 3;
    EXPECT_EQ(order.SelectedRows(), (std::pair<int, int>{2, 3}));
    order.Reset();
    EXPECT_TRUE(order.Empty());
    const auto [first, last] = order.SelectedRows();
    EXPECT_GT(first, last);  // nothing shown, nothing selected
    EXPECT_EQ(order.Selection.CurrentRow, 1);
    EXPECT_EQ(order.Selection.CursorRow, 1);
    EXPECT_EQ(order.Selection.MouseRow, 0);
}

}  // namespace
}  // namespace kestrel
