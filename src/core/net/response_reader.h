#pragma once
// What one transfer on a libcurl easy handle makes of the response: the
// status, Content-Type, X-Robots-Tag and Link headers and the address of the
// final response (the first one that is not informational and not a redirect
// being followed), and the body in a page
// buffer, taken in pieces of at most kDownloadPieceSize bytes and cut after
// the first piece that takes the total above kDownloadCutLength. It also
// guards the redirects (core/net/redirect_guard.h). Used by the download
// worker (one transfer at a time) and by the parallel fetch (many at once).
// Internal to the fetch layer; every call comes from the thread that drives
// the transfer.

#include <curl/curl.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/net/fetch_limits.h"
#include "core/net/redirect_guard.h"

namespace kestrel {

class ResponseReader final {
public:
    // buffer holds kPageBufferSize bytes.
    ResponseReader(CURL* easy, char* buffer, long maxRedirects,
                   AddressClassifier isInternalAddress);
    ResponseReader(const ResponseReader&) = delete;
    ResponseReader& operator=(const ResponseReader&) = delete;

    // Called once the final response's header has arrived.
    void SetOpenedHandler(std::function<void(long status, const std::optional<std::string>&)> h) {
        m_onOpened = std::move(h);
    }
    // Asked after every piece: true ends the body there (what was read stays).
    void SetStopCheck(std::function<bool()> check) { m_stopCheck = std::move(check); }

    // Hooks the reader into its easy handle (write, header, redirect guard).
    void Install();
    // Before each attempt of the transfer (a retry starts from the URL).
    void BeginAttempt();
    // After an attempt that libcurl ended with rc: a redirect loop counts as
    // the unresolved redirect it last received. True when the body was left
    // on purpose (cut or stopped), which is no failure.
    bool EndAttempt(CURLcode rc);
    // A failed connect that may be tried again (refused, or no connection
    // within the connect time-out); only before the response has begun.
    bool MayRetry(CURLcode rc) const;

    bool Opened() const { return m_opened; }
    long Status() const { return m_status; }
    const std::optional<std::string>& ContentType() const { return m_contentType; }
    // The final response's X-Robots-Tag headers joined by ", " (set before
    // the opened handler runs).
    const std::string& RobotsTag() const { return m_robotsTag; }
    // Its Link headers joined by ", ", and the address it came from (the URL
    // after the redirects followed); both set before the opened handler runs.
    const std::string& LinkHeader() const { return m_linkHeader; }
    const std::string& FinalUrl() const { return m_finalUrl; }
    std::size_t Length() const { return m_total; }
    bool RedirectRefused() const { return m_guard.Refused(); }

private:
    void MarkOpened(long status);
    std::size_t TakeBody(const char* data, std::size_t size);
    std::size_t TakeHeaderLine(const char* data, std::size_t size);
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

    CURL* m_easy;
    char* m_buffer;
    long m_maxRedirects;
    RedirectGuard m_guard;
    std::function<void(long, const std::optional<std::string>&)> m_onOpened;
    std::function<bool()> m_stopCheck;
    std::size_t m_total = 0;
    bool m_leftLoop = false;
    bool m_opened = false;
    long m_status = 0;
    std::optional<std::string> m_contentType;
    std::string m_robotsTag;
    std::string m_linkHeader;
    std::string m_finalUrl;
    bool m_blockHasLocation = false;
    std::optional<std::string> m_blockContentType;
    std::string m_blockRobotsTag;
    std::string m_blockLinkHeader;
};

}  // namespace kestrel
