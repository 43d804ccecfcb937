#pragma once
// Page fetching: brings one web page into memory as Shift_JIS text.
//
// One Internet object serves the whole program (only one download runs at a
// time). It owns the HTTP session of a link-check run and two fixed buffers
// of kPageBufferSize (1,048,576) bytes: DownloadBuffer, the raw bytes of the
// page as received (or of a file the HTML import loaded), and
// DocumentBuffer, the page converted to Shift_JIS, from which the HTML lexer
// reads. An object is used by one thread at a time: the link check's by the
// link-check job's worker thread during a run (core/jobs/link_check_job.h),
// the HTML import's own by the user-interface thread. While a download
// waits, the EventPump set with SetEventPump runs (the import sets one, a
// link-check run none). It is the link check's PageSource
// (core/net/page_source.h).
//
// Use in a link-check run:
//
//     Internet net;                         // production time limits
//     net.SetEventPump(pump);               // optional
//     if (!net.Internet_TestAccessInternet()) { ... "cannot connect" ... }
//     net.Internet_OpenSession();           // once per run (result may be ignored)
//     for (each partner) {
//         int code = net.Internet_ReadHtmlFromInternet(url);
//         if (code == kReadSuccess)         // 13
//             lexer.SetSource(net.DocumentBuffer(), kPageBufferSize,
//                             net.DocumentLength());
//     }
//     net.Internet_CloseSession();
//
// Result codes of Internet_ReadHtmlFromInternet (ReadResult, core/net/page_source.h):
//    1 the URL is 6 bytes or shorter or does not begin with exactly "http"
//    3 access failure: the URL could not be opened (no session, refused,
//      connect time-out after the retries, name lookup, TLS, a malformed
//      response), or the worker failed
//    4 time-out: the body was not complete within the page wait (7000 ms)
//    5 status 0; 6 a status outside 100-599; 7 status 1xx; 8 status 3xx (an
//      unresolved redirect, a redirect loop beyond 10 redirects included);
//      9 status 4xx; 10 status 5xx
//   11 status 2xx with an empty body (also a body whose reading failed)
//   12 status 2xx but no usable charset (none found, or a name other than
//      Shift_JIS, EUC-JP or UTF-8)
//   13 success: DocumentBuffer holds DocumentLength bytes of Shift_JIS
//   14 access failure because a redirect from a public address to an
//      internal one (loopback, private, link-local) was not followed; the
//      address libcurl connects to is judged by FetchLimits::isInternalAddress
// Without an open session every fetch gives 3.
//
// Charset (Internet_DescernDocumentCharset, codes in core/net/charset_detect.h):
// the page's own "charset=" declaration in its first 4 KiB (blanks and a
// quote around the value allowed), else the charset of the response's
// Content-Type header, else UTF-8 when the whole page is valid UTF-8.
//
// HTML import: LoadDownloadBuffer(bytes) puts a file's bytes into
// DownloadBuffer (no header then), after which Internet_DescernDocumentCharset
// and Internet_ConvertDocument(code) work as for a download.
//
// Tests: construct with FetchLimits (core/net/fetch_limits.h) to shorten the
// time limits, e.g. {.pageWait = 300ms, .stopGrace = 200ms}, and pass a
// ConnectivityProbe of their own to SetConnectivityProbe. Servers for tests
// run on 127.0.0.1 (tests/core/support/local_http_server.h).

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/net/charset_detect.h"
#include "core/net/connectivity_probe.h"
#include "core/net/fetch_limits.h"
#include "core/net/page_source.h"
#include "core/net/parallel_fetch.h"
#include "core/util/events.h"

namespace kestrel {

// The first test of Internet_ReadHtmlFromInternet: longer than 6 bytes and
// beginning with exactly "http" (anything else gives kReadBadUrl unfetched).
bool IsFetchableUrl(std::string_view url);

// The read result of a download result (status code, -1, -2 or -10), before
// the body is looked at: 2xx gives kReadSuccess.
ReadResult ReadResultFromDownload(int download);

// The plain copy of a Shift_JIS page: min(in, out) bytes, the event pump
// running every 16384 bytes. Returns the bytes copied.
std::size_t CopyPageWithEvents(std::string_view in, std::span<char> out,
                               const EventPump& pump = {});

class Internet final : public PageSource {
public:
    Internet();                                    // the program's fixed time limits
    explicit Internet(const FetchLimits& limits);  // tests: other limits
    ~Internet() override;
    Internet(const Internet&) = delete;
    Internet& operator=(const Internet&) = delete;

    void SetEventPump(EventPump pump) { m_pump = std::move(pump); }
    void SetConnectivityProbe(std::shared_ptr<ConnectivityProbe> probe);
    const FetchLimits& Limits() const { return m_limits; }

    // The connectivity test before a run (true: the network is reachable).
    bool Internet_TestAccessInternet();

    // Opens and configures the session; false when that failed.
    bool Internet_OpenSession();
    void Internet_CloseSession();
    bool HasSession() const;

    // Download, detect, convert.
    ReadResult Internet_ReadHtmlFromInternet(std::string_view url);
    // Fills DownloadBuffer; the HTTP status, kDownloadAccessFailure or
    // kDownloadTimeOut. limitMs is the wait for the body once the response
    // has begun.
    int Internet_DownloadPage(std::string_view url, int limitMs);

    // Charset code 0-4 of DownloadBuffer (and the last response's header).
    CharsetCode Internet_DescernDocumentCharset();
    // 1 plain copy, 2 EUC-JP, 3 UTF-8 into DocumentBuffer; any other code
    // gives 0. The result is also stored as DocumentLength.
    int Internet_ConvertDocument(CharsetCode charset);
    int Internet_InternetSaveToFile();
    int Internet_ConvertStringEucToShiftJis();
    int Internet_ConvertStringUtf8ToShiftJis();

    // A parallel run: every download goes through fetch (nullptr: back to
    // the session). While a download waits, cancelled is asked; when it
    // answers true the download throws FetchCancelled.
    void UseParallelFetch(ParallelFetch* fetch, std::function<bool()> cancelled = {});
    // The next download of exactly url takes the result of ticket, which was
    // submitted ahead; any other download is submitted urgently and awaited.
    void ExpectPrefetched(std::string url, ParallelFetch::Ticket ticket);

    // A small text file as it is sent, no charset conversion (robots.txt):
    // the download result (an HTTP status, kDownloadAccessFailure,
    // kDownloadTimeOut or kDownloadRedirectRefused) and the first maxBytes
    // bytes of the body, after at most maxRedirects redirects (a longer chain
    // ends in its last 3xx status). The same session, limits and address rule
    // as pages; the last page's response (Page, PageStatus ...) is replaced.
    struct FetchedText {
        int download = kDownloadAccessFailure;
        std::string body;
    };
    FetchedText FetchText(std::string_view url, std::size_t maxBytes, long maxRedirects);
    // A parallel run: the next FetchText of exactly url takes the result of
    // ticket (submitted ahead with the same maxRedirects).
    void ExpectPrefetchedText(std::string url, ParallelFetch::Ticket ticket);

    // The HTML import: the first kPageBufferSize bytes of a file become the
    // downloaded page (with no response header).
    void LoadDownloadBuffer(std::string_view bytes);

    const char* DownloadBuffer() const { return m_download.get(); }
    int DownloadLength() const { return m_downloadLength; }
    std::string_view Downloaded() const {
        return {m_download.get(), static_cast<std::size_t>(m_downloadLength)};
    }
    const char* DocumentBuffer() const { return m_document.get(); }
    char* DocumentBuffer() { return m_document.get(); }
    int DocumentLength() const { return m_documentLength; }
    std::string_view Document() const {
        return {m_document.get(), static_cast<std::size_t>(m_documentLength)};
    }
    // The Content-Type header of the last response, if it had one.
    const std::optional<std::string>& ResponseContentType() const { return m_contentType; }
    // The status of the last response (0 when there was none) and its
    // X-Robots-Tag headers joined by ", ".
    int ResponseStatus() const { return m_status; }
    const std::string& ResponseRobotsTag() const { return m_robotsTag; }
    // Its Link headers joined by ", " and the address it came from (after
    // redirects; empty when there was no response).
    const std::string& ResponseLinkHeader() const { return m_linkHeader; }
    const std::string& ResponseFinalUrl() const { return m_finalUrl; }

    // PageSource: Internet_ReadHtmlFromInternet, Document, ResponseStatus
    // (0 for a URL that was not fetched) and ResponseRobotsTag.
    ReadResult ReadPage(std::string_view url) override;
    std::string_view Page() const override { return Document(); }
    int PageStatus() const override { return m_status; }
    std::string_view PageRobotsTag() const override { return m_robotsTag; }
    std::string_view PageLinkHeader() const override { return m_linkHeader; }
    std::string_view PageFinalUrl() const override { return m_finalUrl; }

private:
    // The session and the state shared with the download worker (libcurl).
    struct DownloadState;

    int Internet_GetHttpStatusCode();
    void ClearResponse();
    int DownloadThroughParallelFetch(std::string_view url);
    // Waits while letting events run until done() or the deadline; true when done.
    template <typename Done>
    bool WaitWithEvents(std::chrono::milliseconds limit, Done done);

    FetchLimits m_limits;
    EventPump m_pump;
    std::shared_ptr<ConnectivityProbe> m_probe;
    std::unique_ptr<DownloadState> m_state;
    std::unique_ptr<char[]> m_download;
    std::unique_ptr<char[]> m_document;
    int m_downloadLength = 0;
    int m_documentLength = 0;
    std::optional<std::string> m_contentType;
    int m_status = 0;
    std::string m_robotsTag;
    std::string m_linkHeader;
    std::string m_finalUrl;
    long m_requestRedirects = 0;  // of the download being made
    ParallelFetch* m_parallel = nullptr;
    std::function<bool()> m_cancelled;
    std::optional<std::pair<std::string, ParallelFetch::Ticket>> m_expected;
    std::multimap<std::string, ParallelFetch::Ticket> m_expectedTexts;
    std::optional<ParallelFetch::Ticket> m_aheadText;  // for the FetchText under way
};

}  // namespace kestrel
