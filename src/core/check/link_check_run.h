#pragma once
// A link-check run: the check of every partner the list shows
// (LinkCheckMode::kAllRows) or of the selected rows (kSelectedRows), one
// after the other, in three parts:
//
//   Plan   (the thread that owns the document) reads the partners of the
//          range from the display order into a LinkCheckPlan;
//   Work   (any one thread, the job's worker) checks them with the engine
//          and the Internet object and tells every step, in order, to
//          LinkCheckRunEvents; it reads nothing of the document;
//   the events (the owning thread again; LinkCheckRun implements them)
//          apply each PartnerCheckResult to its partner (by id),
//          append its lines to the result log, tell the partner listeners
//          (the check history) and show the progress through a
//          LinkCheckObserver.
//
// LinkCheckJob (core/jobs/link_check_job.h) runs Work on a worker thread and
// hands its events to the owning thread; Engine_MutualLinkCheck does all
// three on the calling thread (tests and benchmarks):
//
//     LinkCheckRun run(store, order, userSite, internet, log);
//     run.SetObserver(&observer);            // progress, labels, title
//     run.ResetStop();
//     const LinkCheckRunResult r = run.Engine_MutualLinkCheck(mode);
//     if (r != LinkCheckRunResult::kDone) show LinkCheckRunWarning(r);
//     ... run.EndReason() ... ; log.Append(CheckTexts().RunEnd); run.ResetStop();
//
// The stop button calls RequestStop; the run notices it before the next
// partner. With one job a partner being checked is always finished; with more
// (SetJobs) a partner still waiting for a page gets no result, every transfer
// ends at once, and the log and records equal a one-job run stopped before
// that partner. The run does not mark the document as changed: the states it
// writes into the records reach the file when the document is saved. A
// result reaches its partner even when the list shows other partners
// meanwhile (the window's progress window is modal anyway).

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/check/check_date.h"
#include "core/check/check_retries.h"
#include "core/check/partner_check_listener.h"
#include "core/check/partner_check_result.h"
#include "core/check/result_log.h"
#include "core/list/display_order.h"
#include "core/net/internet.h"
#include "core/settings/user_site.h"

namespace kestrel {

// The rows a run checks.
enum class LinkCheckMode : int {
    kAllRows = 0,       // every partner row the list shows
    kSelectedRows = 1,  // the list's selected row range
};

// The labels of the progress window, by their number.
enum class ProgressLabel : int {
    kSiteName = 1,  // Label1: the partner's site name
    kUrl = 2,       // Label2: the URL being fetched
    kPercent = 3,   // Label3: "NN % 完了     "
    kCount = 4,     // Label4: "done / total"
};

// End reasons of a run.
enum class LinkCheckEndReason : int {
    kNormal = 0,
    kStopped = 2,  // stopped by the user
};

// What the progress window shows. All texts are Shift_JIS. Called on the
// thread that owns the document.
class LinkCheckObserver {
public:
    virtual ~LinkCheckObserver() = default;
    // The progress bar: minimum 0, this maximum; then the position.
    virtual void OnProgressRange(int /*maximum*/) {}
    virtual void OnProgressPosition(int /*position*/) {}
    virtual void OnLabel(ProgressLabel /*label*/, std::string_view /*text*/) {}
    // The program's title ("点検=NN%" while minimised, else "Kestrel").
    virtual void OnTitle(std::string_view /*title*/) {}
    // True when the program is minimised.
    virtual bool IsMinimised() { return false; }
};

enum class LinkCheckRunResult : int {
    kDone = 0,           // the run took place (also when it was stopped)
    kNoNetwork = 1,      // "インターネットに接続できません！"
    kNoUserSiteUrl = 2,  // "ユーザーサイトURLを設定してください！"
};

// The warning text of a failed precondition (Shift_JIS); empty for kDone.
const std::string& LinkCheckRunWarning(LinkCheckRunResult result);

// The tests the link-check commands make before a run opens its window.
enum class LinkCheckCommandCheck : int {
    kNoRows = 0,  // the list shows no partner: do nothing
    kNoUrl = 1,   // one partner whose two URLs are 7 bytes or shorter:
                  // "リストにURLがありません！"
    kProceed = 2,
};
LinkCheckCommandCheck LinkCheckCommandPrecondition(const VadodedizDataSource& store,
                                                   const DisplayOrder& order);

// The partners of one run as the list showed them when it was planned, and
// the user site they are checked for.
struct LinkCheckPlan {
    LinkCheckMode mode = LinkCheckMode::kAllRows;
    UserSite site;
    int firstRow = 1;                      // the list row of partners[0]
    std::vector<PartnerToCheck> partners;  // the rows of the range, in order
    int Total() const { return static_cast<int>(partners.size()); }
};

// Where the run stands before a partner of the range.
struct PartnerProgress {
    int done = 0;  // partners of the range before this one
    int total = 0;
    std::string siteNameLabel;  // Label1 (ProgressLabelText)
    std::string urlLabel;       // Label2
    bool checked = false;       // false: skipped (no URL, or CheckEnable off)
};

// The steps of Work, in the order they happen; each call is one step.
class LinkCheckRunEvents {
public:
    virtual ~LinkCheckRunEvents() = default;
    // The preconditions passed; total partners in the range.
    virtual void RunStarted(int total) = 0;
    // A partner of the range is next (checked or skipped).
    virtual void PartnerStarting(const PartnerProgress& progress) = 0;
    // The check of a partner is over.
    virtual void PartnerChecked(PartnerCheckResult&& result) = 0;
    // The run is over: kDone (also when stopped; stopped says so) or the
    // failed precondition. Always the last step.
    virtual void RunEnded(LinkCheckRunResult result, bool stopped) = 0;
};

class LinkCheckRun final : public LinkCheckRunEvents {
public:
    LinkCheckRun(VadodedizDataSource& store, const DisplayOrder& order, const UserSite& site,
                 Internet& internet, ResultLog& log);
    LinkCheckRun(const LinkCheckRun&) = delete;
    LinkCheckRun& operator=(const LinkCheckRun&) = delete;

    // The settings below are read by Work; they must not change while it runs.
    void SetObserver(LinkCheckObserver* observer) { m_observer = observer; }
    void SetClock(DateClock clock) { m_clock = std::move(clock); }
    // Told of every applied result (owning thread), in the order added.
    void AddPartnerListener(PartnerCheckListener* listener);
    void RemovePartnerListener(PartnerCheckListener* listener);
    // Pages fetched at once, 1 to ParallelFetch::kMaxJobs (clamped). With 1
    // the run fetches one page after the other; with more, the pages of the
    // partners ahead are fetched while earlier partners are decided, and
    // every result is still applied in grid order, so the log and the
    // records do not depend on the number (core/net/parallel_fetch.h).
    void SetJobs(int jobs);
    int Jobs() const { return m_jobs; }
    // The second look at pages built by scripts (LinkCheckEngine::SetRenderer);
    // nullptr: off. Used by Work's thread.
    void SetRenderer(PageRenderer* renderer) { m_renderer = renderer; }
    // Another fetch of a partner whose fetch failed in a way that may pass
    // (core/check/check_retries.h); none unless set. The stop also ends the
    // waits: the partners still waiting keep their failed result.
    void SetRetries(CheckRetries retries) { m_retries = retries; }
    CheckRetries Retries() const { return m_retries; }

    // The stop button: stop request set, end reason 2. Only lock-free atomics
    // are touched, so any thread (or a signal handler) may call it.
    void RequestStop();
    // Before and after a run: stop request cleared, end reason 0.
    void ResetStop();
    bool StopRequested() const { return m_stopRequest.load(); }
    LinkCheckEndReason EndReason() const { return m_endReason.load(); }
    // True when the last run left its loop because of the stop request.
    bool WasStopped() const { return m_stopped; }

    // The whole run on the calling thread: Plan, Work and the events.
    LinkCheckRunResult Engine_MutualLinkCheck(LinkCheckMode mode);

    // ---- the three parts (LinkCheckJob) ----
    // Owning thread: the partners of the range and a copy of the user site.
    LinkCheckPlan Plan(LinkCheckMode mode) const;
    // Any one thread: the checks of the plan; uses the Internet object and
    // the settings above, and nothing of the document, the log or the
    // observer. Every step goes to events.
    void Work(const LinkCheckPlan& plan, LinkCheckRunEvents& events);
    // The result of the last RunEnded.
    LinkCheckRunResult LastResult() const { return m_lastResult; }

    // LinkCheckRunEvents, on the owning thread: the log, the observer, the
    // document and the listeners.
    void RunStarted(int total) override;
    void PartnerStarting(const PartnerProgress& progress) override;
    void PartnerChecked(PartnerCheckResult&& result) override;
    void RunEnded(LinkCheckRunResult result, bool stopped) override;

    // The one place a result reaches the document: the grid row's state,
    // kind and completion date, the row written back into its record when
    // the result says so; then its lines into the log (each after
    // Engine_RestrictResultMemoLineCount) and the listeners.
    void ApplyResult(const PartnerCheckResult& result);

    // The title while running: "点検=" + percent + "%" when minimised, else
    // the product name.
    void Engine_DisplayTaskBarTitleAboutLinkCheck(std::string_view percentText);

    // The default number of pages fetched at once.
    static constexpr int kDefaultJobs = 16;

private:
    void Label(ProgressLabel label, std::string_view text);
    void WriteResultToRecord(const PartnerCheckResult& result);

    VadodedizDataSource& m_store;
    const DisplayOrder& m_order;
    const UserSite& m_site;
    Internet& m_net;
    ResultLog& m_log;
    LinkCheckObserver* m_observer = nullptr;
    DateClock m_clock;
    std::vector<PartnerCheckListener*> m_listeners;
    std::atomic<bool> m_stopRequest{false};
    std::atomic<LinkCheckEndReason> m_endReason{LinkCheckEndReason::kNormal};
    bool m_stopped = false;
    int m_total = 0;
    LinkCheckRunResult m_lastResult = LinkCheckRunResult::kDone;
    int m_jobs = 1;
    PageRenderer* m_renderer = nullptr;
    CheckRetries m_retries;
    static_assert(std::atomic<bool>::is_always_lock_free &&
                  std::atomic<LinkCheckEndReason>::is_always_lock_free);
};

}  // namespace kestrel
