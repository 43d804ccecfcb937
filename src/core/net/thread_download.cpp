/*
 * Runs one download on a worker thread. The constructor wires the response reader to the shared
 * block: the opened handler copies the status and headers into it, and the stop check reads
 * stopRequested. Start installs the reader and then launches Execute, which runs attempts of
 * Transfer on the session's multi handle. The caller reaches the worker only through the atomics
 * stopRequested and closed, each followed by curl_multi_wakeup, and the worker's last step sets
 * finished.
 */
#include "core/net/thread_download.h"

#include <utility>

namespace kestrel {

TThreadDownload::TThreadDownload(CURLM* multi, CURL* easy, DownloadShared& shared,
                                 int connectRetries, long maxRedirects,
                                 AddressClassifier isInternalAddress)
    : m_multi(multi),
      m_easy(easy),
      m_shared(shared),
      m_connectRetries(connectRetries),
      m_reader(easy, shared.buffer, maxRedirects, std::move(isInternalAddress)) {
    // The header fields are copied before opened is stored with release order, so a thread that
    // reads opened with acquire order sees them complete.
    m_reader.SetOpenedHandler([this](long status, const std::optional<std::string>& contentType) {
        m_shared.status = status;
        m_shared.contentType = contentType;
        m_shared.robotsTag = m_reader.RobotsTag();
        m_shared.linkHeader = m_reader.LinkHeader();
        m_shared.finalUrl = m_reader.FinalUrl();
        m_shared.opened.store(true, std::memory_order_release);
    });
    m_reader.SetStopCheck(
        [this] { return m_shared.stopRequested.load(std::memory_order_acquire); });
}

// Closing first makes Transfer leave its loop at its next check, so the join does not wait for the
// rest of the transfer.
TThreadDownload::~TThreadDownload() {
    if (m_thread.joinable()) {
        CloseRequest();
        m_thread.join();
    }
}

void TThreadDownload::Start() {
    m_reader.Install();
    m_thread = std::thread([this] { Execute(); });
}

void TThreadDownload::RequestStop() {
    m_shared.stopRequested.store(true, std::memory_order_release);
    // curl_multi_poll in Transfer can wait up to 1000 ms; the wakeup ends that wait so the flag is
    // seen at once.
    curl_multi_wakeup(m_multi);
}

void TThreadDownload::CloseRequest() {
    m_shared.closed.store(true, std::memory_order_release);
    curl_multi_wakeup(m_multi);
}

void TThreadDownload::Join() {
    if (m_thread.joinable()) m_thread.join();
}

void TThreadDownload::Execute() {
    try {
        // Stays kRead unless the last attempt fails or an exception is thrown.
        m_shared.result = WorkerResult::kRead;
        std::size_t length = 0;
        for (int attempt = 0;; ++attempt) {
            m_reader.BeginAttempt();
            const CURLcode rc = Transfer();
            // Only this path takes the reader's length, so a failed read reports length 0.
            if (m_reader.EndAttempt(rc)) {
                length = m_reader.Length();
                break;
            }
            // Written after each failed attempt, so the value left is the last attempt's.
            m_shared.redirectRefused = m_reader.RedirectRefused();
            // With connectRetries 2, attempts 0 and 1 may retry and attempt 2 cannot, so there are
            // at most connectRetries + 1 attempts, and none after the caller closed or stopped.
            const bool retry = attempt < m_connectRetries && m_reader.MayRetry(rc) &&
                               !m_shared.closed.load(std::memory_order_acquire) &&
                               !m_shared.stopRequested.load(std::memory_order_acquire);
            if (retry) continue;
            m_shared.result = WorkerResult::kReadFailed;
            break;
        }
        m_shared.length = static_cast<int>(length);
    } catch (...) {
        m_shared.length = 0;
        m_shared.result = WorkerResult::kFailed;
    }
    m_shared.finished.store(true, std::memory_order_release);
}

// One run of the request on the multi handle, until it is done, the caller
// closes it or asks the worker to stop.
CURLcode TThreadDownload::Transfer() {
    // The handle is added for each attempt and removed at the end, which lets a retry add it
    // again.
    if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode rc = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        bool done = false;
        int queued = 0;
        // Every queued message is drained; only a DONE message for this easy handle ends the loop.
        while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_easy) {
                rc = msg->data.result;
                done = true;
            }
        }
        if (done) break;
        // Closing is checked before stopping, so when both are set the attempt ends as aborted.
        if (m_shared.closed.load(std::memory_order_acquire)) {
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (m_shared.stopRequested.load(std::memory_order_acquire)) {
            rc = CURLE_OK;  // stopped between pieces: what was read stays
            break;
        }
        // The 1000 ms limit bounds how late a flag is noticed even if no wakeup arrives.
        if (curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(m_multi, m_easy);
    return rc;
}

}  // namespace kestrel
