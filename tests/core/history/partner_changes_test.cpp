// The changes of a partner between two checks: every kind from a pair of
// check facts, the facts read from a stored check, and a run's changes from
// the history file with each partner's earlier check.
#include "core/history/partner_changes.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/check/follow_flags.h"
#include "core/net/page_source.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// A successful read with HTTP 200 and no link back.
CheckFacts Page() {
    CheckFacts f;
    f.readCode = kReadSuccess;
    f.httpStatus = 200;
    return f;
}

// This builds the facts by hand: nofollow comes only from the rel or meta nofollow bit, and
// noindex only from meta noindex. CheckFactsOf derives them from more bits (see
// FactsOfAStoredCheck).
CheckFacts Linked(std::uint32_t flags = 0) {
    CheckFacts f = Page();
    f.found = true;
    f.linkUrl = "http://mine.example/";
    f.flags = flags;
    f.nofollow = (flags & (kFollowRelNofollow | kFollowMetaNofollow)) != 0;
    f.noindex = (flags & kFollowMetaNoindex) != 0;
    return f;
}

// A failed read: pageFailed is set and found keeps its default.
CheckFacts Failed(int readCode, int status) {
    CheckFacts f;
    f.readCode = readCode;
    f.httpStatus = status;
    f.pageFailed = true;
    return f;
}

// Takes the facts by value, so every case gets a changed copy and the base helpers are left as
// they are.
template <typename Change>
CheckFacts With(CheckFacts f, Change change) {
    change(f);
    return f;
}

// kinds lists the change kinds in the order AppendPartnerChanges emits them. beforeText and
// afterText are checked only for the first change.
struct ChangeCase {
    const char* name;
    std::optional<CheckFacts> before;
    CheckFacts after;
    std::vector<std::string> kinds;
    std::string beforeText;  // of the first change
    std::string afterText;
};

std::vector<ChangeCase> Cases() {
    // Each helper returns a setter for With, so one field can be changed on top of Page() or
    // Linked().
    const auto robots = [](bool blocked) {
        return [blocked](CheckFacts& f) { f.robotsBlocked = blocked; };
    };
    const auto finalUrl = [](const char* url) {
        return [url](CheckFacts& f) { f.finalUrl = url; };
    };
    const auto anchor = [](const char* text) {
        return [text](CheckFacts& f) { f.anchorText = text; };
    };
    // What the table pins down: a first check reports only "found". A failed page reports only
    // "page-error", even when its final URL changed. Robots and anchor changes need a known value
    // before. Flags are compared only while the link is still there. A page error with no response
    // shows the read code's name instead of an HTTP status.
    return {
        {"unchanged", Linked(), Linked(), {}, "", ""},
        {"first check found", std::nullopt, Linked(), {"found"}, "", "http://mine.example/"},
        {"first check not found", std::nullopt, Page(), {}, "", ""},
        {"first check failed", std::nullopt, Failed(kReadStatus5xx, 503), {}, "", ""},
        {"lost", Linked(), Page(), {"lost"}, "http://mine.example/", ""},
        {"found", Page(), Linked(), {"found"}, "", "http://mine.example/"},
        {"lost with the page",
         Linked(),
         Failed(kReadStatus4xx, 404),
         {"lost", "page-error"},
         "http://mine.example/",
         ""},
        {"page error by status",
         Page(),
         Failed(kReadStatus5xx, 503),
         {"page-error"},
         "HTTP 200",
         "HTTP 503"},
        {"page error without a response",
         Page(),
         Failed(kReadAccessFailure, 0),
         {"page-error"},
         "HTTP 200",
         "access-failure"},
        {"page recovered",
         Failed(kReadTimeOut, 0),
         Page(),
         {"page-recovered"},
         "time-out",
         "HTTP 200"},
        {"still failing", Failed(kReadTimeOut, 0), Failed(kReadStatus5xx, 500), {}, "", ""},
        {"nofollow added",
         Linked(),
         Linked(kFollowRelNofollow),
         {"nofollow-added"},
         "",
         "nofollow"},
        {"nofollow removed",
         Linked(kFollowMetaNofollow),
         Linked(),
         {"nofollow-removed"},
         "meta nofollow",
         ""},
        {"noindex added",
         Linked(),
         Linked(kFollowMetaNoindex),
         {"noindex-added"},
         "",
         "meta noindex"},
        {"noindex removed",
         Linked(kFollowMetaNoindex),
         Linked(),
         {"noindex-removed"},
         "meta noindex",
         ""},
        // Without the link back the flags are not known: losing it says "lost" only.
        {"flags gone with the link",
         Linked(kFollowRelNofollow),
         Page(),
         {"lost"},
         "http://mine.example/",
         ""},
        {"robots blocked",
         With(Page(), robots(false)),
         With(Page(), robots(true)),
         {"robots-blocked"},
         "allowed",
         "disallowed"},
        {"robots allowed",
         With(Page(), robots(true)),
         With(Page(), robots(false)),
         {"robots-allowed"},
         "disallowed",
         "allowed"},
        {"robots not looked at", Page(), With(Page(), robots(true)), {}, "", ""},
        {"redirected",
         With(Page(), finalUrl("http://a.example/")),
         With(Page(), finalUrl("http://b.example/")),
         {"redirected"},
         "http://a.example/",
         "http://b.example/"},
        {"final URL of a failed page",
         With(Page(), finalUrl("http://a.example/")),
         With(Failed(kReadStatus4xx, 404), finalUrl("http://b.example/")),
         {"page-error"},
         "HTTP 200",
         "HTTP 404"},
        {"anchor changed",
         With(Linked(), anchor("old")),
         With(Linked(), anchor("new")),
         {"anchor-changed"},
         "old",
         "new"},
        {"anchor unknown before", Linked(), With(Linked(), anchor("new")), {}, "", ""},
        {"several at once",
         With(Linked(), robots(false)),
         With(Linked(kFollowRelNofollow | kFollowMetaNoindex), robots(true)),
         {"nofollow-added", "noindex-added", "robots-blocked"},
         "",
         "nofollow, meta noindex"},
    };
}

// The check index 7 is passed in and must come back on every change that is produced.
TEST(PartnerChangesTest, EveryKindFromTwoChecks) {
    for (const ChangeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::vector<PartnerChange> out;
        AppendPartnerChanges(c.before, c.after, 7, out);
        std::vector<std::string> kinds;
        for (const PartnerChange& change : out) {
            kinds.emplace_back(ChangeKindName(change.kind));
            EXPECT_EQ(change.check, 7u);
        }
        EXPECT_EQ(kinds, c.kinds);
        if (!out.empty()) {
            EXPECT_EQ(out.front().before, c.beforeText);
            EXPECT_EQ(out.front().after, c.afterText);
        }
    }
}

// Goes over every value from 0 to kChangeKindCount - 1; each name must be non-empty and not seen
// before.
TEST(PartnerChangesTest, EveryKindHasItsOwnName) {
    std::vector<std::string_view> names;
    for (int k = 0; k < kChangeKindCount; ++k) {
        const std::string_view name = ChangeKindName(static_cast<ChangeKind>(k));
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
        names.push_back(name);
    }
}

TEST(PartnerChangesTest, FactsOfAStoredCheck) {
    struct Row {
        int readCode;
        int status;
        std::uint32_t flags;
        bool pageFailed;
        bool nofollow;
        bool noindex;
    };
    // Only read codes that mean failure set pageFailed; an empty page or a page without a charset
    // still counts as read. Sponsored, ugc and header nofollow all count as nofollow, and header
    // noindex counts as noindex.
    const Row rows[] = {
        {kReadSuccess, 200, 0, false, false, false},
        {kReadEmpty, 200, 0, false, false, false},
        {kReadNoCharset, 200, 0, false, false, false},
        {kReadStatus4xx, 404, 0, true, false, false},
        {kReadStatus5xx, 503, 0, true, false, false},
        {kReadAccessFailure, 0, 0, true, false, false},
        {kReadTimeOut, 0, 0, true, false, false},
        {kReadRedirectRefused, 302, 0, true, false, false},
        {kReadNotRead, 0, 0, true, false, false},
        {kReadSuccess, 200, kFollowRelSponsored, false, true, false},
        {kReadSuccess, 200, kFollowRelUgc, false, true, false},
        {kReadSuccess, 200, kFollowHeaderNofollow, false, true, false},
        {kReadSuccess, 200, kFollowHeaderNoindex, false, false, true},
        {kReadSuccess, 200, kFollowMetaNoindex | kFollowMetaNofollow, false, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.readCode << " " << r.status << " " << r.flags);
        HistoryCheck c;
        c.readCode = r.readCode;
        c.httpStatus = r.status;
        c.flags = r.flags;
        c.found = true;
        c.linkUrl = "http://mine.example/";
        const CheckFacts f = CheckFactsOf(c);
        EXPECT_EQ(f.pageFailed, r.pageFailed);
        EXPECT_EQ(f.nofollow, r.nofollow);
        EXPECT_EQ(f.noindex, r.noindex);
        EXPECT_TRUE(f.found);
        EXPECT_EQ(f.linkUrl, "http://mine.example/");
    }
}

// Only the exact words "disallowed" and "allowed" give a verdict; any other text, including an
// empty one, means no verdict.
TEST(PartnerChangesTest, TheRobotsVerdictOfAStoredCheck) {
    EXPECT_EQ(RobotsBlockedOf("disallowed"), std::optional<bool>(true));
    EXPECT_EQ(RobotsBlockedOf("allowed"), std::optional<bool>(false));
    EXPECT_EQ(RobotsBlockedOf("unknown"), std::nullopt);
    EXPECT_EQ(RobotsBlockedOf(""), std::nullopt);
}

// Only the folder is created; Path names a document that never exists, and the history is written
// beside it.
class TempDocument final {
public:
    TempDocument() {
        std::string pattern = (fs::temp_directory_path() / "kestrel-changes-XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
    }
    ~TempDocument() {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path Path() const { return m_dir / "links.vaz"; }

private:
    fs::path m_dir;
};

// A status of 400 or more is stored with kReadStatus4xx and anything below with kReadSuccess, so
// 404 makes a failed page.
HistoryCheck Stored(const std::string& id, const std::string& url, bool found, int status) {
    HistoryCheck c;
    c.entryId = id;
    c.siteUrl = url;
    c.siteName = "site " + id;
    c.readCode = status >= 400 ? kReadStatus4xx : kReadSuccess;
    c.httpStatus = status;
    c.found = found;
    if (found) c.linkUrl = "http://mine.example/";
    return c;
}

// Each partner is matched with its own latest check before the run, however
// many runs back, by entry ID and site URL; the run's order is kept.
TEST(PartnerChangesTest, RunChangesFromTheHistoryFile) {
    TempDocument doc;
    std::unique_ptr<CheckHistoryStore> store;
    ASSERT_EQ(CheckHistoryStore::Open(doc.Path(), CheckHistoryStore::Mode::kWrite, store),
              HistoryOpenResult::kOk);
    // Runs 1 and 3 pass 0 as BeginRun's second argument; run 2, the selection, passes 1. None of
    // them is ended, and RunChecks reads them anyway.
    const std::int64_t run1 = store->BeginRun(100, 0);
    const std::vector<HistoryCheck> first = {
        Stored("A", "http://a.example/", true, 200),
        Stored("B", "http://b.example/", true, 200),
        Stored("C", "http://c.example/", false, 200),
    };
    ASSERT_TRUE(store->AddChecks(run1, 100, first));
    // A run of a selection: only B, which loses the link.
    const std::int64_t run2 = store->BeginRun(200, 1);
    ASSERT_TRUE(
        store->AddChecks(run2, 200, std::vector{Stored("B", "http://b.example/", false, 200)}));
    const std::int64_t run3 = store->BeginRun(300, 0);
    const std::vector<HistoryCheck> third = {
        Stored("C", "http://c.example/", true, 200),    // found
        Stored("B", "http://b.example/", false, 404),   // page error (B's previous is run 2)
        Stored("A", "http://a.example/", true, 200),    // unchanged since run 1
        Stored("A", "http://new.example/", true, 200),  // another site: first check
        Stored("D", "http://d.example/", false, 200),   // new, not found: nothing
    };
    ASSERT_TRUE(store->AddChecks(run3, 300, third));

    // RunChecks returns the run's checks in the order they were added, each paired with the latest
    // earlier check of the same entry ID and site URL.
    const std::vector<HistoryRunCheck> checks = store->RunChecks(run3);
    ASSERT_EQ(store->ReadResult(), HistoryOpenResult::kOk);
    ASSERT_EQ(checks.size(), 5u);
    EXPECT_EQ(checks[0].check.entryId, "C");
    EXPECT_EQ(checks[0].check.siteName, "site C");
    // B's previous check is the not-found one from run 2, so in run 3 B gets only page-error and
    // not lost.
    ASSERT_TRUE(checks[1].previous);
    EXPECT_FALSE(checks[1].previous->found);  // run 2, not run 1
    // A on a new site URL and the new entry D have no earlier check.
    EXPECT_FALSE(checks[3].previous);
    EXPECT_FALSE(checks[4].previous);

    // Check 2 (A, found both times) gives nothing, and check 4 (D, new and not found) gives
    // nothing. Check 3 counts as a first check and is found.
    const std::vector<PartnerChange> changes = ChangesOfRun(checks);
    std::vector<std::pair<std::size_t, std::string>> got;
    for (const PartnerChange& c : changes) got.emplace_back(c.check, ChangeKindName(c.kind));
    const std::vector<std::pair<std::size_t, std::string>> want = {
        {0, "found"}, {1, "page-error"}, {3, "found"}};
    EXPECT_EQ(got, want);

    // The first run has nothing before it: its found partners only.
    const std::vector<PartnerChange> firstChanges = ChangesOfRun(store->RunChecks(run1));
    ASSERT_EQ(firstChanges.size(), 2u);
    EXPECT_EQ(firstChanges[0].kind, ChangeKind::kFound);
    EXPECT_EQ(firstChanges[1].check, 1u);
    // An id past the last run has no checks.
    EXPECT_TRUE(store->RunChecks(run3 + 1).empty());
}

}  // namespace
}  // namespace kestrel
