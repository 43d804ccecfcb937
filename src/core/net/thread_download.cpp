#include "core/net/thread_download.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/text/sjis.h"

namespace kestrel {
namespace {

std::string_view TrimLine(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

TThreadDownload::TThreadDownload(CURLM* multi, CURL* easy, DownloadShared& shared,
                                 int connectRetries, long maxRedirects,
                                 AddressClassifier isInternalAddress)
    : m_multi(multi),
      m_easy(easy),
      m_shared(shared),
      m_connectRetries(connectRetries),
      m_maxRedirects(maxRedirects),
      m_guard(std::move(isInternalAddress)) {}

TThreadDownload::~TThreadDownload() {
    if (m_thread.joinable()) {
        CloseRequest();
        m_thread.join();
    }
}

void TThreadDownload::Start() {
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &TThreadDownload::OnWrite);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &TThreadDownload::OnHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    m_guard.Install(m_easy);
    m_thread = std::thread([this] { Execute(); });
}

void TThreadDownload::RequestStop() {
    m_shared.stopRequested.store(true, std::memory_order_release);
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
        m_shared.result = WorkerResult::kRead;
        m_total = 0;
        for (int attempt = 0;; ++attempt) {
            m_leftLoop = false;
            const CURLcode rc = Transfer();
            if (rc == CURLE_OK || m_leftLoop) break;
            if (rc == CURLE_TOO_MANY_REDIRECTS) {
                // An unresolved redirect, whichever response was seen last.
                long status = 0;
                curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
                MarkOpened(status, m_blockContentType);
            }
            m_shared.redirectRefused = m_guard.Refused();
            const bool retry = !m_shared.opened.load(std::memory_order_relaxed) &&
                               attempt < m_connectRetries && IsConnectFailure(rc) &&
                               !m_shared.closed.load(std::memory_order_acquire) &&
                               !m_shared.stopRequested.load(std::memory_order_acquire);
            m_total = 0;
            if (retry) continue;
            m_shared.result = WorkerResult::kReadFailed;
            break;
        }
        m_shared.length = static_cast<int>(m_total);
    } catch (...) {
        m_shared.length = 0;
        m_shared.result = WorkerResult::kFailed;
    }
    m_shared.finished.store(true, std::memory_order_release);
}

// One run of the request on the multi handle, until it is done, the caller
// closes it or asks the worker to stop.
CURLcode TThreadDownload::Transfer() {
    m_blockHasLocation = false;
    m_blockContentType.reset();
    m_guard.Reset();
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
        while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_easy) {
                rc = msg->data.result;
                done = true;
            }
        }
        if (done) break;
        if (m_shared.closed.load(std::memory_order_acquire)) {
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (m_shared.stopRequested.load(std::memory_order_acquire)) {
            m_leftLoop = true;
            break;
        }
        if (curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(m_multi, m_easy);
    return rc;
}

bool TThreadDownload::IsConnectFailure(CURLcode rc) const {
    if (rc == CURLE_COULDNT_CONNECT) return true;
    if (rc != CURLE_OPERATION_TIMEDOUT) return false;
    curl_off_t connectTime = 0;
    curl_easy_getinfo(m_easy, CURLINFO_CONNECT_TIME_T, &connectTime);
    return connectTime == 0;
}

void TThreadDownload::MarkOpened(long status, std::optional<std::string> contentType) {
    if (m_shared.opened.load(std::memory_order_relaxed)) return;
    m_shared.status = status;
    m_shared.contentType = std::move(contentType);
    m_shared.opened.store(true, std::memory_order_release);
}

std::size_t TThreadDownload::TakeBody(const char* data, std::size_t size) {
    if (!m_shared.opened.load(std::memory_order_relaxed)) {
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        MarkOpened(status, m_blockContentType);
    }
    // libcurl may hand over more than one piece at a time: take it piece by
    // piece so that the cut falls where a 4096-byte read would put it.
    std::size_t offset = 0;
    while (offset < size) {
        const std::size_t piece = std::min(kDownloadPieceSize, size - offset);
        std::memcpy(m_shared.buffer + m_total, data + offset, piece);
        m_total += piece;
        offset += piece;
        if (m_total > kDownloadCutLength ||
            m_shared.stopRequested.load(std::memory_order_acquire)) {
            m_leftLoop = true;
            return 0;  // ends the transfer
        }
    }
    return size;
}

std::size_t TThreadDownload::TakeHeaderLine(const char* data, std::size_t size) {
    const std::string_view line(data, size);
    if (line.starts_with("HTTP/")) {
        m_blockHasLocation = false;
        m_blockContentType.reset();
    } else if (StartsWithNoCase(line, "location:")) {
        m_blockHasLocation = true;
    } else if (StartsWithNoCase(line, "content-type:")) {
        m_blockContentType = std::string(TrimLine(line.substr(13)));
    } else if (TrimLine(line).empty()) {
        // The end of one response's header: is it the final response?
        long status = 0;
        long redirects = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(m_easy, CURLINFO_REDIRECT_COUNT, &redirects);
        const bool informational = status >= 100 && status <= 199;
        const bool followed = status >= 300 && status <= 399 && status != 304 && status != 305 &&
                              status != 306 && m_blockHasLocation && redirects < m_maxRedirects;
        if (!informational && !followed) MarkOpened(status, m_blockContentType);
    }
    return size;
}

std::size_t TThreadDownload::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<TThreadDownload*>(self)->TakeBody(data, size * count);
}

std::size_t TThreadDownload::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<TThreadDownload*>(self)->TakeHeaderLine(data, size * count);
}

}  // namespace kestrel
