#pragma once
// A link-check run: the check of every partner row of the grid
// (LinkCheckMode::kAllRows) or of the selected rows (kSelectedRows), one after the other, on the calling
// (user-interface) thread. The progress window, or the command-line tool,
// connects through a LinkCheckObserver and the result log's listener.
//
//     LinkCheckRun run(rows, userSite, internet, log);
//     run.SetObserver(&window);              // progress, labels, title
//     run.SetEventPump(pump);                // lets pending events run
//     switch (LinkCheckCommandPrecondition(rows)) { ... }   // the command's own tests
//     run.ResetStop();
//     const LinkCheckRunResult r = run.Engine_MutualLinkCheck(mode);
//     if (r != LinkCheckRunResult::kDone) show LinkCheckRunWarning(r);
//     ... run.EndReason() ... ; log.Append(CheckTexts().RunEnd); run.ResetStop();
//
// The stop button calls RequestStop; the run notices it before the next
// partner. With one job a partner being checked is always finished; with more
// (SetJobs) a partner still waiting for a page gets no result, every transfer
// ends at once, and the log and records equal a one-job run stopped before
// that partner. The run does not mark
// the document as changed: the states it writes into the records reach the
// file when the document is saved.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/check/check_date.h"
#include "core/check/partner_check_listener.h"
#include "core/check/result_log.h"
#include "core/list/grid_rows.h"
#include "core/net/internet.h"
#include "core/settings/user_site.h"
#include "core/util/events.h"

namespace kestrel {

// The rows a run checks.
enum class LinkCheckMode : int {
    kAllRows = 0,       // every partner row the grid shows
    kSelectedRows = 1,  // the grid's selected row range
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

// What the progress window shows. All texts are Shift_JIS.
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
    kNoRows = 0,  // the grid shows no partner: do nothing
    kNoUrl = 1,   // one partner whose two URLs are 7 bytes or shorter:
                  // "リストにURLがありません！"
    kProceed = 2,
};
LinkCheckCommandCheck LinkCheckCommandPrecondition(const VadodedizGridRows& rows);

class LinkCheckRun final {
public:
    LinkCheckRun(VadodedizGridRows& rows, const UserSite& site, Internet& internet, ResultLog& log);
    LinkCheckRun(const LinkCheckRun&) = delete;
    LinkCheckRun& operator=(const LinkCheckRun&) = delete;

    void SetObserver(LinkCheckObserver* observer) { m_observer = observer; }
    // Runs around every partner, inside the lexer and while a download waits
    // (the run hands it to the Internet object).
    void SetEventPump(EventPump pump) { m_pump = std::move(pump); }
    void SetClock(DateClock clock) { m_clock = std::move(clock); }
    // Handed to the engine: told of every page and partner (optional).
    void SetPartnerListener(PartnerCheckListener* listener) { m_listener = listener; }
    // Pages fetched at once, 1 to ParallelFetch::kMaxJobs (clamped). With 1
    // the run fetches one page after the other; with more, the pages of the
    // partners ahead are fetched while earlier partners are decided, and
    // every result is still applied in grid order, so the log and the
    // records do not depend on the number (core/net/parallel_fetch.h).
    void SetJobs(int jobs);
    int Jobs() const { return m_jobs; }

    // The stop button: stop request set, end reason 2. Only lock-free atomics
    // are touched, so a signal handler may call it.
    void RequestStop();
    // Before and after a run: stop request cleared, end reason 0.
    void ResetStop();
    bool StopRequested() const { return m_stopRequest.load(); }
    LinkCheckEndReason EndReason() const { return m_endReason.load(); }
    // True when the last run left its loop because of the stop request.
    bool WasStopped() const { return m_stopped; }

    LinkCheckRunResult Engine_MutualLinkCheck(LinkCheckMode mode);
    // The title while running: "点検=" + percent + "%" when minimised, else
    // the product name.
    void Engine_DisplayTaskBarTitleAboutLinkCheck(std::string_view percentText);

    // The default number of pages fetched at once.
    static constexpr int kDefaultJobs = 16;

private:
    struct Prefetch;
    void Label(ProgressLabel label, std::string_view text);

    VadodedizGridRows& m_rows;
    const UserSite& m_site;
    Internet& m_net;
    ResultLog& m_log;
    LinkCheckObserver* m_observer = nullptr;
    EventPump m_pump;
    DateClock m_clock;
    PartnerCheckListener* m_listener = nullptr;
    std::atomic<bool> m_stopRequest{false};
    std::atomic<LinkCheckEndReason> m_endReason{LinkCheckEndReason::kNormal};
    bool m_stopped = false;
    int m_jobs = 1;
    static_assert(std::atomic<bool>::is_always_lock_free &&
                  std::atomic<LinkCheckEndReason>::is_always_lock_free);
};

}  // namespace kestrel
