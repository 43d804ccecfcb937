#include "core/jobs/link_check_job.h"

#include <utility>

#include "core/document/vadodediz_list.h"

namespace kestrel {

// The worker's side of the run's events: each step becomes a task of the
// owning thread, which hands it to the run (or finishes the job). A task
// that finds the job gone does nothing.
class LinkCheckJob::Forwarder final : public LinkCheckRunEvents {
public:
    Forwarder(JobPoster& poster, std::weak_ptr<LinkCheckJob*> job)
        : m_poster(poster), m_job(std::move(job)) {}

    void RunStarted(int total) override {
        Post([total](LinkCheckJob& job) { job.m_run.RunStarted(total); });
    }
    void PartnerStarting(const PartnerProgress& progress) override {
        Post([progress](LinkCheckJob& job) { job.m_run.PartnerStarting(progress); });
    }
    void PartnerChecked(PartnerCheckResult&& result) override {
        // Shared: the task may be copied on its way, the result is not.
        auto shared = std::make_shared<PartnerCheckResult>(std::move(result));
        Post([shared](LinkCheckJob& job) { job.m_run.PartnerChecked(std::move(*shared)); });
    }
    void RunEnded(LinkCheckRunResult result, bool stopped) override {
        Post([result, stopped](LinkCheckJob& job) { job.Finish(result, stopped); });
    }

private:
    template <typename F>
    void Post(F step) {
        m_poster.Post([job = m_job, step = std::move(step)] {
            if (const std::shared_ptr<LinkCheckJob*> alive = job.lock()) step(**alive);
        });
    }

    JobPoster& m_poster;
    std::weak_ptr<LinkCheckJob*> m_job;
};

LinkCheckJob::LinkCheckJob(VadodedizList& document, Internet& internet, ResultLog& log,
                           LinkCheckJobOptions options)
    : m_document(document),
      m_options(std::move(options)),
      m_run(document.Store(), document.Order(), document.Site(), internet, log),
      m_history(std::make_unique<CheckHistorySession>(std::filesystem::path(), false)),
      m_alive(std::make_shared<LinkCheckJob*>(this)) {
    m_run.SetJobs(m_options.jobs);
    m_run.SetRenderer(m_options.renderer);
    m_run.SetRetries(m_options.retries);
    m_run.SetClock(m_options.clock);
}

LinkCheckJob::~LinkCheckJob() {
    if (m_worker.joinable()) {
        m_run.RequestStop();
        m_worker.join();
    }
    // Abandoned while running: the history keeps what was recorded.
    if (m_started && !m_done) {
        m_history->End(true, m_run.EndReason());
        m_document.EndStep();
    }
}

LinkCheckCommandCheck LinkCheckJob::Precondition() const {
    return LinkCheckCommandPrecondition(m_document.Store(), m_document.Order());
}

void LinkCheckJob::Start(JobPoster& poster) {
    if (m_started) return;
    m_started = true;
    m_done = false;
    m_changes.changed = false;
    // Everything the run changes is one step of the undo history.
    m_document.BeginStep({UndoStepKind::kLinkCheck, 0});
    m_history = std::make_unique<CheckHistorySession>(m_document.Path(), m_options.recordHistory);
    m_run.AddPartnerListener(&m_history->Recorder());
    m_run.AddPartnerListener(&m_changes);
    m_run.ResetStop();
    m_history->Begin(m_options.mode);
    m_plan = m_run.Plan(m_options.mode);
    m_forwarder = std::make_unique<Forwarder>(poster, m_alive);
    m_worker = std::thread([this] { m_run.Work(m_plan, *m_forwarder); });
}

LinkCheckRunResult LinkCheckJob::RunHere(const std::function<void()>& idle) {
    JobMailbox mailbox;
    Start(mailbox);
    mailbox.RunUntil([this] { return m_done; }, idle);
    return Result();
}

void LinkCheckJob::Finish(LinkCheckRunResult result, bool stopped) {
    m_run.RunEnded(result, stopped);
    // The end was the worker's last step.
    if (m_worker.joinable()) m_worker.join();
    m_forwarder.reset();
    m_plan = LinkCheckPlan{};
    m_history->End(result == LinkCheckRunResult::kDone, m_run.EndReason());
    m_document.EndStep();
    m_done = true;
    if (m_finished) m_finished(result);
}

bool LinkCheckJob::ShouldSave() const {
    return Ran() && m_options.save == LinkCheckSave::kWhenChanged && RecordsChanged();
}

}  // namespace kestrel
