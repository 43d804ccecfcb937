// Runs over the grid rows against pages served on 127.0.0.1: skips, stop,
// selected rows, labels, title and the preconditions.
#include "core/check/link_check_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/check/check_texts.h"
#include "core/support/link_check_fixture.h"

namespace kestrel {
namespace {

using test::CheckFixture;
using test::Partner;
using test::S;
using test::U;

// Records what the progress window would show.
class RecordingObserver final : public LinkCheckObserver {
public:
    void OnProgressRange(int maximum) override {
        events.push_back("max " + std::to_string(maximum));
    }
    void OnProgressPosition(int position) override {
        events.push_back("pos " + std::to_string(position));
    }
    void OnLabel(ProgressLabel which, std::string_view text) override {
        // The enum's integer value picks the slot, so `labels` and `raw` need a slot for every
        // ProgressLabel the run reports. The tests read slots 1 to 4.
        const auto label = static_cast<std::size_t>(which);
        labels[label].push_back(U(text));
        // The bytes are kept exactly as the run passed them, so the length cut can be checked on
        // Shift_JIS bytes rather than on the UTF-8 copy.
        raw[label].emplace_back(text);
    }
    void OnTitle(std::string_view title) override { titles.push_back(U(title)); }
    // When the test sets this to true, the run writes its percentage into the title, as the
    // minimised-title test expects.
    bool IsMinimised() override { return minimised; }

    std::vector<std::string> events;
    // Going by the expectations below, slot 1 holds the partner name, 2 the URL, 3 the percentage
    // text and 4 the "done / total" count.
    std::vector<std::string> labels[5];  // UTF-8
    std::vector<std::string> raw[5];     // as given (Shift_JIS)
    std::vector<std::string> titles;
    bool minimised = false;
};

// Hands every step of a run to the run itself, counting them.
class StepCounter final : public LinkCheckRunEvents {
public:
    // Holds references only, so both the run and the counter must outlive this object.
    StepCounter(LinkCheckRun& run, int& steps) : m_run(run), m_steps(steps) {}
    // Each override counts the step and then hands it back to the same run, so the run's own
    // handling is unchanged by the counting.
    void RunStarted(int total) override {
        ++m_steps;
        m_run.RunStarted(total);
    }
    void PartnerStarting(const PartnerProgress& progress) override {
        ++m_steps;
        m_run.PartnerStarting(progress);
    }
    void PartnerChecked(PartnerCheckResult&& result) override {
        ++m_steps;
        m_run.PartnerChecked(std::move(result));
    }
    void RunEnded(LinkCheckRunResult result, bool stopped) override {
        ++m_steps;
        m_run.RunEnded(result, stopped);
    }

private:
    LinkCheckRun& m_run;
    int& m_steps;
};

class NoNetwork final : public ConnectivityProbe {
public:
    // Always reports no network, so the run stops at its connectivity precondition before doing
    // anything else.
    bool CanReachNetwork() override { return false; }
};

// Every partner page serves this body, converted to Shift_JIS by S. The expected log lines show
// such a page moves a partner from new to listed.
const std::string kLink = "<a href='http://neko.example.jp/'>猫の森</a>";

class LinkCheckRunTest : public ::testing::Test {
protected:
    // `f` and `observer` are declared before `run`, so they are built first; `run` takes members
    // of `f` at construction and would otherwise get unbuilt objects. The clock is fixed so the
    // run's date never depends on the real time.
    LinkCheckRunTest() : run(f.Store, f.Order, f.Site, f.Net, f.Log) {
        run.SetObserver(&observer);
        run.SetClock([] { return test::LocalNoon(2024, 5, 6); });
    }

    // Partners "P1".."Pn", each with its own page (with a link back).
    std::vector<Partner> Partners(int n) {
        std::vector<Partner> partners;
        for (int i = 1; i <= n; ++i) {
            const std::string path = "/p" + std::to_string(i) + ".html";
            // Each page is registered on the local server with a Shift_JIS content type, so the
            // run decodes the body as Shift_JIS.
            f.Server.Page(path, S(kLink), "text/html; charset=Shift_JIS");
            partners.push_back({.name = "P" + std::to_string(i), .url = f.Server.Url(path)});
        }
        return partners;
    }

    // The run as the window's command drives it: the end line comes from the window.
    LinkCheckRunResult Run(LinkCheckMode mode) {
        // Clears any stop request left from an earlier run in the same test; otherwise the second
        // run in the title test could end at once.
        run.ResetStop();
        const LinkCheckRunResult result = run.Engine_MutualLinkCheck(mode);
        // The end line is added only on kDone, as the window does. This is why a failed
        // precondition leaves the log exactly as it was.
        if (result == LinkCheckRunResult::kDone) f.Log.Append(CheckTexts().RunEnd);
        return result;
    }

    CheckFixture f;
    RecordingObserver observer;
    LinkCheckRun run;
};

TEST_F(LinkCheckRunTest, PartnersWithoutAUrlAreSkippedWithoutALine) {
    // Both URLs are a bare scheme, in either case, so both rows count as having no URL and are
    // skipped without a log line.
    f.SetPartners({{.name = "A", .url = "http://"}, {.name = "B", .url = "HTTP://"}});
    f.Log.Append("previous run");
    ASSERT_EQ(Run(LinkCheckMode::kAllRows), LinkCheckRunResult::kDone);
    // "previous run" is gone from the expected log, so a started run replaces the old log,
    // beginning with its start line.
    EXPECT_EQ(f.Utf8Log(),
              (std::vector<std::string>{"相互リンク点検処理開始...", "相互リンク点検処理終了"}));
    EXPECT_EQ(observer.labels[4].back(), "2 / 2");
    EXPECT_EQ(observer.labels[3].back(), "100 % 完了     ");
    // The name label is cleared first and then set for each row, skipped rows included.
    EXPECT_EQ(observer.labels[1], (std::vector<std::string>{"", "A", "B"}));
    // For two rows the range event carries the row count, followed by positions 0, 0, 1, 2: two
    // zeros, then one step per row.
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"max 2", "pos 0", "pos 0", "pos 1", "pos 2"}));
    EXPECT_FALSE(run.WasStopped());
    EXPECT_EQ(run.EndReason(), LinkCheckEndReason::kNormal);
}

TEST_F(LinkCheckRunTest, OtherSkipRulesCheckFlagAndPageChoice) {
    std::vector<Partner> partners = Partners(4);
    // A check flag of 0, no chosen page (-1) and a chosen sub page that does not exist each skip
    // the row. Only P4 is fetched and logged.
    partners[0].checkEnable = 0;
    partners[1].topSub = -1;  // no page chosen
    partners[2].topSub = 1;   // the sub page, which is missing
    f.SetPartners(partners);
    ASSERT_EQ(Run(LinkCheckMode::kAllRows), LinkCheckRunResult::kDone);
    EXPECT_EQ(f.Utf8Log(), (std::vector<std::string>{"相互リンク点検処理開始...",
                                                     "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0004) P4",
                                                     "相互リンク点検処理終了"}));
    // A request count of 0 proves the skipped rows were never fetched, not just left out of the
    // log.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(f.Server.RequestCount("/p" + std::to_string(i) + ".html"), 0) << i;
}

TEST_F(LinkCheckRunTest, StopDuringTheThirdPartnerFinishesItAndEnds) {
    f.SetPartners(Partners(10));
    // The stop button pressed while the third page is being fetched.
    f.Server.Route("/p3.html", [this](const httplib::Request&, httplib::Response& res) {
        run.RequestStop();
        res.set_content(S(kLink), "text/html; charset=Shift_JIS");
    });
    // A stopped run still returns kDone, so Run appends the end line after the stop line.
    ASSERT_EQ(Run(LinkCheckMode::kAllRows), LinkCheckRunResult::kDone);
    EXPECT_EQ(f.Utf8Log(), (std::vector<std::string>{
                               "相互リンク点検処理開始...",
                               "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) P1",
                               "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0002) P2",
                               "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0003) P3",
                               "途中終了しました",
                               "相互リンク点検処理終了",
                           }));
    EXPECT_TRUE(run.WasStopped());
    EXPECT_EQ(run.EndReason(), LinkCheckEndReason::kStopped);
    EXPECT_EQ(f.Server.RequestCount("/p4.html"), 0);
    EXPECT_EQ(f.Record(3).LinkState, kLinkStateListed);
    EXPECT_EQ(f.Record(4).LinkState, kLinkStateNew);
    // ResetStop also sets the end reason back to kNormal and clears the stop request.
    run.ResetStop();
    EXPECT_EQ(run.EndReason(), LinkCheckEndReason::kNormal);
    EXPECT_FALSE(run.StopRequested());
}

TEST_F(LinkCheckRunTest, SelectedRowsThreeToFiveShowCountsAndPercentages) {
    f.SetPartners(Partners(6));
    // Rows 3 to 5 are inclusive and one-based, as the name labels P3, P4, P5 show, so the total is
    // 3.
    f.Order.Selection.StartRow = 3;
    f.Order.Selection.EndRow = 5;
    // The owning thread hears the run around each partner and at the end.
    int pumped = 0;
    StepCounter steps(run, pumped);
    run.ResetStop();
    // Calls Plan and Work directly instead of Engine_MutualLinkCheck, so the steps pass through
    // StepCounter. The outcome is then read from LastResult.
    run.Work(run.Plan(LinkCheckMode::kSelectedRows), steps);
    ASSERT_EQ(run.LastResult(), LinkCheckRunResult::kDone);
    f.Log.Append(CheckTexts().RunEnd);
    EXPECT_EQ(observer.labels[4], (std::vector<std::string>{"0 / 3", "1 / 3", "2 / 3", "3 / 3"}));
    // The percentages are truncated integers: 1/3 gives 33 and 2/3 gives 66. The trailing spaces
    // are part of the label and are compared exactly.
    EXPECT_EQ(observer.labels[3], (std::vector<std::string>{"", "0 % 完了     ", "33 % 完了     ",
                                                            "66 % 完了     ", "100 % 完了     "}));
    EXPECT_EQ(observer.labels[1], (std::vector<std::string>{"", "P3", "P4", "P5"}));
    EXPECT_EQ(observer.labels[2].back(), f.Server.Url("/p5.html"));
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"max 3", "pos 0", "pos 0", "pos 1", "pos 2", "pos 3"}));
    // Five lines: the start line, one per partner for P3 to P5, and the end line.
    EXPECT_EQ(f.Log.LineCount(), 5u);
    for (const char* path : {"/p1.html", "/p2.html", "/p6.html"})
        EXPECT_EQ(f.Server.RequestCount(path), 0);
    EXPECT_EQ(f.Server.RequestCount("/p4.html"), 1);
    // With a step before and after each of three partners plus one at the end, the lower bound is
    // 3*2+1 = 7.
    EXPECT_GE(pumped, 7);  // around each partner and at the end
    EXPECT_EQ(observer.titles.back(), "Kestrel");
}

TEST_F(LinkCheckRunTest, TheTitleShowsProgressWhileMinimised) {
    f.SetPartners(Partners(3));
    observer.minimised = true;
    ASSERT_EQ(Run(LinkCheckMode::kAllRows), LinkCheckRunResult::kDone);
    // While minimised, the title shows the percentage before each of the three partners and is set
    // back to the plain title at the end.
    EXPECT_EQ(observer.titles,
              (std::vector<std::string>{"点検=0%", "点検=33%", "点検=66%", "Kestrel"}));
    observer.titles.clear();
    observer.minimised = false;
    ASSERT_EQ(Run(LinkCheckMode::kAllRows), LinkCheckRunResult::kDone);
    // When not minimised, the title is still written four times, but always as the plain title.
    EXPECT_EQ(observer.titles, (std::vector<std::string>(4, "Kestrel")));
}

TEST_F(LinkCheckRunTest, LongLabelsAreCut) {
    const std::string name50 = std::string(44, 'a') + "猫の森";  // 44 + 6 Shift_JIS bytes
    // A bare-scheme URL skips the row, but its name label is still set, which is what gets cut.
    f.SetPartners({{.name = name50, .url = "http://"}});
    ASSERT_EQ(Run(LinkCheckMode::kAllRows), LinkCheckRunResult::kDone);
    ASSERT_EQ(S(name50).size(), 50u);
    ASSERT_FALSE(observer.raw[1].empty());
    // 45 of the 50 bytes are kept and three dots are added. The check is on the raw bytes because
    // the cut counts Shift_JIS bytes.
    EXPECT_EQ(observer.raw[1].back(), S(name50).substr(0, 45) + "...");
}

TEST_F(LinkCheckRunTest, FailedPreconditionsLeaveTheLogAlone) {
    f.SetPartners(Partners(1));
    f.Log.Append("previous run");
    f.Net.SetConnectivityProbe(std::make_shared<NoNetwork>());
    // With no network the run returns before touching the log, the server or the observer; the
    // checks after the loop confirm this.
    EXPECT_EQ(Run(LinkCheckMode::kAllRows), LinkCheckRunResult::kNoNetwork);
    EXPECT_EQ(U(LinkCheckRunWarning(LinkCheckRunResult::kNoNetwork)),
              "インターネットに接続できません！");
    f.Net.SetConnectivityProbe(std::make_shared<AlwaysReachableProbe>());
    // An empty URL and a bare scheme in either case all count as no user site URL.
    for (const char* url : {"", "http://", "HTTP://"}) {
        f.Site.SiteUrl = url;
        EXPECT_EQ(Run(LinkCheckMode::kAllRows), LinkCheckRunResult::kNoUserSiteUrl) << url;
    }
    EXPECT_EQ(U(LinkCheckRunWarning(LinkCheckRunResult::kNoUserSiteUrl)),
              "ユーザーサイトURLを設定してください！");
    // kDone has no warning text, so the caller shows nothing.
    EXPECT_EQ(LinkCheckRunWarning(LinkCheckRunResult::kDone), "");
    EXPECT_EQ(f.Log.Lines(), std::vector<std::string>{"previous run"});
    EXPECT_EQ(f.Server.RequestCount("/p1.html"), 0);
    // No progress event at all: the preconditions are checked before the run reports its range.
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(LinkCheckRunTest, AnEmptyGridRunsOverNoRows) {
    f.SetPartners({});
    ASSERT_EQ(Run(LinkCheckMode::kAllRows), LinkCheckRunResult::kDone);
    // With no rows the count label reads "0 / 0" and the log holds only the start and end lines.
    EXPECT_EQ(observer.labels[4].back(), "0 / 0");
    EXPECT_EQ(f.Log.LineCount(), 2u);
}

struct CommandCase {
    const char* name;
    std::vector<Partner> partners;
    LinkCheckCommandCheck expected;
};

TEST(LinkCheckCommandTest, NeedsRowsAndAUrlInAOneRowList) {
    const CommandCase cases[] = {
        {"empty list", {}, LinkCheckCommandCheck::kNoRows},
        {"one row, no URLs",
         {{.name = "A", .url = "http://", .linkUrl = "http://"}},
         LinkCheckCommandCheck::kNoUrl},
        {"one row, empty URLs",
         {{.name = "A", .url = "", .linkUrl = ""}},
         LinkCheckCommandCheck::kNoUrl},
        {"one row, 7-byte URL",
         {{.name = "A", .url = "http://", .linkUrl = "http:/x"}},
         LinkCheckCommandCheck::kNoUrl},
        {"one row, a link URL",
         {{.name = "A", .url = "http://", .linkUrl = "http://x/"}},
         LinkCheckCommandCheck::kProceed},
        {"two rows without URLs",
         {{.name = "A", .url = "http://"}, {.name = "B", .url = "http://"}},
         LinkCheckCommandCheck::kProceed},
    };
    for (const CommandCase& c : cases) {
        // A fresh fixture per case keeps partners from one case out of the next.
        CheckFixture f;
        f.SetPartners(c.partners);
        EXPECT_EQ(LinkCheckCommandPrecondition(f.Store, f.Order), c.expected) << c.name;
    }
    EXPECT_EQ(U(CheckTexts().NoUrlInList), "リストにURLがありません！");
}

}  // namespace
}  // namespace kestrel
