// Link-check runs against pages on 127.0.0.1 with a recorder listening: the
// rows of the history (states, codes, flags) made from the partners' results,
// the extra result-log line of the follow flags, and runs without a history.
#include "core/history/check_history_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/check/check_texts.h"
#include "core/check/follow_flags.h"
#include "core/check/link_check_run.h"
#include "core/support/link_check_fixture.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::CheckFixture;
using test::Partner;
using test::S;
using test::U;

const std::string kLink = "<a href='http://neko.example.jp/'>猫の森</a>";
const std::string kNofollowLink =
    "<a rel='Sponsored NOFOLLOW' href='http://neko.example.jp/index.html'>猫の森</a>";

// The fixture never creates a file at doc: the path only tells CheckHistoryStore::Open where to
// put links.history.sqlite3, and a store opened for writing creates it there.
class CheckHistoryRecorderTest : public ::testing::Test {
protected:
    // run is built from the CheckFixture parts, so f must be declared before run, which it is. The
    // run's clock is pinned to one local noon, so the log lines do not depend on when the test
    // runs.
    CheckHistoryRecorderTest() : run(f.Store, f.Order, f.Site, f.Net, f.Log) {
        std::string pattern = (fs::temp_directory_path() / "kestrel-rec-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of pattern's own buffer, which is why the non-const data()
        // is passed and pattern must still be alive here.
        dir = ::mkdtemp(pattern.data());
        doc = dir / "links.vaz";
        run.SetClock([] { return test::LocalNoon(2024, 5, 6); });
    }
    ~CheckHistoryRecorderTest() override {
        // The error_code overload keeps the destructor from throwing when the folder is already
        // gone.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A page served with Shift_JIS and, if given, an X-Robots-Tag header.
    void Serve(const std::string& path, const std::string& html, const std::string& robots = {}) {
        // The page is converted once and captured by value, so the handler keeps its own copy
        // after Serve returns.
        const std::string body = S(html);
        f.Server.Route(path, [body, robots](const httplib::Request&, httplib::Response& res) {
            // An empty robots string means the response has no X-Robots-Tag header at all, not an
            // empty one.
            if (!robots.empty()) res.set_header("X-Robots-Tag", robots);
            res.set_content(body, "text/html; charset=Shift_JIS");
        });
    }

    // One run over every partner with the recorder, at the given time.
    void RunOnce(CheckHistoryStore* store, std::int64_t when) {
        // The recorder is attached for this one run only. It is added before BeginRun and removed
        // after EndRun, before it goes out of scope at the end of this function.
        CheckHistoryRecorder recorder(store);
        // Taken from the fixture's batchSize so that a test can lower it before calling RunOnce.
        recorder.SetBatchSize(batchSize);
        // Each check of the run is stamped with `when`, so the rows read back show started ==
        // 1000.
        recorder.SetClock([when] { return std::chrono::system_clock::from_time_t(when); });
        run.AddPartnerListener(&recorder);
        recorder.BeginRun(0);
        run.ResetStop();
        ASSERT_EQ(run.Engine_MutualLinkCheck(LinkCheckMode::kAllRows), LinkCheckRunResult::kDone);
        // The run's end reason is stored as a plain int; the first test compares it with
        // LinkCheckEndReason::kNormal.
        recorder.EndRun(static_cast<int>(run.EndReason()));
        EXPECT_FALSE(recorder.WriteFailed()) << recorder.LastError();
        run.RemovePartnerListener(&recorder);
    }

    std::unique_ptr<CheckHistoryStore> Open(CheckHistoryStore::Mode mode) {
        std::unique_ptr<CheckHistoryStore> store;
        EXPECT_EQ(CheckHistoryStore::Open(doc, mode, store), HistoryOpenResult::kOk);
        return store;
    }

    CheckFixture f;
    LinkCheckRun run;
    fs::path dir;
    fs::path doc;
    std::size_t batchSize = CheckHistoryRecorder::kBatchSize;
};

// Six partners cover one case each: a plain link, rel and meta flags, a header flag, a page
// without the link, a missing page, and a frameset.
TEST_F(CheckHistoryRecorderTest, ARunRecordsStatesCodesAndFlagsOfEveryPartner) {
    Serve("/plain.html", kLink);
    Serve("/nofollow.html", "<html><head><meta name='ROBOTS' content='noindex'></head><body>" +
                                kNofollowLink + "</body></html>");
    // A header scoped to one crawler ("googlebot:") still sets kFollowHeaderNofollow, as the
    // expected row for 08AB0003 shows.
    Serve("/header.html", kLink, "googlebot: nofollow");
    // None starts as listed and its page has no link, so the run moves it to not listed. Its
    // noindex header is dropped because a row without the link back keeps no flags.
    Serve("/none.html", "<p>no link</p>", "noindex");
    // The link sits only in frame2, but the row gets the flags of both frames together: ugc from
    // frame2 and meta nofollow from frame1.
    Serve("/frames.html",
          "<frameset><frame src='/frame1.html'><frame src='/frame2.html'></frameset>");
    Serve("/frame1.html", "<meta name='robots' content='nofollow'><p>menu</p>");
    Serve("/frame2.html", "<a href='http://neko.example.jp/' rel=ugc>猫の森</a>");
    // No route is served for /gone.html, so Gone gets a 404 and stays new. The IDs follow this
    // list's order: 08AB0001 is Plain and 08AB0006 is Frames.
    f.SetPartners({
        {.name = "Plain", .url = f.Server.Url("/plain.html")},
        {.name = "Nofollow", .url = f.Server.Url("/nofollow.html")},
        {.name = "Header", .url = f.Server.Url("/header.html")},
        {.name = "None", .url = f.Server.Url("/none.html"), .state = kLinkStateListed},
        {.name = "Gone", .url = f.Server.Url("/gone.html")},
        {.name = "Frames", .url = f.Server.Url("/frames.html")},
    });
    {
        // The writing store lives only in this block, so it is closed before the same file is
        // opened for reading.
        auto store = Open(CheckHistoryStore::Mode::kWrite);
        RunOnce(store.get(), 1000);
    }
    auto store = Open(CheckHistoryStore::Mode::kRead);

    struct Expected {
        const char* id;
        std::int32_t state;
        int readCode;
        int status;
        bool found;
        std::uint32_t flags;
        const char* linkUrl;
    };
    const Expected expected[] = {
        {"08AB0001", kLinkStateListed, kReadSuccess, 200, true, 0, "http://neko.example.jp/"},
        {"08AB0002", kLinkStateListed, kReadSuccess, 200, true,
         kFollowRelNofollow | kFollowRelSponsored | kFollowMetaNoindex,
         "http://neko.example.jp/index.html"},
        {"08AB0003", kLinkStateListed, kReadSuccess, 200, true, kFollowHeaderNofollow,
         "http://neko.example.jp/"},
        // flags of a page without the link back are not kept
        {"08AB0004", kLinkStateNotListed, kReadSuccess, 200, false, 0, ""},
        {"08AB0005", kLinkStateNew, kReadStatus4xx, 404, false, 0, ""},
        // the status of the partner's own page; the flags of all its frames
        {"08AB0006", kLinkStateListed, kReadSuccess, 200, true, kFollowRelUgc | kFollowMetaNofollow,
         "http://neko.example.jp/"},
    };
    for (const Expected& e : expected) {
        const std::vector<HistoryEntryCheck> checks = store->ChecksOfEntry(e.id);
        ASSERT_EQ(checks.size(), 1u) << e.id;
        const HistoryCheck& c = checks[0].check;
        EXPECT_EQ(checks[0].started, 1000) << e.id;
        EXPECT_EQ(c.state, e.state) << e.id;
        EXPECT_EQ(c.readCode, e.readCode) << e.id;
        EXPECT_EQ(c.httpStatus, e.status) << e.id;
        EXPECT_EQ(c.found, e.found) << e.id;
        EXPECT_EQ(c.flags, e.flags) << e.id;
        EXPECT_EQ(c.linkUrl, e.linkUrl) << e.id;
    }
    // Four partners have the link back: Plain, Nofollow, Header and Frames. stateCounts is indexed
    // by state plus one.
    const std::vector<HistoryRun> runs = store->Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].checked, 6);
    EXPECT_EQ(runs[0].found, 4);
    EXPECT_EQ(runs[0].endReason, static_cast<int>(LinkCheckEndReason::kNormal));
    EXPECT_EQ(runs[0].stateCounts[kLinkStateListed + 1], 4);
    EXPECT_EQ(runs[0].stateCounts[kLinkStateNotListed + 1], 1);
    EXPECT_EQ(runs[0].stateCounts[kLinkStateNew + 1], 1);

    // The extra lines sit under their partners' lines; the lines themselves
    // are those of a run without the recorder.
    const std::vector<std::string> log = f.Utf8Log();
    // One start line, one line per partner, and one extra line for each of Nofollow, Header and
    // Frames, the only found partners with flags. This puts Nofollow at 2 and 3, Header at 4 and
    // 5, None at 6, Gone at 7 and Frames at 8 and 9.
    ASSERT_EQ(log.size(), 1u + 6u + 3u);
    EXPECT_EQ(log[2], "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0002) Nofollow");
    EXPECT_EQ(log[3], "　　※ nofollow, sponsored, meta noindex");
    EXPECT_EQ(log[5], "　　※ header nofollow");
    EXPECT_EQ(log[6], "[ 掲載 ]⇒[非掲載] テキスト : (08AB0004) None");
    EXPECT_EQ(log[7].substr(0, 9), "not found");
    EXPECT_EQ(log[9], "　　※ ugc, meta nofollow");
}

// With a null store the recorder still adds the flag line under the partner's line, but no history
// file is made beside the document.
TEST_F(CheckHistoryRecorderTest, WithoutAStoreOnlyTheFlagLinesAppear) {
    Serve("/a.html", kNofollowLink);
    f.SetPartners({{.name = "A", .url = f.Server.Url("/a.html")}});
    RunOnce(nullptr, 1000);
    EXPECT_EQ(f.Utf8Log(), (std::vector<std::string>{"相互リンク点検処理開始...",
                                                     "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) A",
                                                     "　　※ nofollow, sponsored"}));
    EXPECT_FALSE(fs::exists(dir / "links.history.sqlite3"));
}

// With a batch size of 4, the 11 partners are written as 4, 4 and 3. Checking the first and last
// entry shows that the short last batch is written too.
TEST_F(CheckHistoryRecorderTest, RunsInBatchesAndARunThatDidNotTakePlaceLeavesNoRow) {
    std::vector<Partner> partners;
    Serve("/a.html", kLink);
    batchSize = 4;
    const int count = 11;
    for (int i = 0; i < count; ++i)
        partners.push_back({.name = "P", .url = f.Server.Url("/a.html")});
    f.SetPartners(partners);
    auto store = Open(CheckHistoryStore::Mode::kWrite);
    RunOnce(store.get(), 1000);
    ASSERT_EQ(store->Runs().size(), 1u);
    EXPECT_EQ(store->Runs()[0].checked, count);
    EXPECT_EQ(store->ChecksOfEntry("08AB0001").size(), 1u);
    EXPECT_EQ(store->ChecksOfEntry("08AB0011").size(), 1u);

    // A second recorder on the same store begins a run and discards it, and the run count stays at
    // one.
    CheckHistoryRecorder recorder(store.get());
    recorder.BeginRun(0);
    recorder.DiscardRun();
    EXPECT_EQ(store->Runs().size(), 1u);
}

}  // namespace
}  // namespace kestrel
