#pragma once
// Listens to a link-check run: decides the follow flags of every partner,
// puts them as an extra line under the partner's result line, and records the
// run and its partners in the document's check history (when one is open).
//
//     std::unique_ptr<CheckHistoryStore> store;   // may stay empty: no history
//     CheckHistoryStore::Open(documentPath, kWrite, store);
//     CheckHistoryRecorder recorder(rows, site, internet, log, store.get());
//     run.SetPartnerListener(&recorder);
//     recorder.BeginRun(mode);
//     if (run.Engine_MutualLinkCheck(mode) == kDone)
//         recorder.EndRun(static_cast<int>(run.EndReason()));
//     else recorder.DiscardRun();
//     if (recorder.WriteFailed()) ... one notice ...
//
// The partners' rows go to the store in batches of kBatchSize (SetBatchSize), each in its own
// transaction. A failed write stops the recording for the rest of the run;
// the run itself goes on.

#include <cstdint>
#include <string>
#include <vector>

#include "core/check/check_date.h"
#include "core/check/follow_flags.h"
#include "core/check/partner_check_listener.h"
#include "core/check/result_log.h"
#include "core/history/check_history_store.h"
#include "core/list/grid_rows.h"
#include "core/net/internet.h"
#include "core/settings/user_site.h"

namespace kestrel {

class CheckHistoryRecorder final : public PartnerCheckListener {
public:
    static constexpr std::size_t kBatchSize = 2000;

    // store may be null (no history: only the follow-flag lines). net is the
    // run's Internet object (the status of a page that was not analysed).
    CheckHistoryRecorder(const VadodedizGridRows& rows, const UserSite& site, const Internet& net,
                         ResultLog& log, CheckHistoryStore* store);

    void SetClock(DateClock clock) { m_clock = std::move(clock); }
    void SetBatchSize(std::size_t size) { m_batchSize = size == 0 ? 1 : size; }

    void BeginRun(int mode);
    void EndRun(int endReason);
    // The run did not take place: its row goes (nothing else was written).
    void DiscardRun();

    void OnPageAnalysed(const AnalysedPage& page) override;
    void OnPartnerChecked(int row, int readCode) override;

    // True once a write to the store failed during this run.
    bool WriteFailed() const { return m_writeFailed; }
    const std::string& LastError() const { return m_error; }
    const std::vector<HistoryCheck>& Pending() const { return m_pending; }

private:
    std::int64_t Now() const;
    void Flush();

    const VadodedizGridRows& m_rows;
    LinkBackUrlFinder m_finder;
    const Internet& m_net;
    ResultLog& m_log;
    std::size_t m_batchSize = kBatchSize;
    CheckHistoryStore* m_store;
    DateClock m_clock;
    HistoryRun m_run;
    std::vector<HistoryCheck> m_pending;
    bool m_writeFailed = false;
    std::string m_error;
    // The partner being checked.
    bool m_firstPage = true;
    int m_status = 0;
    std::uint32_t m_flags = 0;
    bool m_anchorFound = false;
    std::string m_linkUrl;
};

}  // namespace kestrel
