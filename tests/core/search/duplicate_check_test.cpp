/*
 * Tests duplicate detection, which groups records whose site URLs share the same decoded
 * directory. Every list is run through both FindDuplicateGroups and FindDuplicateGroupsBySearch,
 * and the two must agree, first on hand-written cases and then on random lists. A last test shows
 * the groups as rows and checks that every stored record is examined even when the view was
 * narrowed, with progress reported along the way.
 */
#include "core/search/duplicate_check.h"

#include <gtest/gtest.h>

#include <random>

#include "core/search/condition_search.h"
#include "core/search/search_fixture.h"

namespace kestrel {
namespace {

using Groups = DuplicateGroups;

// Record i gets ID "ID<i>" and the i-th URL, so group members are positions in the URL list.
void FillUrls(VadodedizDataSource& store, const std::vector<std::string>& urls) {
    for (std::size_t i = 0; i < urls.size(); ++i) {
        VadodedizDataSet r;
        r.EntryId = "ID" + std::to_string(i);
        r.SiteUrl = urls[i];
        test::AddRecord(store, r);
    }
}

Groups GroupsOf(const std::vector<std::string>& urls) {
    VadodedizDataSource store;
    FillUrls(store, urls);
    // Every result is also compared with the record-by-record search before it is returned.
    Groups fast = FindDuplicateGroups(store);
    EXPECT_EQ(fast, FindDuplicateGroupsBySearch(store));
    return fast;
}

TEST(DuplicateCheck, GroupsByDecodedDirectory) {
    struct Case {
        const char* what;
        std::vector<std::string> urls;
        Groups expected;
    };
    const Case cases[] = {
        {"a page and its folder; another folder alone",
         {"http://s/x/a.html", "http://s/y/", "http://s/x/"},
         {{0, 2}}},
        {"no final slash: no directory", {"http://s", "http://s"}, {}},
        {"scheme case differs", {"http://s/x/", "HTTP://s/x/"}, {}},
        {"directory of 8 bytes or less takes no part", {"http:///", "http:///a", "http://a/"}, {}},
        {"https counts, other schemes do not",
         {"https://s/x/", "ftp://s/x/", "https://s/x/i.htm", "ftp://s/x/"},
         {{0, 2}}},
        {"groups in the order of their first records, members in store order",
         {"http://a.jp/1/", "http://b.jp/", "http://a.jp/1/x", "http://b.jp/y", "http://a.jp/1/z",
          "http://c.jp/"},
         {{0, 2, 4}, {1, 3}}},
        {"percent escapes and character references decoded",
         {"http://s.jp/~u/", "http://s.jp/%7Eu/", "http://s.jp/a&amp;b/", "http://s.jp/a&b/x",
          "http://s.jp/&#126;u/i.html"},
         {{0, 1, 4}, {2, 3}}},
        {"case-sensitive after decoding", {"http://s.jp/A/", "http://s.jp/a/"}, {}},
        {"empty and missing URLs", {"", "http://", "", "http://"}, {}},
    };
    // The case label is added to the message when a case fails.
    for (const Case& c : cases) EXPECT_EQ(GroupsOf(c.urls), c.expected) << c.what;
}

// Random lists whose directories collide often, in every spelling the
// decoders know: the one-pass check must give exactly the groups of the
// record-by-record search.
TEST(DuplicateCheck, OnePassEqualsSearchOnRandomLists) {
    const char* const schemes[] = {"http://", "https://", "HTTP://", "ftp://", "", "http:/"};
    const char* const hosts[] = {"s.jp", "ab.example.jp", "x", "S.jp"};
    // The parts include broken escapes ("p%2/", "%/", "&bad;/") and raw bytes, so the two methods
    // must also agree on input the decoders cannot read.
    const char* const parts[] = {"x/",   "~y/",      "%7Ey/",      "%7ey/",     "a&amp;b/",
                                 "a&b/", "&#126;y/", "&#x7e;y/",   "p%2/",      "%/",
                                 "z",    "&bad;/",   "%E7%8C%AB/", "\x94\x4c/", "q"};
    // The two empty entries make a URL ending in its directory more likely.
    const char* const files[] = {"", "", "a.html", "index.htm", "?q=1"};
    // A fixed seed gives the same lists on every run, so a failing round can be repeated.
    std::mt19937 random(20081214);
    auto pick = [&random](const auto& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)];
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> urls;
        // A list may be empty or hold up to 120 records.
        const int n = std::uniform_int_distribution<int>(0, 120)(random);
        for (int i = 0; i < n; ++i) {
            std::string url = std::string(pick(schemes)) + pick(hosts);
            // About one URL in five lacks the slash after the host.
            if (random() % 5 != 0) url += '/';
            const int depth = static_cast<int>(random() % 3);
            for (int d = 0; d < depth; ++d) url += pick(parts);
            url += pick(files);
            urls.push_back(url);
        }
        VadodedizDataSource store;
        FillUrls(store, urls);
        const Groups fast = FindDuplicateGroups(store);
        // ASSERT stops at the first round that differs.
        ASSERT_EQ(fast, FindDuplicateGroupsBySearch(store)) << "round " << round;
    }
}

TEST(DuplicateCheck, ViewShowsTheGroupsRowsAndExaminesTheWholeStore) {
    VadodedizDataSource store;
    DisplayOrder order;
    FillUrls(store, {"http://a.jp/1/", "http://b.jp/", "http://a.jp/1/x", "http://b.jp/y"});
    // A narrowed view first: only record 1 shown.
    ClearGridView(order);
    // Record 1 is shown alone.
    AppendStoreRecordRow(store, order, 1);

    std::vector<std::int32_t> progress;
    // The callback receives a count of records done; a last value of 4 shows all four records were
    // examined, though only one was shown.
    const Groups groups =
        FindDuplicateGroups(store, [&progress](std::int32_t done) { progress.push_back(done); });
    ClearGridView(order);
    ShowDuplicateGroups(store, order, groups);
    EXPECT_EQ(test::ShownEntryIds(store, order),
              (std::vector<std::string>{"ID0", "ID2", "ID1", "ID3"}));
    // Rows count from 1 while indexes are store positions: row 2 holds record 2 and row 3 holds
    // record 1.
    EXPECT_EQ(order.IndexOfRow(store, 2), 2);
    EXPECT_EQ(order.IndexOfRow(store, 3), 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 4);
    EXPECT_EQ(order.Selection.StartRow, 1);
}

}  // namespace
}  // namespace kestrel
