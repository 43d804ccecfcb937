#pragma once
// The link-check job: the whole workflow of one mutual-link check of a
// document, as the window, kestrel-cli and a scheduled check use it. The
// command's own tests, the check history of the run, the run on a worker
// thread, the stop, and whether the document should be saved afterwards.
//
//     LinkCheckJob job(document, internet, log, {.mode = mode, .jobs = 16});
//     switch (job.Precondition()) { ... }      // no partner, no URL: stop here
//     job.SetObserver(&progressWindow);         // labels, bar, title
//     job.AddPartnerListener(&someone);         // every PartnerCheckResult
//     job.SetFinishedHandler([](LinkCheckRunResult r) { ... });
//     job.Start(poster);                        // returns at once
//     ... the stop button: job.RequestStop() ...
//     // finished: job.Result(), job.EndReason(), job.History() notices,
//     // job.ShouldSave()
//
// Threads: Start reads the partners of the range from the list (the plan)
// and opens the history on the calling thread, the owning thread, then the
// checks run on a worker thread that touches only the plan, the Internet
// object and the engine. Every step of the run comes back to the owning
// thread through the poster (core/jobs/job_poster.h): the progress to the
// observer, each result applied to its partner's record, appended to
// the log and handed to the history and the listeners, and at last the end,
// after which the worker is joined and the finished handler runs. The
// document, the log, the observer and the listeners are thus only ever used
// on the owning thread; the Internet object belongs to the worker until the
// job finished.

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/check/check_date.h"
#include "core/check/link_check_run.h"
#include "core/check/result_log.h"
#include "core/history/check_history_session.h"
#include "core/jobs/job_poster.h"
#include "core/net/internet.h"

namespace kestrel {

class VadodedizList;

// What becomes of the records the run changed.
enum class LinkCheckSave {
    kLeaveToUser,  // the window: the document is not even marked as modified
    kWhenChanged,  // kestrel-cli: saved when a record changed
};

struct LinkCheckJobOptions {
    LinkCheckMode mode = LinkCheckMode::kAllRows;
    int jobs = LinkCheckRun::kDefaultJobs;  // pages fetched at once
    CheckRetries retries;                   // none; the front ends pass the defaults
    bool recordHistory = true;              // the check history beside the document
    LinkCheckSave save = LinkCheckSave::kLeaveToUser;
    DateClock clock;  // today's date for CompleteDate (default: the system clock)
    // The second look at pages built by scripts; nullptr: off. It must
    // outlive the job.
    PageRenderer* renderer = nullptr;
};

class LinkCheckJob final {
public:
    // document, internet and log must outlive the job.
    LinkCheckJob(VadodedizList& document, Internet& internet, ResultLog& log,
                 LinkCheckJobOptions options);
    // A running job is stopped and its worker joined; what it had not
    // reported yet is dropped.
    ~LinkCheckJob();
    LinkCheckJob(const LinkCheckJob&) = delete;
    LinkCheckJob& operator=(const LinkCheckJob&) = delete;

    // The command's own tests (no partner; one partner without a URL); nothing is opened.
    LinkCheckCommandCheck Precondition() const;

    // On the owning thread, set before Start.
    void SetObserver(LinkCheckObserver* observer) { m_run.SetObserver(observer); }
    void AddPartnerListener(PartnerCheckListener* listener) { m_run.AddPartnerListener(listener); }
    void SetFinishedHandler(std::function<void(LinkCheckRunResult)> handler) {
        m_finished = std::move(handler);
    }

    // Opens the history (its notice is then known), begins its run, reads
    // the plan and starts the worker. poster must outlive the run.
    void Start(JobPoster& poster);
    // Start with a mailbox of the calling thread, worked off until the job
    // finished; idle runs every few milliseconds while the run waits (a
    // command-line tool looks at its Ctrl+C there). The result of the run.
    LinkCheckRunResult RunHere(const std::function<void()>& idle = {});

    // Any thread: the stop button (noticed before the next partner).
    void RequestStop() { m_run.RequestStop(); }

    bool Started() const { return m_started; }
    bool Running() const { return m_started && !m_done; }
    bool Finished() const { return m_done; }

    // After the job finished.
    LinkCheckRunResult Result() const { return m_run.LastResult(); }
    bool Ran() const { return m_done && Result() == LinkCheckRunResult::kDone; }
    LinkCheckEndReason EndReason() const { return m_run.EndReason(); }
    bool WasStopped() const { return m_run.WasStopped(); }
    // The history's notices (open: after Start; end: after the finish).
    const CheckHistorySession& History() const { return *m_history; }
    // A record got another state, kind or completion date.
    bool RecordsChanged() const { return m_changes.changed; }
    // The save policy's answer: the run took place, changed a record and
    // the policy is kWhenChanged.
    bool ShouldSave() const;

    LinkCheckRun& Run() { return m_run; }
    const LinkCheckJobOptions& Options() const { return m_options; }

private:
    class Forwarder;
    // Notes whether an applied result changed its record.
    struct ChangeTracker final : PartnerCheckListener {
        void OnPartnerChecked(const PartnerCheckResult& result) override {
            changed = changed || result.ChangesRecord();
        }
        bool changed = false;
    };

    // The owning thread's side of the last step.
    void Finish(LinkCheckRunResult result, bool stopped);

    VadodedizList& m_document;
    LinkCheckJobOptions m_options;
    LinkCheckRun m_run;
    std::unique_ptr<CheckHistorySession> m_history;
    ChangeTracker m_changes;
    std::function<void(LinkCheckRunResult)> m_finished;
    LinkCheckPlan m_plan;
    std::unique_ptr<Forwarder> m_forwarder;
    std::thread m_worker;
    // Tasks still queued for a job that is gone find this expired.
    std::shared_ptr<LinkCheckJob*> m_alive;
    bool m_started = false;
    bool m_done = false;
};

}  // namespace kestrel
