#pragma once
// Listens to a link-check run: records the run and the typed result of every
// partner (PartnerCheckResult) in the document's check history (when one is
// open). The follow-flag line of the result log comes with the result; the
// recorder only stores.
//
//     std::unique_ptr<CheckHistoryStore> store;   // may stay empty: no history
//     CheckHistoryStore::Open(documentPath, kWrite, store);
//     CheckHistoryRecorder recorder(store.get());
//     run.AddPartnerListener(&recorder);
//     recorder.BeginRun(mode);
//     if (run.Engine_MutualLinkCheck(mode) == kDone)
//         recorder.EndRun(static_cast<int>(run.EndReason()));
//     else recorder.DiscardRun();
//     if (recorder.WriteFailed()) ... one notice ...
//
// The partners' rows go to the store in batches of kBatchSize (SetBatchSize), each in its own
// transaction. A failed write stops the recording for the rest of the run;
// the run itself goes on.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/check/check_date.h"
#include "core/check/partner_check_listener.h"
#include "core/history/check_history_store.h"

namespace kestrel {

// The history row of a partner's result.
HistoryCheck HistoryCheckOf(const PartnerCheckResult& result);

class CheckHistoryRecorder final : public PartnerCheckListener {
public:
    static constexpr std::size_t kBatchSize = 2000;

    // store may be null (no history).
    explicit CheckHistoryRecorder(CheckHistoryStore* store);

    void SetClock(DateClock clock) { m_clock = std::move(clock); }
    void SetBatchSize(std::size_t size) { m_batchSize = size == 0 ? 1 : size; }

    void BeginRun(int mode);
    void EndRun(int endReason);
    // The run did not take place: its row goes (nothing else was written).
    void DiscardRun();

    void OnPartnerChecked(const PartnerCheckResult& result) override;

    // True once a write to the store failed during this run.
    bool WriteFailed() const { return m_writeFailed; }
    const std::string& LastError() const { return m_error; }
    const std::vector<HistoryCheck>& Pending() const { return m_pending; }
    // The run's id in the store (0 without one, or when it could not begin).
    std::int64_t RunId() const { return m_run.id; }

private:
    std::int64_t Now() const;
    void Flush();

    std::size_t m_batchSize = kBatchSize;
    CheckHistoryStore* m_store;
    DateClock m_clock;
    HistoryRun m_run;
    std::vector<HistoryCheck> m_pending;
    bool m_writeFailed = false;
    std::string m_error;
};

}  // namespace kestrel
