/*
 * Runs the link check over the grid's rows and applies the results. `Plan` copies the partners of
 * the chosen range from the store. `Work` checks them in order with one `LinkCheckEngine`. With
 * more than one job, it prefetches the pages and robots.txt files of partners ahead, and it holds
 * results back until pending retries are done so they come out in grid order. `Work` reports
 * through `LinkCheckRunEvents` in the order `RunStarted`, `PartnerStarting` per partner,
 * `PartnerChecked` per result, `RunEnded`; it skips `RunStarted` when the network or the user site
 * URL is missing. `LinkCheckRun` is itself such a listener: it writes records, result-log lines,
 * progress labels and the title, and tells the partner listeners.
 */
#include "core/check/link_check_run.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "core/check/check_texts.h"
#include "core/check/link_check_engine.h"
#include "core/check/result_lines.h"
#include "core/check/robots_txt_cache.h"
#include "core/list/list_columns.h"
#include "core/text/sjis.h"
#include "core/util/function_id.h"

namespace kestrel {

const std::string& LinkCheckRunWarning(LinkCheckRunResult result) {
    // A static empty string, so the returned reference stays valid for results without a warning.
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

LinkCheckCommandCheck LinkCheckCommandPrecondition(const VadodedizDataSource& store,
                                                   const DisplayOrder& order) {
    const int shown = order.Count();
    if (shown <= 0) return LinkCheckCommandCheck::kNoRows;
    constexpr std::size_t kNoUrlBytes = 7;  // empty or just "http://"
    const std::int32_t index = order.IndexAt(store, 0);
    const auto urlBytes = [&](int slot) {
        return index < 0 ? 0 : store.TextAt(slot, index).size();
    };
    if (shown == 1 && urlBytes(kSlotSiteUrl) <= kNoUrlBytes &&
        urlBytes(kSlotLinkUrl) <= kNoUrlBytes)
        return LinkCheckCommandCheck::kNoUrl;
    return LinkCheckCommandCheck::kProceed;
}

namespace {

// The run checks the partner (it is not skipped).
bool IsChecked(const PartnerToCheck& partner, std::string_view url) {
    return !IsUrlMissing(url) && partner.checkEnable;
}

// The check of the partner fetches its page (it is checked and the URL
// passes the fetch's own first test).
bool FetchesPage(const PartnerToCheck& partner, std::string_view url) {
    return IsChecked(partner, url) && IsFetchableUrl(url);
}

}  // namespace

void LinkCheckRun::SetJobs(int jobs) {
    // A job count below 1 becomes 1, and one above `ParallelFetch::kMaxJobs` becomes that limit.
    m_jobs = std::clamp(jobs, 1, ParallelFetch::kMaxJobs);
}

LinkCheckRun::LinkCheckRun(VadodedizDataSource& store, const DisplayOrder& order,
                           const UserSite& site, Internet& internet, ResultLog& log)
    : m_store(store), m_order(order), m_site(site), m_net(internet), m_log(log) {}

void LinkCheckRun::AddPartnerListener(PartnerCheckListener* listener) {
    // Null pointers and listeners already present are ignored, so each listener is told once per
    // partner.
    if (listener &&
        std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void LinkCheckRun::RemovePartnerListener(PartnerCheckListener* listener) {
    std::erase(m_listeners, listener);
}

void LinkCheckRun::RequestStop() {
    // The flag is polled between partners in `Work` and by the parallel fetch's cancel test, so a
    // stop takes effect at the next of those points.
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
    // Only a minimised window shows the percentage in its title; otherwise the plain product title
    // stands.
    if (m_observer->IsMinimised()) {
        m_observer->OnTitle(t.TitlePrefix + std::string(percentText) + "%");
    } else {
        m_observer->OnTitle(t.ProductTitle);
    }
}

LinkCheckRunResult LinkCheckRun::Engine_MutualLinkCheck(LinkCheckMode mode) {
    // Runs the plan on the calling thread with this object as the listener; `RunEnded` stores the
    // result returned.
    Work(Plan(mode), *this);
    return m_lastResult;
}

LinkCheckPlan LinkCheckRun::Plan(LinkCheckMode mode) const {
    LinkCheckPlan plan;
    plan.mode = mode;
    plan.site = m_site;
    // The rows of the range, limited to the rows the grid shows.
    int first = 1;
    int last = m_order.Count();
    // Rows are 1-based display rows. If the selection yields last < first, the loop adds nothing
    // and the plan is empty.
    if (mode == LinkCheckMode::kSelectedRows) std::tie(first, last) = m_order.SelectedRows();
    plan.firstRow = first;
    if (last >= first) plan.partners.reserve(static_cast<std::size_t>(last - first + 1));
    for (int row = first; row <= last; ++row)
        plan.partners.push_back(PartnerAtRow(m_store, m_order, row));
    return plan;
}

void LinkCheckRun::Work(const LinkCheckPlan& plan, LinkCheckRunEvents& events) {
    SetCurrentFunctionId(kFnEngineMutualLinkCheck);
    // These two failures end the run before `RunStarted`, so the log and progress are not cleared
    // and no partner is looked at.
    if (!m_net.Internet_TestAccessInternet()) {
        events.RunEnded(LinkCheckRunResult::kNoNetwork, false);
        return;
    }
    if (IsUrlMissing(plan.site.SiteUrl)) {
        events.RunEnded(LinkCheckRunResult::kNoUserSiteUrl, false);
        return;
    }

    bool stopped = false;
    {
        // The engine and robots cache live in this block and are gone before `RunEnded` is
        // reported.
        LinkCheckEngine engine(plan.site);
        engine.SetClock(m_clock);
        engine.SetRenderer(m_renderer);
        // Each site's robots.txt once per run, through the same fetcher.
        RobotsTxtCache robots([this](const std::string& url) {
            Internet::FetchedText text =
                m_net.FetchText(url, kRobotsTxtMaxBytes + 1, kRobotsTxtMaxRedirects);
            return RobotsTxtResponse{text.download, std::move(text.body)};
        });
        engine.SetRobotsTxt(&robots);
        std::set<std::string> robotsAhead;  // the robots.txt files submitted ahead
        const int total = plan.Total();
        events.RunStarted(total);
        // An empty event pump, since the run's thread runs no window events.
        m_net.SetEventPump({});  // the run's thread lets no window events run
        m_net.Internet_OpenSession();

        // More than one job: the pages of the partners ahead are fetched
        // while earlier ones are decided, at most `window` partners ahead.
        std::unique_ptr<ParallelFetch> fetch;
        // `fetched` lists the plan indexes whose page will be fetched, and `tickets` runs parallel
        // to it. `submitted` counts prefetches issued and `applied` counts those handed to
        // `m_net`. With 3 jobs the window is 6, so at most six pages are in flight beyond the
        // partner being checked.
        std::vector<std::size_t> fetched;  // the partners whose page is fetched
        std::vector<ParallelFetch::Ticket> tickets;
        std::size_t submitted = 0;
        std::size_t applied = 0;
        const std::size_t window = 2 * static_cast<std::size_t>(m_jobs);
        if (m_jobs > 1) {
            fetch = std::make_unique<ParallelFetch>(m_net.Limits(), m_jobs);
            for (std::size_t k = 0; k < plan.partners.size(); ++k) {
                if (FetchesPage(plan.partners[k], PartnerPageUrl(plan.partners[k])))
                    fetched.push_back(k);
            }
            tickets.resize(fetched.size());
            m_net.UseParallelFetch(fetch.get(), [this] { return m_stopRequest.load(); });
        }

        // The results go on in grid order; a partner waiting for a retry
        // holds back those after it.
        HeldResults held(m_retries);
        const auto handOn = [&events](PartnerCheckResult&& r) {
            events.PartnerChecked(std::move(r));
        };
        // Checks the partners whose retry is due; false when stopped meanwhile.
        const auto retryDue = [&] {
            // Each due retry is checked again right away. A stop during that fetch ends the run;
            // then `TakeReady` passes on every result no longer held back by an earlier partner.
            while (const PartnerToCheck* again = held.DueRetry(HeldResults::Clock::now())) {
                PartnerCheckResult retried;
                try {
                    retried = engine.Check(*again, m_net);
                } catch (const FetchCancelled&) {
                    engine.Engine_ClearTokenLists();
                    return false;
                }
                held.Retried(*again, std::move(retried), HeldResults::Clock::now());
            }
            held.TakeReady(handOn);
            return true;
        };

        for (std::size_t k = 0; k < plan.partners.size(); ++k) {
            if (m_stopRequest.load()) {
                stopped = true;
                break;
            }
            const PartnerToCheck& partner = plan.partners[k];
            const std::string_view url = PartnerPageUrl(partner);
            PartnerProgress progress;
            progress.done = static_cast<int>(k);
            progress.total = total;
            progress.siteNameLabel = ProgressLabelText(partner.siteName);
            progress.urlLabel = ProgressLabelText(url);
            progress.checked = IsChecked(partner, url);
            events.PartnerStarting(progress);
            // Skipped partners still update the progress labels but get no check and no result.
            if (!progress.checked) continue;

            if (fetch) {
                // Tops the prefetches up to `applied + window`. Example: with window 4 at the
                // first checked partner, fetched[0..3] are submitted. Each new site's robots.txt
                // is submitted once alongside its first page and announced to `m_net`.
                for (; submitted < fetched.size() && submitted < applied + window; ++submitted) {
                    const std::string_view ahead =
                        PartnerPageUrl(plan.partners[fetched[submitted]]);
                    tickets[submitted] = fetch->Submit(std::string(ahead));
                    // The site's robots.txt with the first of its pages.
                    std::optional<std::string> robotsUrl = RobotsTxtCache::RobotsUrlOf(ahead);
                    if (robotsUrl && robotsAhead.insert(*robotsUrl).second) {
                        const ParallelFetch::Ticket t =
                            fetch->Submit(*robotsUrl, false, kRobotsTxtMaxRedirects);
                        m_net.ExpectPrefetchedText(std::move(*robotsUrl), t);
                    }
                }
                // The prefetched page is announced before `engine.Check`, so the check's read of
                // this URL takes the ticket. A checked partner whose URL fails `IsFetchableUrl` is
                // not in `fetched` and takes no ticket.
                if (applied < fetched.size() && fetched[applied] == k) {
                    m_net.ExpectPrefetched(std::string(url), tickets[applied]);
                    ++applied;
                }
            }
            PartnerCheckResult result;
            try {
                result = engine.Check(partner, m_net);
            } catch (const FetchCancelled&) {
                // Stopped while the partner waited for a page: nothing applied.
                engine.Engine_ClearTokenLists();
                stopped = true;
                break;
            }
            held.Add(partner, std::move(result), HeldResults::Clock::now());
            if (!retryDue()) {
                stopped = true;
                break;
            }
        }
        // The last retries: the wait ends early at a stop.
        while (!stopped && !held.Empty()) {
            if (m_stopRequest.load()) {
                stopped = true;
                break;
            }
            const auto now = HeldResults::Clock::now();
            if (held.NextDue() > now)
                std::this_thread::sleep_for(std::min<HeldResults::Clock::duration>(
                    held.NextDue() - now, std::chrono::milliseconds(50)));
            if (!retryDue()) stopped = true;
        }
        // Passes on every result still held, which also covers those cut short by a stop.
        held.TakeAll(handOn);

        if (fetch) {
            // The fetcher is detached from `m_net` before it is destroyed, so `m_net` keeps no
            // pointer to it.
            m_net.UseParallelFetch(nullptr);
            fetch.reset();  // ends the transfers still running
        }
        m_net.Internet_CloseSession();
        engine.Engine_ClearTokenLists();
    }
    events.RunEnded(LinkCheckRunResult::kDone, stopped);
}

void LinkCheckRun::RunStarted(int total) {
    const LinkCheckTexts& t = CheckTexts();
    m_total = total;
    // The result log of the previous run is cleared before the run-start line.
    m_log.Clear();
    Label(ProgressLabel::kSiteName, {});
    Label(ProgressLabel::kUrl, {});
    Label(ProgressLabel::kPercent, {});
    if (m_observer) {
        m_observer->OnProgressRange(total);
        m_observer->OnProgressPosition(0);
    }
    m_log.Append(t.RunStart);
}

void LinkCheckRun::PartnerStarting(const PartnerProgress& p) {
    const LinkCheckTexts& t = CheckTexts();
    // The bar moves for every partner, skipped or not, but percent, count and title change only
    // for checked ones. Example: done 1 of 3 gives 33.
    if (m_observer) m_observer->OnProgressPosition(p.done);
    Label(ProgressLabel::kSiteName, p.siteNameLabel);
    Label(ProgressLabel::kUrl, p.urlLabel);
    if (!p.checked) return;
    // done * 100 / total, truncated; exact in double for every row count.
    const int percent = static_cast<int>(static_cast<double>(p.done) * 100.0 / p.total);
    const std::string percentText = std::to_string(percent);
    Label(ProgressLabel::kPercent, percentText + t.PercentSuffix);
    Label(ProgressLabel::kCount, std::to_string(p.done) + " / " + std::to_string(p.total));
    Engine_DisplayTaskBarTitleAboutLinkCheck(percentText);
}

void LinkCheckRun::PartnerChecked(PartnerCheckResult&& result) {
    ApplyResult(result);
}

void LinkCheckRun::RunEnded(LinkCheckRunResult result, bool stopped) {
    m_lastResult = result;
    m_stopped = stopped;
    // A run that ended before starting only stores its result, leaving labels, bar and log as they
    // were.
    if (result != LinkCheckRunResult::kDone) return;
    const LinkCheckTexts& t = CheckTexts();
    const std::string total = std::to_string(m_total);
    Label(ProgressLabel::kPercent, "100" + t.PercentSuffix);
    Label(ProgressLabel::kCount, total + " / " + total);
    if (m_observer) m_observer->OnProgressPosition(m_total);
    if (stopped) m_log.Append(t.RunStopped);
    if (m_observer) m_observer->OnTitle(t.ProductTitle);
}

void LinkCheckRun::WriteResultToRecord(const PartnerCheckResult& r) {
    // The partner by its id: wherever its record stands now, and whatever
    // the list shows meanwhile.
    std::optional<Partner> partner = m_store.Get(r.partner.id);
    if (!partner) return;
    partner->State = r.stateAfter;
    partner->Kind = r.kindAfter;
    // An existing completion date is never overwritten.
    if (!r.completeDate.empty() && partner->CompleteDate.empty())
        partner->CompleteDate = r.completeDate;
    m_store.Update(r.partner.id, *partner);
}

void LinkCheckRun::ApplyResult(const PartnerCheckResult& r) {
    if (r.WritesRecord()) WriteResultToRecord(r);
    for (const std::string& line : r.lines) {
        // `Restrict` is called before every appended line of the partner.
        m_log.Restrict();
        m_log.Append(line);
    }
    // Listeners are told after the record and the log are updated.
    for (PartnerCheckListener* listener : m_listeners) listener->OnPartnerChecked(r);
}

}  // namespace kestrel
