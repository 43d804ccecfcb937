/*
 * Ties one history store to one recorder for a run. The store opens in the constructor, and a
 * failure to open becomes the open notice instead of an error.
 */
#include "core/history/check_history_session.h"

#include "core/history/history_texts.h"

namespace kestrel {

std::unique_ptr<CheckHistoryStore> CheckHistorySession::OpenStore(
    const std::filesystem::path& documentPath, bool record, std::string& notice) {
    std::unique_ptr<CheckHistoryStore> store;
    if (!record || documentPath.empty()) return store;
    const HistoryOpenResult result =
        CheckHistoryStore::Open(documentPath, CheckHistoryStore::Mode::kWrite, store);
    if (result != HistoryOpenResult::kOk) notice = HistoryRecordNotice(result);
    return store;
}

CheckHistorySession::CheckHistorySession(const std::filesystem::path& documentPath, bool record)
    : m_store(OpenStore(documentPath, record, m_openNotice)), m_recorder(m_store.get()) {}

void CheckHistorySession::End(bool ran, LinkCheckEndReason endReason) {
    if (ran) {
        m_recorder.EndRun(static_cast<int>(endReason));
    } else {
        m_recorder.DiscardRun();
    }
}

const std::string& CheckHistorySession::EndNotice() const {
    static const std::string kNone;
    return m_recorder.WriteFailed() ? HistoryWriteFailedNotice() : kNone;
}

}  // namespace kestrel
