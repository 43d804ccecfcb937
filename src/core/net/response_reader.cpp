/*
 * Collects one transfer's response from libcurl's header and write callbacks into a buffer the
 * caller owns. Header lines are gathered per response block, and the blank line that ends a block
 * decides whether it is the final response. If so, MarkOpened freezes its status and headers once.
 * The calls go in this order: Install once, BeginAttempt before each attempt, then EndAttempt with
 * libcurl's result, and only after that MayRetry.
 */
#include "core/net/response_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/text/sjis.h"

namespace kestrel {
namespace {

// Leading blanks and tabs are stripped, and trailing CR, LF, blanks and tabs.
std::string_view TrimLine(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

ResponseReader::ResponseReader(CURL* easy, char* buffer, long maxRedirects,
                               AddressClassifier isInternalAddress)
    : m_easy(easy),
      m_buffer(buffer),
      m_maxRedirects(maxRedirects),
      m_guard(std::move(isInternalAddress)) {}

void ResponseReader::Install() {
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &ResponseReader::OnWrite);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &ResponseReader::OnHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    m_guard.Install(m_easy);
}

void ResponseReader::BeginAttempt() {
    m_total = 0;
    m_leftLoop = false;
    m_blockHasLocation = false;
    m_blockContentType.reset();
    m_blockRobotsTag.clear();
    m_blockLinkHeader.clear();
    m_guard.Reset();
}

bool ResponseReader::EndAttempt(CURLcode rc) {
    // When TakeBody returns 0 to cut the body, libcurl reports a write error, so m_leftLoop marks
    // that result as a completed read.
    if (rc == CURLE_OK || m_leftLoop) return true;
    if (rc == CURLE_TOO_MANY_REDIRECTS) {
        // An unresolved redirect, whichever response was seen last.
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        // A redirect past the limit counts as opened with the last status, for example 301.
        MarkOpened(status);
    }
    return false;
}

bool ResponseReader::MayRetry(CURLcode rc) const {
    if (m_opened) return false;
    if (rc == CURLE_COULDNT_CONNECT) return true;
    if (rc != CURLE_OPERATION_TIMEDOUT) return false;
    curl_off_t connectTime = 0;
    curl_easy_getinfo(m_easy, CURLINFO_CONNECT_TIME_T, &connectTime);
    // A zero connect time after a time-out means no connection was made, so the attempt may be
    // repeated.
    return connectTime == 0;
}

void ResponseReader::MarkOpened(long status) {
    // Only the first call counts, so later header blocks or body pieces cannot change what was
    // recorded.
    if (m_opened) return;
    m_opened = true;
    m_status = status;
    m_contentType = m_blockContentType;
    m_robotsTag = m_blockRobotsTag;
    m_linkHeader = m_blockLinkHeader;
    char* url = nullptr;
    if (curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url)
        m_finalUrl = url;
    if (m_onOpened) m_onOpened(m_status, m_contentType);
}

std::size_t ResponseReader::TakeBody(const char* data, std::size_t size) {
    if (!m_opened) {
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        MarkOpened(status);
    }
    // libcurl may hand over more than one piece at a time: take it piece by
    // piece so that the cut falls where a 4096-byte read would put it.
    std::size_t offset = 0;
    while (offset < size) {
        // A 10000-byte delivery is taken as 4096, 4096 and 1808 bytes, with the cut checked after
        // each piece. The buffer needs room for kDownloadCutLength plus one piece.
        const std::size_t piece = std::min(kDownloadPieceSize, size - offset);
        std::memcpy(m_buffer + m_total, data + offset, piece);
        m_total += piece;
        offset += piece;
        if (m_total > kDownloadCutLength || (m_stopCheck && m_stopCheck())) {
            m_leftLoop = true;
            return 0;  // ends the transfer
        }
    }
    return size;
}

std::size_t ResponseReader::TakeHeaderLine(const char* data, std::size_t size) {
    const std::string_view line(data, size);
    if (line.starts_with("HTTP/")) {
        m_blockHasLocation = false;
        m_blockContentType.reset();
        m_blockRobotsTag.clear();
        m_blockLinkHeader.clear();
    } else if (StartsWithNoCase(line, "location:")) {
        m_blockHasLocation = true;
    } else if (StartsWithNoCase(line, "content-type:")) {
        // 13 is the length of "content-type:" and of "x-robots-tag:".
        m_blockContentType = std::string(TrimLine(line.substr(13)));
    } else if (StartsWithNoCase(line, "x-robots-tag:")) {
        if (!m_blockRobotsTag.empty()) m_blockRobotsTag += ", ";
        m_blockRobotsTag += TrimLine(line.substr(13));
    } else if (StartsWithNoCase(line, "link:")) {
        if (!m_blockLinkHeader.empty()) m_blockLinkHeader += ", ";
        m_blockLinkHeader += TrimLine(line.substr(5));
    } else if (TrimLine(line).empty()) {
        // The end of one response's header: is it the final response?
        long status = 0;
        long redirects = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(m_easy, CURLINFO_REDIRECT_COUNT, &redirects);
        const bool informational = status >= 100 && status <= 199;
        // A 301 with Location after 0 redirects is followed when m_maxRedirects is 5, so nothing
        // is marked. With m_maxRedirects 0 the same 301 is the final response.
        const bool followed = status >= 300 && status <= 399 && status != 304 && status != 305 &&
                              status != 306 && m_blockHasLocation && redirects < m_maxRedirects;
        if (!informational && !followed) MarkOpened(status);
    }
    return size;
}

std::size_t ResponseReader::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<ResponseReader*>(self)->TakeBody(data, size * count);
}

std::size_t ResponseReader::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<ResponseReader*>(self)->TakeHeaderLine(data, size * count);
}

}  // namespace kestrel
