/*
 * Turns each partner's result into a history row, counts the run in memory and writes the rows to
 * the store in batches. Calls go BeginRun, then OnPartnerChecked once per partner, then EndRun or
 * DiscardRun. Without a store, or after a failed write, only the counts grow.
 */
#include "core/history/check_history_recorder.h"

#include <chrono>

#include "core/text/codec.h"

namespace kestrel {

HistoryCheck HistoryCheckOf(const PartnerCheckResult& r) {
    HistoryCheck c;
    c.entryId = r.partner.entryId;
    c.siteUrl = r.partner.siteUrl;
    c.siteName = r.partner.siteName;
    c.state = r.stateAfter;
    c.kind = r.kindAfter;
    c.topSub = r.partner.topSub;
    c.readCode = r.readCode;
    c.httpStatus = r.httpStatus;
    c.found = r.FoundLinkBack();
    c.flags = r.followFlags;  // 0 without the link back
    c.linkUrl = r.linkUrl;
    c.rendered = r.searchEngine.rendered;
    c.finalUrl = r.finalUrl;  // Shift_JIS, as the page's URL
    c.canonicalUrl = Utf8ToSjis(r.searchEngine.canonicalUrl);
    c.robotsTxt = std::string(RobotsTxtVerdictText(r.searchEngine.robotsTxt));
    c.anchorText = Utf8ToSjis(r.searchEngine.anchorText);
    return c;
}

CheckHistoryRecorder::CheckHistoryRecorder(CheckHistoryStore* store) : m_store(store) {}

std::int64_t CheckHistoryRecorder::Now() const {
    // A clock given through SetClock replaces the system clock; the result is whole seconds since
    // the epoch.
    const auto now = m_clock ? m_clock() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

void CheckHistoryRecorder::BeginRun(int mode) {
    m_run = HistoryRun{};
    m_run.started = Now();
    m_run.mode = mode;
    m_pending.clear();
    m_writeFailed = false;
    m_error.clear();
    if (!m_store) return;
    m_run.id = m_store->BeginRun(m_run.started, mode);
    // A run id of 0 means the run's row was not made; marking the failure here stops rows being
    // queued for that run.
    if (m_run.id == 0) {
        m_writeFailed = true;
        m_error = m_store->LastError();
    }
}

void CheckHistoryRecorder::OnPartnerChecked(const PartnerCheckResult& result) {
    HistoryCheck c = HistoryCheckOf(result);
    ++m_run.checked;
    if (c.found) ++m_run.found;
    // State -1 counts in slot 0 and state 0 in slot 1; a state outside the slots still counts as
    // checked.
    const std::int32_t slot = c.state + 1;
    if (slot >= 0 && slot < static_cast<std::int32_t>(kHistoryStateSlots))
        ++m_run.stateCounts[static_cast<std::size_t>(slot)];
    if (!m_store || m_writeFailed) return;
    m_pending.push_back(std::move(c));
    if (m_pending.size() >= m_batchSize) Flush();
}

void CheckHistoryRecorder::Flush() {
    if (!m_store || m_writeFailed || m_pending.empty()) return;
    if (!m_store->AddChecks(m_run.id, m_run.started, m_pending)) {
        m_writeFailed = true;
        m_error = m_store->LastError();
    }
    // The queue is cleared after a failure too, so a failed batch is dropped, not retried.
    m_pending.clear();
}

void CheckHistoryRecorder::EndRun(int endReason) {
    Flush();
    if (!m_store || m_run.id == 0) return;
    m_run.ended = Now();
    m_run.endReason = endReason;
    // Only the first error is kept: if EndRun fails after a failed batch, the batch's message
    // stays.
    if (!m_store->EndRun(m_run) && !m_writeFailed) {
        m_writeFailed = true;
        m_error = m_store->LastError();
    }
}

void CheckHistoryRecorder::DiscardRun() {
    m_pending.clear();
    if (!m_store || m_run.id == 0) return;
    m_store->DeleteEmptyRun(m_run.id);
    m_run.id = 0;
}

}  // namespace kestrel
