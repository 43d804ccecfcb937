#include "core/history/check_history_recorder.h"

#include <chrono>

#include "core/check/follow_flags.h"
#include "core/list/grid_row.h"
#include "core/list/vadodediz_data_set.h"
#include "core/net/internet.h"

namespace kestrel {

CheckHistoryRecorder::CheckHistoryRecorder(const VadodedizGridRows& rows, const UserSite& site,
                                           const Internet& net, ResultLog& log,
                                           CheckHistoryStore* store)
    : m_rows(rows), m_finder(site), m_net(net), m_log(log), m_store(store) {}

std::int64_t CheckHistoryRecorder::Now() const {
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
    m_firstPage = true;
    m_status = 0;
    m_flags = 0;
    m_anchorFound = false;
    m_linkUrl.clear();
    if (!m_store) return;
    m_run.id = m_store->BeginRun(m_run.started, mode);
    if (m_run.id == 0) {
        m_writeFailed = true;
        m_error = m_store->LastError();
    }
}

void CheckHistoryRecorder::OnPageAnalysed(const AnalysedPage& page) {
    if (m_firstPage) m_status = page.net.ResponseStatus();
    m_firstPage = false;
    m_flags |= MetaRobotsFlags(page.tokens, page.values);
    m_flags |= RobotsHeaderFlags(page.net.ResponseRobotsTag());
    if (!m_anchorFound) {
        const std::optional<std::string_view> url = m_finder.First(page.tokens, page.urls);
        if (!url) return;
        LinkBackAnchor anchor = FindAnchorByHref(page.document, *url);
        if (anchor.found) {
            m_anchorFound = true;
            m_linkUrl = std::move(anchor.href);
            m_flags |= anchor.relFlags;
        }
    }
}

void CheckHistoryRecorder::OnPartnerChecked(int row, int readCode) {
    HistoryCheck c;
    c.entryId = std::string(m_rows.Cell(kColEntryId, row));
    c.siteUrl = std::string(m_rows.Cell(kColSiteUrl, row));
    c.siteName = std::string(m_rows.Cell(kColSiteName, row));
    c.state = m_rows.NumberCell(kColLinkState, row);
    c.kind = m_rows.NumberCell(kColLinkKind, row);
    c.topSub = m_rows.NumberCell(kColTopSub, row);
    c.readCode = readCode;
    c.httpStatus = m_firstPage ? m_net.ResponseStatus() : m_status;
    c.found = readCode == kReadSuccess && c.state == kLinkStateListed;
    // The flags of a page without the link back say nothing about the link.
    c.flags = c.found ? m_flags : 0;
    if (c.found) c.linkUrl = m_linkUrl;
    if (c.flags != 0) {
        m_log.Restrict();
        m_log.Append(FollowFlagsLogLine(c.flags));
    }

    m_firstPage = true;
    m_status = 0;
    m_flags = 0;
    m_anchorFound = false;
    m_linkUrl.clear();

    ++m_run.checked;
    if (c.found) ++m_run.found;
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
    m_pending.clear();
}

void CheckHistoryRecorder::EndRun(int endReason) {
    Flush();
    if (!m_store || m_run.id == 0) return;
    m_run.ended = Now();
    m_run.endReason = endReason;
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
