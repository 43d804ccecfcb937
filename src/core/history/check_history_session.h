#pragma once
// The check history of one link-check run, as the window and the command-line
// tool use it: opens the document's history for writing (when the document
// has a path and recording is on), makes the recorder, and tells what to say
// when the history could not be used. The run itself never fails for it.
//
//     CheckHistorySession history(documentPath, record);
//     if (!history.OpenNotice().empty()) status bar <- history.OpenNotice();
//     run.AddPartnerListener(&history.Recorder());
//     history.Begin(mode);
//     result = run.Engine_MutualLinkCheck(mode);
//     history.End(result == kDone, run.EndReason());
//     if (!history.EndNotice().empty()) status bar <- history.EndNotice();

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/check/link_check_run.h"
#include "core/history/check_history_recorder.h"
#include "core/history/check_history_store.h"

namespace kestrel {

class CheckHistorySession final {
public:
    // documentPath empty (a document never saved) or record false: no
    // history.
    CheckHistorySession(const std::filesystem::path& documentPath, bool record);

    CheckHistoryRecorder& Recorder() { return m_recorder; }
    bool Recording() const { return m_store != nullptr; }
    // The run's id in the history; 0 when nothing was recorded or a write
    // failed (the history then does not hold the whole run).
    std::int64_t RunId() const {
        return m_store && !m_recorder.WriteFailed() ? m_recorder.RunId() : 0;
    }
    // Shift_JIS; empty when the history opened (or was not asked for).
    const std::string& OpenNotice() const { return m_openNotice; }

    void Begin(LinkCheckMode mode) { m_recorder.BeginRun(static_cast<int>(mode)); }
    // ran: the run took place (its result was kDone).
    void End(bool ran, LinkCheckEndReason endReason);
    // Shift_JIS; empty unless a write failed during the run.
    const std::string& EndNotice() const;

private:
    static std::unique_ptr<CheckHistoryStore> OpenStore(const std::filesystem::path& documentPath,
                                                        bool record, std::string& notice);

    std::string m_openNotice;
    std::unique_ptr<CheckHistoryStore> m_store;
    CheckHistoryRecorder m_recorder;
};

}  // namespace kestrel
