#include "core/check/link_check_run.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/check/check_texts.h"
#include "core/check/link_check_engine.h"
#include "core/check/result_lines.h"
#include "core/list/grid_row.h"
#include "core/text/sjis.h"
#include "core/util/function_id.h"

namespace kestrel {

const std::string& LinkCheckRunWarning(LinkCheckRunResult result) {
    static const std::string kNone;
    switch (result) {
        case LinkCheckRunResult::kNoNetwork:
            return CheckTexts().NoNetwork;
        case LinkCheckRunResult::kNoUserSiteUrl:
            return CheckTexts().NoUserSiteUrl;
        default:
            return kNone;
    }
}

LinkCheckCommandCheck LinkCheckCommandPrecondition(const VadodedizGridRows& rows) {
    const int shown = rows.ShownRecordCount();
    if (shown <= 0) return LinkCheckCommandCheck::kNoRows;
    constexpr std::size_t kNoUrlBytes = 7;  // empty or just "http://"
    if (shown == 1 && rows.Cell(kColSiteUrl, 1).size() <= kNoUrlBytes &&
        rows.Cell(kColLinkUrl, 1).size() <= kNoUrlBytes)
        return LinkCheckCommandCheck::kNoUrl;
    return LinkCheckCommandCheck::kProceed;
}

// A partner whose page the run fetches ahead.
struct LinkCheckRun::Prefetch {
    int row = 0;
    std::string url;
    ParallelFetch::Ticket ticket = 0;
};

namespace {

// True when the check of the row fetches its page (the loop does not skip
// it and the URL passes the fetch's own first test).
bool FetchesPage(const VadodedizGridRows& rows, int row, const std::string& url) {
    return !IsUrlMissing(url) && rows.NumberCell(kColCheckEnable, row) != 0 &&
           IsFetchableUrl(url);
}

}  // namespace

void LinkCheckRun::SetJobs(int jobs) {
    m_jobs = std::clamp(jobs, 1, ParallelFetch::kMaxJobs);
}

LinkCheckRun::LinkCheckRun(VadodedizGridRows& rows, const UserSite& site, Internet& internet,
                           ResultLog& log)
    : m_rows(rows), m_site(site), m_net(internet), m_log(log) {}

void LinkCheckRun::RequestStop() {
    m_stopRequest.store(true);
    m_endReason.store(LinkCheckEndReason::kStopped);
}

void LinkCheckRun::ResetStop() {
    m_stopRequest.store(false);
    m_endReason.store(LinkCheckEndReason::kNormal);
}

void LinkCheckRun::Label(ProgressLabel label, std::string_view text) {
    if (m_observer) m_observer->OnLabel(label, text);
}

void LinkCheckRun::Engine_DisplayTaskBarTitleAboutLinkCheck(std::string_view percentText) {
    SetCurrentFunctionId(kFnEngineDisplayTaskBarTitleAboutLinkCheck);
    if (!m_observer) return;
    const LinkCheckTexts& t = CheckTexts();
    if (m_observer->IsMinimised()) {
        m_observer->OnTitle(t.TitlePrefix + std::string(percentText) + "%");
    } else {
        m_observer->OnTitle(t.ProductTitle);
    }
}

LinkCheckRunResult LinkCheckRun::Engine_MutualLinkCheck(LinkCheckMode mode) {
    SetCurrentFunctionId(kFnEngineMutualLinkCheck);
    const LinkCheckTexts& t = CheckTexts();
    m_stopped = false;
    if (!m_net.Internet_TestAccessInternet()) return LinkCheckRunResult::kNoNetwork;
    if (IsUrlMissing(m_site.SiteUrl)) return LinkCheckRunResult::kNoUserSiteUrl;

    if (m_pump) m_net.SetEventPump(m_pump);
    LinkCheckEngine engine(m_rows, m_site, m_net, m_log);
    engine.SetEventPump(m_pump);
    engine.SetClock(m_clock);
    engine.SetPartnerListener(m_listener);
    m_log.Clear();

    // The rows of the range, limited to the rows the grid shows.
    const int shown = m_rows.ShownRecordCount();
    int first = 1;
    int last = shown;
    if (mode == LinkCheckMode::kSelectedRows) {
        first = std::max(1, m_rows.Selection.StartRow);
        last = std::min(shown, m_rows.Selection.EndRow);
    }
    const int total = std::max(0, last - first + 1);

    Label(ProgressLabel::kSiteName, {});
    Label(ProgressLabel::kUrl, {});
    Label(ProgressLabel::kPercent, {});
    if (m_observer) {
        m_observer->OnProgressRange(total);
        m_observer->OnProgressPosition(0);
    }
    m_log.Append(t.RunStart);
    m_net.Internet_OpenSession();

    // More than one job: the pages of the partners ahead are fetched while
    // earlier ones are decided, at most `window` partners ahead.
    std::unique_ptr<ParallelFetch> fetch;
    std::vector<Prefetch> plan;
    std::size_t submitted = 0;
    std::size_t applied = 0;
    const std::size_t window = 2 * static_cast<std::size_t>(m_jobs);
    if (m_jobs > 1) {
        fetch = std::make_unique<ParallelFetch>(m_net.Limits(), m_jobs);
        for (int row = first; row < first + total; ++row) {
            std::string url = PartnerPageUrl(m_rows, row);
            if (FetchesPage(m_rows, row, url)) plan.push_back({row, std::move(url), 0});
        }
        m_net.UseParallelFetch(fetch.get(), [this] { return m_stopRequest.load(); });
    }

    for (int row = first; row < first + total; ++row) {
        if (m_stopRequest.load()) {
            m_stopped = true;
            break;
        }
        const int done = row - first;
        if (m_observer) m_observer->OnProgressPosition(done);
        const std::string url = PartnerPageUrl(m_rows, row);
        Label(ProgressLabel::kSiteName, ProgressLabelText(m_rows.Cell(kColSiteName, row)));
        Label(ProgressLabel::kUrl, ProgressLabelText(url));
        if (IsUrlMissing(url) || m_rows.NumberCell(kColCheckEnable, row) == 0) continue;

        // done * 100 / total, truncated; exact in double for every row count.
        const int percent = static_cast<int>(static_cast<double>(done) * 100.0 / total);
        const std::string percentText = std::to_string(percent);
        Label(ProgressLabel::kPercent, percentText + t.PercentSuffix);
        Label(ProgressLabel::kCount, std::to_string(done) + " / " + std::to_string(total));
        Engine_DisplayTaskBarTitleAboutLinkCheck(percentText);
        if (fetch) {
            for (; submitted < plan.size() && submitted < applied + window; ++submitted)
                plan[submitted].ticket = fetch->Submit(plan[submitted].url);
            if (applied < plan.size() && plan[applied].row == row) {
                m_net.ExpectPrefetched(plan[applied].url, plan[applied].ticket);
                ++applied;
            }
        }
        RunPendingEvents(m_pump);
        try {
            engine.CheckOnePartner(row - 1);
        } catch (const FetchCancelled&) {
            // Stopped while the partner waited for a page: nothing applied.
            engine.Engine_ClearTokenLists();
            m_stopped = true;
            break;
        }
        RunPendingEvents(m_pump);
    }

    if (fetch) {
        m_net.UseParallelFetch(nullptr);
        fetch.reset();  // ends the transfers still running
    }
    m_net.Internet_CloseSession();
    Label(ProgressLabel::kPercent, "100" + t.PercentSuffix);
    Label(ProgressLabel::kCount, std::to_string(total) + " / " + std::to_string(total));
    if (m_observer) m_observer->OnProgressPosition(total);
    if (m_stopped) m_log.Append(t.RunStopped);
    if (m_observer) m_observer->OnTitle(t.ProductTitle);
    RunPendingEvents(m_pump);
    engine.Engine_ClearTokenLists();
    return LinkCheckRunResult::kDone;
}

}  // namespace kestrel
