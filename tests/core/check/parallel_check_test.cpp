// Link-check runs that fetch many pages at once: the same log and records as
// a run with one job, at most two requests to one host, a stop that keeps the
// one-job prefix, and a stalled host that holds back nobody else.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/check/check_texts.h"
#include "core/check/link_check_run.h"
#include "core/support/link_check_fixture.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using test::CheckFixture;
using test::LocalHttpServer;
using test::Partner;
using test::S;

// Host names h0.test to h5.test, each led to the one local server by Limits.
constexpr int kHosts = 6;
// An anchor whose text is the site name. kLinkBoth adds banner 1 inside the same anchor, which
// gives the inline frame partner the IF-両方 kind.
const std::string kLink = "<a href='http://neko.example.jp/'>猫の森</a>";
const std::string kLinkBoth =
    "<a href='http://neko.example.jp/'>猫の森<img src='http://neko.example.jp/bn1.gif'></a>";

// Everything the progress window is told, in order.
class RecordingObserver final : public LinkCheckObserver {
public:
    void OnProgressRange(int maximum) override {
        // Every call is kept as a string, so the progress of two runs can be compared with one
        // EXPECT_EQ.
        events.push_back("max " + std::to_string(maximum));
    }
    void OnProgressPosition(int position) override {
        events.push_back("pos " + std::to_string(position));
    }
    void OnLabel(ProgressLabel label, std::string_view text) override {
        events.push_back("label " + std::to_string(static_cast<int>(label)) + " " +
                         std::string(text));
    }
    void OnTitle(std::string_view title) override {
        events.push_back("title " + std::string(title));
    }
    bool IsMinimised() override { return true; }

    std::vector<std::string> events;
};

// What the server saw: the order of request starts and ends, and the most
// requests to one host at once.
class Recorder final {
public:
    // Handlers run on several server threads at once, so the per-host count and the peak over all
    // hosts are changed under the lock.
    void Start(const std::string& host, const std::string& path) {
        std::lock_guard lock(m_mutex);
        const int now = ++m_current[host];
        m_most = std::max(m_most, now);
        m_events.push_back("start " + path);
    }
    void End(const std::string& host, const std::string& path) {
        std::lock_guard lock(m_mutex);
        // Starts and ends are logged in the order the server saw them, so overlap shows as a start
        // between another start and its end.
        --m_current[host];
        m_events.push_back("end " + path);
    }
    int MostToOneHost() const {
        std::lock_guard lock(m_mutex);
        return m_most;
    }
    std::vector<std::string> Events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    // Resets the counts and the peak between runs, so MostToOneHost covers one run only.
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_events.clear();
        m_current.clear();
        m_most = 0;
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    std::map<std::string, int> m_current;
    std::vector<std::string> m_events;
    int m_most = 0;
};

std::string HostName(int i) {
    return "h" + std::to_string(i) + ".test";
}

class ParallelCheckTest : public ::testing::Test {
protected:
    ParallelCheckTest() : server(LocalHttpServer::Scheme::kHttp, "127.0.0.1", 32) {}

    // Short limits, and every test host name leading to the local server.
    FetchLimits Limits() const {
        FetchLimits limits = test::ShortCheckLimits();
        for (int i = 0; i < kHosts; ++i)
            limits.resolve.push_back(HostName(i) + ":" + std::to_string(server.Port()) +
                                     ":127.0.0.1");
        return limits;
    }
    std::string Url(int host, const std::string& path) const {
        return "http://" + HostName(host) + ":" + std::to_string(server.Port()) + path;
    }

    // A Shift_JIS page answered after delay.
    void Serve(const std::string& path, const std::string& utf8Body,
               std::chrono::milliseconds delay = 20ms, int status = 200,
               const std::string& charset = "Shift_JIS") {
        server.Route(path,
                     [this, path, body = S("<html><body>" + utf8Body + "</body></html>"), delay,
                      status, charset](const httplib::Request& req, httplib::Response& res) {
                         const std::string host = req.get_header_value("Host");
                         recorder.Start(host, path);
                         // The delay holds each request open long enough for concurrent requests
                         // to overlap, so the per-host peak can be observed.
                         server.SleepUnlessStopping(delay);
                         res.status = status;
                         res.set_content(body, "text/html; charset=" + charset);
                         recorder.End(host, path);
                     });
    }

    // Runs the partners in a fresh fixture with jobs; the log in UTF-8 and
    // the records in grid order.
    struct Outcome {
        std::vector<std::string> log;
        std::vector<VadodedizDataSet> records;
        bool stopped = false;
        std::vector<std::string> progress;  // what the progress window was told
    };
    Outcome Run(const std::vector<Partner>& partners, int jobs,
                LinkCheckMode mode = LinkCheckMode::kAllRows, int stopAtRequest = 0) {
        // A fresh fixture each time, so every run starts from the partner list and not from an
        // earlier run's writes.
        CheckFixture f(Limits());
        f.SetPartners(partners);
        f.Order.Selection.StartRow = 3;
        // With the 27-partner mixed list, rows 3 to 25 are selected (23 rows). kSelectedRows
        // checks only these.
        f.Order.Selection.EndRow = static_cast<int>(partners.size()) - 2;
        LinkCheckRun run(f.Store, f.Order, f.Site, f.Net, f.Log);
        // A fixed clock gives every run the same complete dates.
        run.SetClock([] { return test::LocalNoon(2024, 5, 6); });
        run.SetJobs(jobs);
        RecordingObserver observer;
        run.SetObserver(&observer);
        // Set only when a stop is wanted. The /s7 handler reads it from a server thread to press
        // stop mid-run.
        m_stopRun = stopAtRequest > 0 ? &run : nullptr;
        run.ResetStop();
        // A stopped run still returns kDone.
        EXPECT_EQ(run.Engine_MutualLinkCheck(mode), LinkCheckRunResult::kDone);
        // The end line is appended by the test, and the line counts below include it.
        f.Log.Append(CheckTexts().RunEnd);
        m_stopRun = nullptr;
        Outcome out;
        out.log = f.Utf8Log();
        // Records are read back by grid row, 1 to n.
        for (int row = 1; row <= static_cast<int>(partners.size()); ++row)
            out.records.push_back(f.Record(row));
        out.stopped = run.WasStopped();
        out.progress = observer.events;
        return out;
    }

    // A mixed list over six host names: found, not found, skipped rows, a
    // frameset, an inline frame, a time-out, a refused connection, an
    // unknown charset, an empty page, no link back, and many plain partners.
    std::vector<Partner> MixedList() {
        Serve("/found.html", kLink);
        Serve("/missing.html", "gone", 20ms, 404);
        Serve("/frames.html", "<frameset><frame src='f1.html'><frame src='f2.html'></frameset>");
        Serve("/f1.html", "no link here");
        Serve("/f2.html", kLink);
        Serve("/if.html", "<iframe name=x src='ifr.html'></iframe>");
        Serve("/ifr.html", kLinkBoth);
        // Stall sends the start of a page and holds the connection, which the short limits turn
        // into a time-out.
        server.Stall("/stall.html", "<html>", 2s);
        Serve("/western.html", kLink, 20ms, 200, "windows-1252");
        server.Route("/empty.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/html; charset=Shift_JIS");
        });
        Serve("/nolink.html", "<a href='http://inu.example.jp/'>犬</a>");
        std::vector<Partner> list = {
            {.name = "見つかる", .url = Url(0, "/found.html")},
            {.name = "ない", .url = Url(1, "/missing.html"), .state = kLinkStateListed},
            {.name = "点検しない", .url = Url(2, "/found.html"), .checkEnable = 0},
            {.name = "URLなし", .url = "http://"},
            {.name = "フレーム", .url = Url(3, "/frames.html")},
            {.name = "インライン", .url = Url(4, "/if.html"), .kind = -1},
            {.name = "止まる", .url = Url(5, "/stall.html")},
            {.name = "拒否",
             .url = "http://127.0.0.1:" + std::to_string(test::UnusedLocalPort()) + "/"},
            {.name = "西欧", .url = Url(0, "/western.html")},
            {.name = "空", .url = Url(1, "/empty.html")},
            {.name = "リンクなし", .url = Url(2, "/nolink.html"), .state = kLinkStateListed},
        };
        // 16 plain partners spread over hosts 0 to 2, so several rows share each host and the
        // two-per-host limit can be reached.
        for (int i = 0; i < 16; ++i) {
            const std::string path = "/p" + std::to_string(i) + ".html";
            Serve(path, kLink, 30ms);
            list.push_back({.name = "P" + std::to_string(i), .url = Url(i % 3, path)});
        }
        return list;
    }

    // Declared before the server, whose handlers use them until it stops.
    Recorder recorder;
    // Atomic because a server handler thread reads it while the test thread sets and clears it.
    std::atomic<LinkCheckRun*> m_stopRun{nullptr};
    // Declared last, so it is destroyed first and stops its handlers before the recorder and the
    // pointer go.
    LocalHttpServer server;
};

// Only the fields a check writes are compared: state, kind and complete date.
void ExpectSameRecords(const std::vector<VadodedizDataSet>& a,
                       const std::vector<VadodedizDataSet>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].LinkState, b[i].LinkState) << i;
        EXPECT_EQ(a[i].LinkKind, b[i].LinkKind) << i;
        EXPECT_EQ(a[i].CompleteDate, b[i].CompleteDate) << i;
    }
}

TEST_F(ParallelCheckTest, ManyJobsGiveTheLogAndRecordsOfOneJob) {
    const std::vector<Partner> list = MixedList();
    const Outcome one = Run(list, 1);
    // One job: request for request, one after the other.
    const std::vector<std::string> events = recorder.Events();
    // With one job, each start is followed directly by the end of the same path.
    for (std::size_t i = 0; i + 1 < events.size(); i += 2) {
        ASSERT_TRUE(events[i].starts_with("start ")) << events[i];
        EXPECT_EQ(events[i + 1], "end " + events[i].substr(6)) << i;
    }
    EXPECT_EQ(recorder.MostToOneHost(), 1);
    // 27 partners minus the 2 rows that are not checked, plus the start line and the end line,
    // gives 27.
    ASSERT_EQ(one.log.size(), 2u + list.size() - 2);  // a line per checked partner
    EXPECT_NE(std::find(one.log.begin(), one.log.end(),
                        "[ 新規 ]⇒[ 掲載 ] IF-両方    : (08AB0006) インライン"),
              one.log.end());

    // Job counts below, near and far above the twelve the hosts could take at two each.
    for (const int jobs : {2, 16, 64}) {
        SCOPED_TRACE(jobs);
        // Cleared first so the peak is this run's alone. The check after the loop sees the 64-job
        // run.
        recorder.Clear();
        const Outcome many = Run(list, jobs);
        EXPECT_EQ(many.log, one.log);
        EXPECT_EQ(many.progress, one.progress);
        ExpectSameRecords(many.records, one.records);
        EXPECT_LE(recorder.MostToOneHost(), 2);
    }
    EXPECT_EQ(recorder.MostToOneHost(), 2);  // the limit was reached, not passed

    const Outcome someOne = Run(list, 1, LinkCheckMode::kSelectedRows);
    const Outcome someMany = Run(list, 16, LinkCheckMode::kSelectedRows);
    EXPECT_EQ(someMany.log, someOne.log);
    EXPECT_EQ(someMany.progress, someOne.progress);
    ExpectSameRecords(someMany.records, someOne.records);
    // 23 selected rows minus the 2 unchecked ones, plus 2 lines, gives 23.
    EXPECT_EQ(someOne.log.size(), 2u + list.size() - 4 - 2);
}

TEST_F(ParallelCheckTest, AStopKeepsTheOneJobPrefixAndEndsEveryTransfer) {
    std::vector<Partner> list;
    // 20 partners over hosts 1 to 4. The eighth asks for a stop while it is served, and the
    // thirteenth hangs.
    for (int i = 0; i < 20; ++i) {
        const std::string path = "/s" + std::to_string(i) + ".html";
        list.push_back({.name = "S" + std::to_string(i), .url = Url(i % 4 + 1, path)});
        if (i == 7) {
            // The stop button pressed while this page is being served.
            server.Route(path, [this, path](const httplib::Request& req, httplib::Response& res) {
                recorder.Start(req.get_header_value("Host"), path);
                if (LinkCheckRun* run = m_stopRun.load()) run->RequestStop();
                res.set_content(S(kLink), "text/html; charset=Shift_JIS");
            });
        } else if (i == 12) {
            server.Stall(path, "<html>", 5s);  // still running at the stop
        } else {
            Serve(path, kLink, 40ms);
        }
    }
    const Outcome full = Run(list, 1);
    // 20 partner lines plus the start and end lines.
    ASSERT_EQ(full.log.size(), 22u);

    // 16 jobs with the stop armed.
    const Outcome stopped = Run(list, 16, LinkCheckMode::kAllRows, 1);
    EXPECT_TRUE(stopped.stopped);
    ASSERT_GE(stopped.log.size(), 3u);
    const std::size_t partners = stopped.log.size() - 3;  // start, stop and end lines
    // Later pages may be fetched in parallel, but results are applied in row order and none from
    // the stopping row on.
    EXPECT_LE(partners, 7u);                              // the eighth partner is never applied
    // Each applied line equals the one-job line at the same place, so the stopped log is a prefix
    // of the full one.
    for (std::size_t i = 0; i < partners; ++i) EXPECT_EQ(stopped.log[i + 1], full.log[i + 1]);
    EXPECT_EQ(stopped.log[partners + 1], "途中終了しました");
    for (std::size_t i = 0; i < stopped.records.size(); ++i) {
        // Rows applied before the stop read Listed. The rest keep the New state they started with.
        EXPECT_EQ(stopped.records[i].LinkState, i < partners ? kLinkStateListed : kLinkStateNew)
            << i;
    }
    // The run did not wait for the stalled page (it would end after 5 s).
    const std::vector<std::string> events = recorder.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "end /s12.html"), 0);
}

TEST_F(ParallelCheckTest, AStalledHostHoldsBackNobodyElse) {
    std::vector<Partner> list;
    // The first call writes the 6 bytes of "<html>". The next call holds for 3 s before ending the
    // page, so the stall is only recorded as ended after that hold.
    server.Route("/stall.html", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string host = req.get_header_value("Host");
        recorder.Start(host, "/stall.html");
        res.set_chunked_content_provider("text/html",
                                         [this, host](std::size_t offset, httplib::DataSink& sink) {
                                             if (offset == 0) return sink.write("<html>", 6);
                                             server.SleepUnlessStopping(3s);
                                             recorder.End(host, "/stall.html");
                                             sink.done();
                                             return true;
                                         });
    });
    // The stalled partner is first and alone on host 0. The others use hosts 1 to 5, so none
    // shares its host.
    list.push_back({.name = "止まる", .url = Url(0, "/stall.html")});
    for (int i = 1; i < 12; ++i) {
        const std::string path = "/q" + std::to_string(i) + ".html";
        Serve(path, kLink, 30ms);
        list.push_back({.name = "Q" + std::to_string(i), .url = Url(i % 5 + 1, path)});
    }
    const Outcome out = Run(list, 16);
    ASSERT_EQ(out.log.size(), 2u + list.size());
    // The stalled partner's line is first and reads TimeOut.
    EXPECT_TRUE(out.log[1].starts_with("TimeOut")) << out.log[1];
    // Every other page was served while the stalled one still hung.
    const std::vector<std::string> events = recorder.Events();
    // If the stall has not been recorded as ended, stallEnd is events.end(), and every found end
    // still lies before it.
    const auto stallEnd = std::find(events.begin(), events.end(), "end /stall.html");
    for (int i = 1; i < 12; ++i) {
        const auto end =
            std::find(events.begin(), events.end(), "end /q" + std::to_string(i) + ".html");
        ASSERT_NE(end, events.end()) << i;
        EXPECT_LT(end, stallEnd) << i;
    }
}

}  // namespace
}  // namespace kestrel
