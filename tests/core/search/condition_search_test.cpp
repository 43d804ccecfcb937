/*
 * Checks condition searches over the four-record fixture store. Each case fills a
 * VadodedizSearchCondition through a lambda; the fixture then clears the view, fills it with
 * FillConditionMatches and reads the shown entry IDs back. Every search also checks that each
 * shown row's entry-ID cell equals the store's slot for the same index, so rows and records stay
 * paired. Further tests cover conditions made only of upper bounds, a search that replaces an
 * existing view without touching stored records, and SortShownRows on a small store of its own.
 */
#include "core/search/condition_search.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/search/search_fixture.h"

namespace kestrel {
namespace {

using test::S;
using test::ShownEntryIds;
using Ids = std::vector<std::string>;

// One table row: a label for failure messages, a setter for the condition's fields, and the IDs it
// should find.
struct Case {
    const char* what;
    std::function<void(VadodedizSearchCondition&)> set;
    Ids expected;  // sorted by entry ID
};

class ConditionSearchTest : public ::testing::Test {
protected:
    // Every test starts from the same four records, held in an order that differs from entry-ID
    // order.
    void SetUp() override { test::FillSearchStore(store); }

    Ids Search(const VadodedizSearchCondition& c) {
        // Clearing first means each search starts from an empty view, so no rows are left over
        // from an earlier case.
        ClearGridView(order);
        FillConditionMatches(store, order, c);
        // Every row still stands for its own record.
        for (int row = 1; row <= order.Count(); ++row)
            EXPECT_EQ(PartnerCell(store, order.IndexOfRow(store, row), kColEntryId),
                      store.TextAt(kSlotEntryId, order.IndexOfRow(store, row)));
        return ShownEntryIds(store, order);
    }

    VadodedizDataSource store;
    DisplayOrder order;
};

TEST_F(ConditionSearchTest, EachCriterionSelectsItsRecordsSortedByEntryId) {
    using C = VadodedizSearchCondition;
    // Texts go through S() so they compare with the Shift_JIS stored fields. Conditions that use
    // an "Use" flag only take effect when that flag is set.
    const Case cases[] = {
        {"site name", [](C& c) { c.SiteName = S("猫"); }, {"08AB00003", "08CD00002"}},
        {"catch copy", [](C& c) { c.CatchCopy = S("ねこ"); }, {"08AB00003"}},
        {"master name is case-sensitive", [](C& c) { c.MasterName = "Taro"; }, {"08AB00003"}},
        {"master name lower case", [](C& c) { c.MasterName = "taro"; }, {"08AB00001"}},
        {"text matches on a character boundary only",
         [](C& c) { c.Note = S("ア"); },
         {"08AB00003"}},
        {"link URL", [](C& c) { c.LinkUrl = "link.html"; }, {"08AB00003"}},
        {"mail address", [](C& c) { c.MailAddress = "@neko"; }, {"08AB00003"}},
        {"contact form", [](C& c) { c.ContactForm = "/bbs/"; }, {"08AB00003"}},
        {"banner URL", [](C& c) { c.BannerUrl = "b.gif"; }, {"08AB00003"}},
        {"summary", [](C& c) { c.Summary = S("サイト"); }, {"08AB00003"}},
        {"top page decoded: ~ finds %7E", [](C& c) { c.SiteUrl = "/~taro/"; }, {"08AB00003"}},
        {"top page decoded: %7e finds ~", [](C& c) { c.SiteUrl = "%7ejiro"; }, {"08AB00001"}},
        {"entry ID alone is exact", [](C& c) { c.EntryIdLow = "08AB00003"; }, {"08AB00003"}},
        {"entry ID range: prefix and number",
         [](C& c) { c.EntryIdLow = "08AB00001", c.EntryIdHigh = "08AB00003"; },
         {"08AB00001", "08AB00003"}},
        {"complete date range",
         [](C& c) { c.CompleteDateLow = "2008/05/01", c.CompleteDateHigh = "2008/05/31"; },
         {"08AB00003", "08AB00010"}},
        {"date without upper bound is exact",
         [](C& c) { c.CompleteDateLow = "2008/06/02"; },
         {"08AB00001"}},
        {"an empty date never matches",
         [](C& c) { c.HailDateLow = "0000/00/00", c.HailDateHigh = "9999/99/99"; },
         {"08AB00003"}},
        {"entry date range",
         [](C& c) { c.EntryDateLow = "2008/01/01", c.EntryDateHigh = "2008/01/31"; },
         {"08AB00003"}},
        {"link state 非掲載",
         [](C& c) { c.UseLinkState = true, c.LinkState = 3; },
         {"08AB00003", "08AB00010"}},
        {"link state 掲載", [](C& c) { c.UseLinkState = true, c.LinkState = 2; }, {"08AB00001"}},
        {"link kind", [](C& c) { c.UseLinkKind = true, c.LinkKind = 7; }, {"08AB00001"}},
        {"link page", [](C& c) { c.UseTopSub = true, c.TopSub = 0; }, {"08AB00003"}},
        {"check off",
         [](C& c) { c.UseCheckEnable = true, c.CheckEnable = 0; },
         {"08AB00001", "08AB00010", "08CD00002"}},
        {"replied", [](C& c) { c.UseThankMail = true, c.ThankMail = 1; }, {"08AB00003"}},
        {"hail direction", [](C& c) { c.UseWhichHail = true, c.WhichHail = 2; }, {"08AB00001"}},
        {"insert box in any slot",
         [](C& c) { c.UseInsertBox = true, c.InsertBox = 9; },
         {"08AB00001"}},
        {"insert box なし: any empty slot",
         [](C& c) { c.UseInsertBox = true, c.InsertBox = 0; },
         {"08AB00003", "08AB00010", "08CD00002"}},
        {"非掲載 in box 2 checked before June",
         [](C& c) {
             // The fields combine with AND. Record 3 is 非掲載 and checked in May but has no box 2,
             // so only record 0 meets all three.
             c.UseLinkState = true, c.LinkState = 3;
             c.UseInsertBox = true, c.InsertBox = 2;
             c.CompleteDateLow = "0000/00/00", c.CompleteDateHigh = "2008/05/31";
         },
         {"08AB00003"}},
        {"no match", [](C& c) { c.SiteName = S("鳥"); }, {}},
    };
    for (const Case& test : cases) {
        // A fresh condition for each case keeps one case's fields from leaking into the next.
        VadodedizSearchCondition c;
        test.set(c);
        EXPECT_EQ(Search(c), test.expected) << test.what;
    }
}

TEST_F(ConditionSearchTest, UpperBoundsAloneAreNoConditionAndFindNothing) {
    VadodedizSearchCondition c;
    EXPECT_FALSE(IsConditionSet(c));
    c.EntryIdHigh = "08ZZ99999";
    c.EntryDateHigh = c.HailDateHigh = c.CompleteDateHigh = "2099/12/31";
    EXPECT_FALSE(IsConditionSet(c));
    // With no condition set the search shows no rows at all, rather than every record.
    EXPECT_TRUE(Search(c).empty());
    EXPECT_EQ(order.Count(), 0);

    // Setting a Use flag counts as a condition even while its value is left at the default.
    c.UseThankMail = true;
    EXPECT_TRUE(IsConditionSet(c));
}

TEST_F(ConditionSearchTest, SearchReplacesTheViewAndLeavesTheStoreAlone) {
    // All four records are shown first, so the search has to replace them.
    DisplayPartners(store, order, std::nullopt);
    ASSERT_EQ(order.Count(), 4);
    VadodedizSearchCondition c;
    c.UseLinkState = true, c.LinkState = 3;
    EXPECT_EQ(Search(c), (Ids{"08AB00003", "08AB00010"}));
    EXPECT_EQ(order.Selection.StartRow, 1);
    EXPECT_EQ(order.Selection.EndRow, 1);
    EXPECT_EQ(store.RecordCount(), 4);
    // Reading record 0 back and comparing it with the fixture shows the search wrote nothing to
    // the store.
    store.ReadRecord(0);
    EXPECT_EQ(store.DataSet, test::SearchRecord(0));
}

TEST(SortShownRows, SortsEntryIdsAsTextsAndRefusesFewerThanTwoRows) {
    VadodedizDataSource store;
    DisplayOrder order;
    // As texts "A10" sorts before "A9" because '1' < '9', unlike a numeric order.
    for (const char* id : {"B2", "A10", "A9"}) {
        VadodedizDataSet r;
        r.EntryId = id;
        test::AddRecord(store, r);
    }
    ShowAllPartners(store, order);
    // The selection is changed before sorting, so the checks below show the sort puts cursor,
    // start and end back on row 1.
    order.Selection.Reset(3, 1);
    ASSERT_TRUE(SortShownRows(store, order));
    EXPECT_EQ(ShownEntryIds(store, order), (Ids{"A10", "A9", "B2"}));
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(PartnerCell(store, order.IndexOfRow(store, row), kColEntryId),
                  store.TextAt(kSlotEntryId, order.IndexOfRow(store, row)));
    EXPECT_EQ(order.Selection.CursorRow, 1);
    EXPECT_EQ(order.Selection.StartRow, 1);
    EXPECT_EQ(order.Selection.EndRow, 1);

    ClearGridView(order);
    AppendStoreRecordRow(store, order, 1);
    order.Selection.CursorRow = 1;
    // With one row shown the sort refuses and leaves the row as it was; an empty view is refused
    // too.
    EXPECT_FALSE(SortShownRows(store, order));
    EXPECT_EQ(ShownEntryIds(store, order), (Ids{"A10"}));
    ClearGridView(order);
    EXPECT_FALSE(SortShownRows(store, order));
}

}  // namespace
}  // namespace kestrel
