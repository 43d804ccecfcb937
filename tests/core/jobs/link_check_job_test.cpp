// The link-check job against partner pages served on 127.0.0.1: the checks
// on a worker thread with every step back on the owning thread, a free owning
// thread while pages are awaited, stops from either thread, the history and
// the save policy, failed preconditions, and a job destroyed while it runs.
#include "core/jobs/link_check_job.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/check/check_texts.h"
#include "core/document/vadodediz_list.h"
#include "core/history/check_history_store.h"
#include "core/jobs/job_poster.h"
#include "core/list/list_columns.h"
#include "core/support/link_check_fixture.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Partner;
using test::S;
using test::U;

const std::string kLink = "<a href='http://neko.example.jp/'>猫の森</a>";

// The network test, noting the thread that made it.
class ThreadProbe final : public ConnectivityProbe {
public:
    // Runs on whichever thread performs the network test, so the stored id shows where the run did
    // its work; returning `reachable` lets a test fail the precondition.
    bool CanReachNetwork() override {
        thread = std::this_thread::get_id();
        return reachable;
    }
    std::thread::id thread;
    bool reachable = true;
};

// Everything the owning thread is told, with the threads it was told on.
class Recorder final : public LinkCheckObserver, public PartnerCheckListener {
public:
    // Every observer call goes through `Note`, which records the calling thread along with the
    // event, so a test can check that all calls arrived on one thread.
    void OnProgressRange(int maximum) override { Note("max " + std::to_string(maximum)); }
    void OnProgressPosition(int position) override { Note("pos " + std::to_string(position)); }
    void OnLabel(ProgressLabel label, std::string_view text) override {
        Note("label " + std::to_string(static_cast<int>(label)) + " " + U(text));
        // The `onName` hook lets a test act at a chosen point mid-run: when the site-name label
        // reports a given partner.
        if (label == ProgressLabel::kSiteName && onName) onName(U(text));
    }
    void OnTitle(std::string_view title) override { Note("title " + U(title)); }
    // Reports a window that is never minimised and notes the calling thread like every other
    // callback.
    bool IsMinimised() override {
        threads.insert(std::this_thread::get_id());
        return false;
    }
    // Results are kept in arrival order; a skipped partner produces none.
    void OnPartnerChecked(const PartnerCheckResult& result) override {
        threads.insert(std::this_thread::get_id());
        results.push_back(result);
    }

    std::vector<std::string> events;
    std::vector<PartnerCheckResult> results;
    std::set<std::thread::id> threads;
    std::function<void(const std::string&)> onName;

private:
    // Only `Note` and the two callbacks above add to `threads`, so a single element means every
    // step reached the recorder on one thread.
    void Note(std::string event) {
        threads.insert(std::this_thread::get_id());
        events.push_back(std::move(event));
    }
};

// Each test gets a fresh temporary directory, a document whose site name and URL match `kLink`'s
// target, a `net` with short check limits, and a local HTTP server for partner pages.
class LinkCheckJobTest : public ::testing::Test {
protected:
    LinkCheckJobTest() : net(test::ShortCheckLimits()) {
        std::string pattern = (fs::temp_directory_path() / "kestrel-job-XXXXXX").string();
        // `mkdtemp` replaces the XXXXXX in place, which is why the pattern is a mutable string
        // passed by `data()`.
        dir = ::mkdtemp(pattern.data());
        // `probe` is declared before `net`, so it already exists when the constructor body hands
        // it over.
        net.SetConnectivityProbe(probe);
        document.Site().SiteName = S("猫の森");
        document.Site().SiteUrl = "http://neko.example.jp/";
    }
    ~LinkCheckJobTest() override {
        std::error_code ec;
        // Removal takes an error code so a failed cleanup cannot throw from the destructor.
        fs::remove_all(dir, ec);
    }

    // A Shift_JIS page after delay.
    void Serve(const std::string& path, const std::string& html,
               std::chrono::milliseconds delay = 0ms) {
        // The body is converted once with `S` when the route is made; the handler waits before
        // answering, which lets tests keep a page pending while the job runs.
        server.Route(
            path, [this, body = S(html), delay](const httplib::Request&, httplib::Response& res) {
                if (delay > 0ms) server.SleepUnlessStopping(delay);
                res.set_content(body, "text/html; charset=Shift_JIS");
            });
    }
    // Partners "P1".."Pn", each with its own page linking back.
    std::vector<Partner> Partners(int n) {
        // Partner i gets the route `/pi.html` serving `kLink`, so every page links back unless a
        // test re-routes it afterwards.
        std::vector<Partner> partners;
        for (int i = 1; i <= n; ++i) {
            const std::string path = "/p" + std::to_string(i) + ".html";
            Serve(path, kLink);
            partners.push_back({.name = "P" + std::to_string(i), .url = server.Url(path)});
        }
        return partners;
    }
    // The partners into the document (entry IDs 08AB0001 ...), all shown.
    void SetPartners(const std::vector<Partner>& partners) {
        // Adding the records is not enough for row-based reads: `DisplayPartners` with no box
        // fills the display order with all partners, so row 1 is P1, and so on.
        test::AddPartners(document.Store(), partners);
        DisplayPartners(document.Store(), document.Order(), std::nullopt);
    }
    VadodedizDataSet Record(int row) {
        // Rows are display rows, mapped to store indices through the order; `ReadRecord` loads
        // that record into `DataSet`, which is returned by value.
        document.Store().ReadRecord(document.Order().IndexOfRow(document.Store(), row));
        return document.Store().DataSet;
    }
    std::vector<std::string> Log() const {
        std::vector<std::string> out;
        // Lines are converted with `U`, so expectations can be written as UTF-8 literals.
        for (const std::string& line : log.Lines()) out.push_back(U(line));
        return out;
    }
    LinkCheckJobOptions Options(int jobs = 1) const {
        LinkCheckJobOptions options;
        options.jobs = jobs;
        // A fixed clock makes the completion date a checked partner receives independent of when
        // the test runs.
        options.clock = [] { return test::LocalNoon(2024, 5, 6); };
        return options;
    }

    fs::path dir;
    VadodedizList document;
    std::shared_ptr<ThreadProbe> probe = std::make_shared<ThreadProbe>();
    Internet net;
    ResultLog log;
    test::LocalHttpServer server;
};

TEST_F(LinkCheckJobTest, TheChecksRunOnAWorkerAndEveryStepComesBackToTheOwningThread) {
    // Four partners, each with a different outcome: P1 found, P2 skipped, P3 losing its link, P4
    // missing.
    std::vector<Partner> partners = Partners(4);
    // A URL with no host gives neither a log line nor a result, which is why only three results
    // are expected below.
    partners[1].url = "http://";  // skipped without a line
    // Re-routes P3's page after `Partners(4)` routed it, so it lacks the link; P3 starts as
    // listed, so the run must report it as no longer listed.
    Serve("/p3.html", "<p>no link</p>");
    partners[2].state = kLinkStateListed;
    // No route exists for this path, so P4 gets a 404; its state stays new, as `Record(4)` shows.
    partners[3].url = server.Url("/missing.html");
    SetPartners(partners);
    // Clearing the flag first lets the checks after the run show that the run itself does not set
    // it.
    document.SetModified(false);  // the list as it was opened
    // This line is absent from the expected log, so a run that gets past its precondition starts
    // from an empty log.
    log.Append("previous run");

    LinkCheckJob job(document, net, log, Options());
    Recorder recorder;
    job.SetObserver(&recorder);
    job.AddPartnerListener(&recorder);
    std::vector<std::pair<LinkCheckRunResult, std::thread::id>> finished;
    job.SetFinishedHandler([&finished](LinkCheckRunResult result) {
        finished.emplace_back(result, std::this_thread::get_id());
    });
    EXPECT_EQ(job.Precondition(), LinkCheckCommandCheck::kProceed);
    EXPECT_FALSE(job.Started());
    // `RunHere` starts the worker and services posted steps on this thread until the run finishes,
    // then returns the same result the finished handler receives.
    EXPECT_EQ(job.RunHere(), LinkCheckRunResult::kDone);

    const std::thread::id owner = std::this_thread::get_id();
    // `CanReachNetwork` was called from a thread other than this one, so the precondition's
    // network test ran on the worker.
    EXPECT_NE(probe->thread, owner);  // the run worked on its own thread
    EXPECT_EQ(recorder.threads, std::set<std::thread::id>{owner});
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], std::make_pair(LinkCheckRunResult::kDone, owner));
    EXPECT_TRUE(job.Finished());
    EXPECT_TRUE(job.Ran());
    EXPECT_FALSE(job.WasStopped());
    EXPECT_EQ(job.EndReason(), LinkCheckEndReason::kNormal);

    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "相互リンク点検処理開始...",
                         "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) P1",
                         "[ 掲載 ]⇒[非掲載] テキスト : (08AB0003) P3",
                         "not found                   : (08AB0004) P4" + std::string(58, ' '),
                     }));
    // The first event sets the site-name label to empty text.
    EXPECT_EQ(recorder.events.front(), "label 1 ");
    EXPECT_EQ(recorder.events.back(), "title Kestrel");
    ASSERT_EQ(recorder.results.size(), 3u);
    EXPECT_EQ(recorder.results[0].partner.entryId, "08AB0001");
    EXPECT_EQ(recorder.results[0].outcome, CheckOutcome::kListed);
    EXPECT_EQ(recorder.results[1].stateAfter, kLinkStateNotListed);
    EXPECT_EQ(recorder.results[2].httpStatus, 404);
    EXPECT_EQ(recorder.results[2].readCode, kReadStatus4xx);
    EXPECT_EQ(Record(1).LinkState, kLinkStateListed);
    EXPECT_EQ(Record(1).CompleteDate, "2024/05/06");
    EXPECT_EQ(Record(3).LinkState, kLinkStateNotListed);
    EXPECT_EQ(Record(4).LinkState, kLinkStateNew);
    // Checks the list's cell as well as the record, so the displayed state follows the change.
    EXPECT_EQ(DecodeNumberCell(
                  kColLinkState,
                  PartnerCell(document.Store(), document.Order().IndexOfRow(document.Store(), 1),
                              kColLinkState)),
              kLinkStateListed);
    // The window's policy: the run does not even mark the document. It is
    // one step of the undo history, so the document differs from its file
    // until undone.
    EXPECT_TRUE(job.RecordsChanged());
    EXPECT_FALSE(job.ShouldSave());
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.HasUnsavedChanges());
    // The whole run is one undo step of kind `kLinkCheck`; undoing it restores P1's state and date
    // and P3's state in a single call.
    ASSERT_EQ(document.History().UndoName(), (UndoStepName{UndoStepKind::kLinkCheck, 0}));
    ASSERT_TRUE(document.Undo());
    // The display order is rebuilt before reading by row again, so `Record` maps rows as it did
    // before the undo.
    DisplayPartners(document.Store(), document.Order(), std::nullopt);
    EXPECT_EQ(Record(1).LinkState, kLinkStateNew);
    EXPECT_EQ(Record(1).CompleteDate, "");
    EXPECT_EQ(Record(3).LinkState, kLinkStateListed);
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(document.HasUnsavedChanges());
}

TEST_F(LinkCheckJobTest, TheOwningThreadIsFreeWhileAPageIsAwaited) {
    // P2's page is delayed 400 ms, leaving a window in which P1 is done and P2 is pending.
    std::vector<Partner> partners = Partners(2);
    Serve("/p2.html", kLink, 400ms);
    SetPartners(partners);
    LinkCheckJob job(document, net, log, Options());
    // The owning thread was free (idle) with the first partner applied while
    // the second page was still awaited.
    bool idleWhileWaiting = false;
    // The callback passed to `RunHere` runs while the owning thread waits. It sets the flag only
    // when the log holds the opening line plus P1's line, P2's page has been requested once, and
    // P2's record is still unchanged.
    EXPECT_EQ(job.RunHere([&] {
        if (log.LineCount() == 2 && server.RequestCount("/p2.html") == 1 &&
            Record(2).LinkState == kLinkStateNew)
            idleWhileWaiting = true;
    }),
              LinkCheckRunResult::kDone);
    EXPECT_TRUE(idleWhileWaiting);
    // After the run the log holds three lines: the opening line and one line each for P1 and P2.
    EXPECT_EQ(log.LineCount(), 3u);
}

TEST_F(LinkCheckJobTest, AStopFromTheOwningThreadFinishesThePartnerBeingChecked) {
    std::vector<Partner> partners = Partners(5);
    Serve("/p2.html", kLink, 150ms);
    SetPartners(partners);
    LinkCheckJob job(document, net, log, Options());
    Recorder recorder;
    // The stop button, pressed while the second partner's page is awaited.
    recorder.onName = [&job](const std::string& name) {
        // The stop arrives while P2's delayed page is awaited; P2 still completes and is logged,
        // then the stop line follows and P3 is never requested.
        if (name == "P2") job.RequestStop();
    };
    job.SetObserver(&recorder);
    EXPECT_EQ(job.RunHere(), LinkCheckRunResult::kDone);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "相互リンク点検処理開始...",
                         "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) P1",
                         "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0002) P2",
                         "途中終了しました",
                     }));
    EXPECT_TRUE(job.WasStopped());
    EXPECT_EQ(job.EndReason(), LinkCheckEndReason::kStopped);
    EXPECT_EQ(server.RequestCount("/p3.html"), 0);
    EXPECT_EQ(Record(3).LinkState, kLinkStateNew);
}

TEST_F(LinkCheckJobTest, AStopFromAnotherThreadWithManyJobsAppliesNothingOfTheWaitingPartner) {
    std::vector<Partner> partners = Partners(6);
    // Atomic because the server's handler thread reads it while this thread sets and clears it.
    std::atomic<LinkCheckJob*> running{nullptr};
    server.Route("/p3.html", [&](const httplib::Request&, httplib::Response& res) {
        // Requests the stop from the server's thread when P3's page is asked for, then holds the
        // answer so P3 is still waiting when the stop lands.
        if (LinkCheckJob* job = running.load()) job->RequestStop();
        server.SleepUnlessStopping(3s);
        res.set_content(S(kLink), "text/html; charset=Shift_JIS");
    });
    SetPartners(partners);
    // With up to eight jobs, several pages may be in flight at once; even so, P3's result must not
    // be applied after the stop.
    LinkCheckJob job(document, net, log, Options(8));
    running = &job;
    EXPECT_EQ(job.RunHere(), LinkCheckRunResult::kDone);
    running = nullptr;
    EXPECT_TRUE(job.WasStopped());
    const std::vector<std::string> lines = Log();
    // At least the opening line and the stop line.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "途中終了しました");
    // Opening line, at most P1 and P2, and the stop line: four lines at most.
    EXPECT_LE(lines.size(), 4u);  // at most P1 and P2
    EXPECT_EQ(Record(3).LinkState, kLinkStateNew);
}

TEST_F(LinkCheckJobTest, TheHistoryRecordsTheResultsAndTheSavePolicyLooksAtTheChanges) {
    // Giving the document a path gives the history store a place beside it; `Open` below reads it
    // from that path.
    document.SetPath(dir / "links.vaz");
    std::vector<Partner> partners = Partners(3);
    Serve("/p3.html", "<p>gone</p>");
    partners[2].state = kLinkStateNotListed;
    SetPartners(partners);
    LinkCheckJobOptions options = Options();
    // With `kWhenChanged`, `ShouldSave` follows `RecordsChanged`: true for the first run, which
    // moves P1 and P2 to listed and gives them a completion date, and false for the repeat.
    options.save = LinkCheckSave::kWhenChanged;
    {
        LinkCheckJob job(document, net, log, options);
        ASSERT_EQ(job.RunHere(), LinkCheckRunResult::kDone);
        EXPECT_EQ(job.History().OpenNotice(), "");
        EXPECT_EQ(job.History().EndNotice(), "");
        EXPECT_TRUE(job.History().Recording());
        EXPECT_TRUE(job.RecordsChanged());
        EXPECT_TRUE(job.ShouldSave());
    }
    {
        // Again: the partners keep their states and dates, nothing to save.
        LinkCheckJob job(document, net, log, options);
        ASSERT_EQ(job.RunHere(), LinkCheckRunResult::kDone);
        EXPECT_FALSE(job.RecordsChanged());
        EXPECT_FALSE(job.ShouldSave());
    }
    std::unique_ptr<CheckHistoryStore> store;
    ASSERT_EQ(CheckHistoryStore::Open(document.Path(), CheckHistoryStore::Mode::kRead, store),
              HistoryOpenResult::kOk);
    const std::vector<HistoryRun> runs = store->Runs();
    // One history row per run; in each, three partners were checked and two pages had the link,
    // since P3's page lacks it.
    ASSERT_EQ(runs.size(), 2u);
    for (const HistoryRun& run : runs) {
        EXPECT_EQ(run.checked, 3);
        EXPECT_EQ(run.found, 2);
        EXPECT_EQ(run.endReason, static_cast<int>(LinkCheckEndReason::kNormal));
    }
    const std::vector<HistoryEntryCheck> checks = store->ChecksOfEntry("08AB0003");
    ASSERT_EQ(checks.size(), 2u);
    // The entry's first check stores its state after the check: P3 started not listed and stays
    // so. Its page was read successfully with status 200, but no link was found.
    EXPECT_EQ(checks[0].check.state, kLinkStateNotListed);
    EXPECT_EQ(checks[0].check.readCode, kReadSuccess);
    EXPECT_EQ(checks[0].check.httpStatus, 200);
    EXPECT_FALSE(checks[0].check.found);
    // The stored link URL is the href the page carried, from `kLink`.
    EXPECT_EQ(store->ChecksOfEntry("08AB0001")[0].check.linkUrl, "http://neko.example.jp/");

    // Without a history: no file is written for the document.
    document.SetPath(dir / "other.vaz");
    // With history turned off, the run still completes but no history file appears beside the
    // document.
    options.recordHistory = false;
    LinkCheckJob job(document, net, log, options);
    ASSERT_EQ(job.RunHere(), LinkCheckRunResult::kDone);
    EXPECT_FALSE(job.History().Recording());
    EXPECT_FALSE(fs::exists(dir / "other.history.sqlite3"));
}

TEST_F(LinkCheckJobTest, AFailedPreconditionLeavesTheLogTheDocumentAndTheHistoryAlone) {
    document.SetPath(dir / "links.vaz");
    SetPartners(Partners(2));
    log.Append("previous run");
    // The network test fails, so the run stops at its precondition: no pages are fetched and no
    // observer events are sent.
    probe->reachable = false;
    LinkCheckJobOptions options = Options();
    options.save = LinkCheckSave::kWhenChanged;
    LinkCheckJob job(document, net, log, options);
    Recorder recorder;
    job.SetObserver(&recorder);
    std::vector<LinkCheckRunResult> finished;
    job.SetFinishedHandler([&finished](LinkCheckRunResult r) { finished.push_back(r); });
    EXPECT_EQ(job.RunHere(), LinkCheckRunResult::kNoNetwork);
    // The finished handler is still called exactly once, with the failure result, so a caller
    // waiting on it is released.
    EXPECT_EQ(finished, std::vector<LinkCheckRunResult>{LinkCheckRunResult::kNoNetwork});
    EXPECT_FALSE(job.Ran());
    EXPECT_FALSE(job.ShouldSave());
    // The log is not cleared when the precondition fails; only a run that starts replaces it.
    EXPECT_EQ(Log(), std::vector<std::string>{"previous run"});
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(server.RequestCount("/p1.html"), 0);
    std::unique_ptr<CheckHistoryStore> store;
    ASSERT_EQ(CheckHistoryStore::Open(document.Path(), CheckHistoryStore::Mode::kRead, store),
              HistoryOpenResult::kOk);
    EXPECT_TRUE(store->Runs().empty());  // the run's row went again
}

// The checks are ordered: no rows is reported before a bad URL, and neither starts the job or
// opens the history.
TEST_F(LinkCheckJobTest, TheCommandsOwnTestsComeFirst) {
    {
        LinkCheckJob job(document, net, log, Options());
        EXPECT_EQ(job.Precondition(), LinkCheckCommandCheck::kNoRows);
    }
    // A single partner whose URL has no host: there are rows, but nothing the job could fetch.
    SetPartners({{.name = "A", .url = "http://", .linkUrl = "http://"}});
    LinkCheckJob job(document, net, log, Options());
    EXPECT_EQ(job.Precondition(), LinkCheckCommandCheck::kNoUrl);
    EXPECT_FALSE(job.Started());
    EXPECT_EQ(job.History().OpenNotice(), "");
}

TEST_F(LinkCheckJobTest, AJobDestroyedWhileItRunsStopsItsWorkerAndDropsTheRest) {
    std::vector<Partner> partners = Partners(3);
    // P1's page is delayed so the job is still waiting on it when the scope below ends.
    Serve("/p1.html", kLink, 300ms);
    SetPartners(partners);
    JobMailbox mailbox;
    {
        LinkCheckJob job(document, net, log, Options());
        // `Start` returns at once; the worker's steps arrive as tasks posted to `mailbox`, which
        // this thread must run.
        job.Start(mailbox);
        EXPECT_TRUE(job.Running());
        // Runs posted tasks only until the opening line is logged, so the job is destroyed with P1
        // still pending.
        mailbox.RunUntil([this] { return log.LineCount() > 0; });
    }                                     // joins the worker, which finishes the first partner
    // Steps posted before the destructor still run here, but since the job is gone they apply
    // nothing: the log keeps only the opening line, P1 stays new, and P2 is never requested.
    EXPECT_GT(mailbox.RunPending(), 0u);  // its last steps, now for nobody
    EXPECT_EQ(Log(), std::vector<std::string>{"相互リンク点検処理開始..."});
    EXPECT_EQ(Record(1).LinkState, kLinkStateNew);
    EXPECT_EQ(server.RequestCount("/p2.html"), 0);
}

TEST(JobMailboxTest, TasksFromAnotherThreadRunHereInTheirOrder) {
    JobMailbox mailbox;
    std::vector<int> seen;
    // Posts 200 tasks from a second thread while this thread is running the mailbox, so tasks
    // arrive concurrently.
    std::thread poster([&mailbox, &seen] {
        for (int i = 0; i < 200; ++i) mailbox.Post([&seen, i] { seen.push_back(i); });
    });
    int idle = 0;
    // Runs tasks until all 200 have run, calling the idle counter when waiting; the 1 ms argument
    // bounds each wait.
    mailbox.RunUntil([&seen] { return seen.size() == 200; }, [&idle] { ++idle; }, 1ms);
    poster.join();
    ASSERT_EQ(seen.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    // Nothing is left queued once the predicate is met and the poster has joined.
    EXPECT_EQ(mailbox.RunPending(), 0u);
}

}  // namespace
}  // namespace kestrel
