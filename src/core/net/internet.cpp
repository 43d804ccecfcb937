/*
 * Implements the page fetch of Internet. A download goes through the session's libcurl handles and
 * a TThreadDownload worker or, once UseParallelFetch is set, through ParallelFetch tickets. Both
 * paths fill DownloadBuffer and the response fields, and every download starts with ClearResponse.
 * Internet_ReadHtmlFromInternet then maps the result to a ReadResult, discerns the charset and
 * converts into DocumentBuffer. Each wait polls every millisecond and runs the event pump in
 * between.
 */
#include "core/net/internet.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "core/net/http_session.h"
#include "core/net/thread_download.h"
#include "core/text/euc_jp_to_sjis.h"
#include "core/text/utf8_to_sjis_converter.h"
#include "core/util/function_id.h"

namespace kestrel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kCopyEventInterval = 16384;
constexpr auto kPollInterval = std::chrono::milliseconds(1);

}  // namespace

struct Internet::DownloadState {
    std::unique_ptr<HttpSession> session;
    DownloadShared shared;
};

bool IsFetchableUrl(std::string_view url) {
    return url.size() > 6 && url.starts_with("http");
}

// The ranges are checked after the three negative codes and 0, so any other negative value, 1-99,
// or 600 and above gives kReadStatusOdd; 404, for example, gives kReadStatus4xx.
ReadResult ReadResultFromDownload(int download) {
    if (download == kDownloadAccessFailure) return kReadAccessFailure;
    if (download == kDownloadTimeOut) return kReadTimeOut;
    if (download == kDownloadRedirectRefused) return kReadRedirectRefused;
    if (download == 0) return kReadStatusZero;
    if (download >= 100 && download <= 199) return kReadStatus1xx;
    if (download >= 200 && download <= 299) return kReadSuccess;
    if (download >= 300 && download <= 399) return kReadStatus3xx;
    if (download >= 400 && download <= 499) return kReadStatus4xx;
    if (download >= 500 && download <= 599) return kReadStatus5xx;
    return kReadStatusOdd;
}

// The pump runs between blocks, never after the last: 40000 bytes copy as 16384, 16384 and 7232
// bytes with two pump calls.
std::size_t CopyPageWithEvents(std::string_view in, std::span<char> out, const EventPump& pump) {
    const std::size_t n = std::min(in.size(), out.size());
    for (std::size_t done = 0; done < n;) {
        const std::size_t block = std::min(kCopyEventInterval, n - done);
        std::memcpy(out.data() + done, in.data() + done, block);
        done += block;
        if (done < n) RunPendingEvents(pump);
    }
    return n;
}

Internet::Internet() : Internet(FetchLimits{}) {}

Internet::Internet(const FetchLimits& limits)
    : m_limits(limits),
      m_probe(std::make_shared<AlwaysReachableProbe>()),
      m_state(std::make_unique<DownloadState>()),
      m_download(std::make_unique<char[]>(kPageBufferSize)),
      m_document(std::make_unique<char[]>(kPageBufferSize)) {
    // The worker writes the received body straight into DownloadBuffer through this pointer.
    m_state->shared.buffer = m_download.get();
    m_requestRedirects = m_limits.maxRedirects;
}

Internet::~Internet() {
    Internet_CloseSession();
}

void Internet::SetConnectivityProbe(std::shared_ptr<ConnectivityProbe> probe) {
    // A null probe falls back to the always-reachable one, so m_probe is never null.
    m_probe = probe ? std::move(probe) : std::make_shared<AlwaysReachableProbe>();
}

bool Internet::Internet_TestAccessInternet() {
    SetCurrentFunctionId(kFnInternetTestAccessInternet);
    return m_probe->CanReachNetwork();
}

bool Internet::Internet_OpenSession() {
    // Any previous session is freed first, so a failed open leaves no session and every later
    // fetch gives access failure.
    Internet_CloseSession();
    m_state->session = HttpSession::Open(m_limits);
    return m_state->session != nullptr;
}

void Internet::Internet_CloseSession() {
    m_state->session.reset();
}

bool Internet::HasSession() const {
    return m_state->session != nullptr;
}

ReadResult Internet::Internet_ReadHtmlFromInternet(std::string_view url) {
    SetCurrentFunctionId(kFnInternetReadHtmlFromInternet);
    if (!IsFetchableUrl(url)) return kReadBadUrl;
    const ReadResult code = ReadResultFromDownload(
        Internet_DownloadPage(url, static_cast<int>(m_limits.pageWait.count())));
    // Cleared after the download so that no earlier document survives any of the failures below.
    m_documentLength = 0;
    if (code != kReadSuccess) return code;
    if (m_downloadLength == 0) return kReadEmpty;
    const CharsetCode charset = Internet_DescernDocumentCharset();
    // Only codes 1 to 3 can be converted; 0 (nothing found) and kCharsetOther (4) end here.
    if (charset < kCharsetShiftJis || charset > kCharsetUtf8) return kReadNoCharset;
    Internet_ConvertDocument(charset);
    return kReadSuccess;
}

ReadResult Internet::ReadPage(std::string_view url) {
    // Internet_ReadHtmlFromInternet returns before any download for such a URL, so without this
    // the previous page's response would still show through PageStatus.
    if (!IsFetchableUrl(url)) {
        // Nothing is fetched: no response to speak of.
        m_documentLength = 0;
        ClearResponse();
    }
    return Internet_ReadHtmlFromInternet(url);
}

template <typename Done>
bool Internet::WaitWithEvents(std::chrono::milliseconds limit, Done done) {
    // done is checked before the deadline, so a condition that is true when time runs out still
    // counts as done; a zero limit returns false unless done already holds.
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        RunPendingEvents(m_pump);
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

void Internet::ClearResponse() {
    m_status = 0;
    m_contentType.reset();
    m_robotsTag.clear();
    m_linkHeader.clear();
    m_finalUrl.clear();
}

void Internet::UseParallelFetch(ParallelFetch* fetch, std::function<bool()> cancelled) {
    m_parallel = fetch;
    m_cancelled = std::move(cancelled);
    m_expected.reset();
    m_expectedTexts.clear();
}

void Internet::ExpectPrefetched(std::string url, ParallelFetch::Ticket ticket) {
    m_expected.emplace(std::move(url), ticket);
}

void Internet::ExpectPrefetchedText(std::string url, ParallelFetch::Ticket ticket) {
    m_expectedTexts.emplace(std::move(url), ticket);
}

Internet::FetchedText Internet::FetchText(std::string_view url, std::size_t maxBytes,
                                          long maxRedirects) {
    FetchedText out;
    m_documentLength = 0;
    if (!IsFetchableUrl(url)) {
        ClearResponse();
        return out;
    }
    // Reset first so that only a ticket expected for this exact url is used.
    m_aheadText.reset();
    if (m_parallel) {
        const auto it = m_expectedTexts.find(std::string(url));
        if (it != m_expectedTexts.end()) {
            m_aheadText = it->second;
            m_expectedTexts.erase(it);
        }
    }
    // Back to the pages' limit however the download ends.
    struct RestoreRedirects {
        Internet& net;
        // Runs even when the download throws FetchCancelled, so the next page download never
        // inherits this call's redirect limit.
        ~RestoreRedirects() { net.m_requestRedirects = net.m_limits.maxRedirects; }
    } restore{*this};
    // A negative limit becomes 0, and then no redirect is followed.
    m_requestRedirects = std::max(0L, maxRedirects);
    out.download = Internet_DownloadPage(url, static_cast<int>(m_limits.pageWait.count()));
    // Only the first maxBytes bytes of DownloadBuffer are returned; a shorter body is returned
    // whole.
    out.body.assign(Downloaded().substr(0, maxBytes));
    return out;
}

int Internet::DownloadThroughParallelFetch(std::string_view url) {
    ParallelFetch::Ticket ticket = 0;
    // The ticket is chosen in this order: the text ticket FetchText set up, then the page ticket
    // expected for exactly this url, else an urgent submission with the current redirect limit.
    if (m_aheadText) {
        ticket = *m_aheadText;
        m_aheadText.reset();
    } else {
        if (m_expected && m_expected->first == url) {
            ticket = m_expected->second;
        } else {
            ticket = m_parallel->Submit(std::string(url), true, m_requestRedirects);
        }
        // Any page download consumes the page expectation, matched or not, so it applies to the
        // next download only.
        m_expected.reset();
    }
    // The fetch enforces every time limit itself.
    while (!m_parallel->IsDone(ticket)) {
        if (m_cancelled && m_cancelled()) throw FetchCancelled{};
        RunPendingEvents(m_pump);
        std::this_thread::sleep_for(kPollInterval);
    }
    FetchedPage page = m_parallel->Take(ticket);
    // A body longer than the buffer is cut to kPageBufferSize bytes.
    const std::size_t n = std::min(page.body.size(), kPageBufferSize);
    std::memcpy(m_download.get(), page.body.data(), n);
    m_downloadLength = static_cast<int>(n);
    // Negative results (failure, time-out, refused redirect) leave the response fields as
    // ClearResponse left them.
    if (page.download >= 0) {
        m_contentType = std::move(page.contentType);
        m_robotsTag = std::move(page.robotsTag);
        m_linkHeader = std::move(page.linkHeader);
        m_finalUrl = std::move(page.finalUrl);
        m_status = page.download;
    }
    return page.download;
}

int Internet::Internet_DownloadPage(std::string_view url, int limitMs) {
    ClearResponse();
    if (m_parallel) return DownloadThroughParallelFetch(url);
    DownloadShared& shared = m_state->shared;
    const std::unique_ptr<HttpSession>& session = m_state->session;
    // Reset before the worker starts so that no flag or length from the previous download is read.
    shared.Reset();
    const std::string target(url);
    if (!session || curl_easy_setopt(session->Easy(), CURLOPT_URL, target.c_str()) != CURLE_OK ||
        curl_easy_setopt(session->Easy(), CURLOPT_MAXREDIRS, m_requestRedirects) != CURLE_OK) {
        m_downloadLength = 0;
        return kDownloadAccessFailure;
    }

    TThreadDownload worker(session->Multi(), session->Easy(), shared, m_limits.connectRetries,
                           m_requestRedirects, m_limits.isInternalAddress);
    worker.Start();
    const auto finished = [&shared] { return shared.finished.load(std::memory_order_acquire); };
    const auto opened = [&shared] { return shared.opened.load(std::memory_order_acquire); };

    // Opening: connect (with retries), send the request, receive the header
    // of the final response. libcurl's own time-outs bound this; the limit
    // here only guards against a server that trickles its header forever.
    if (!WaitWithEvents(m_limits.OpenLimit(), [&] { return finished() || opened(); })) {
        // With the default limits OpenLimit is 6000 × 3 + 6000 + 10000 = 34000 ms; nothing
        // received so far is kept.
        worker.CloseRequest();
        worker.Join();
        m_downloadLength = 0;
        return kDownloadAccessFailure;
    }
    if (!opened()) {  // finished without a response
        worker.Join();
        m_downloadLength = 0;
        // A worker that ended without a response because it refused a redirect gives -10; any
        // other such end gives -1.
        return shared.redirectRefused ? kDownloadRedirectRefused : kDownloadAccessFailure;
    }

    // Reading the body within the limit.
    if (!WaitWithEvents(std::chrono::milliseconds(limitMs), finished)) {
        // RequestStop asks the worker to end. If it finishes within stopGrace, the part already
        // read is kept; otherwise CloseRequest ends it and the length is 0. Either way the result
        // is a time-out.
        worker.RequestStop();
        const bool stopped = WaitWithEvents(m_limits.stopGrace, finished);
        if (!stopped) worker.CloseRequest();
        worker.Join();
        m_downloadLength = stopped ? shared.length : 0;
        return kDownloadTimeOut;
    }
    worker.Join();
    m_downloadLength = shared.length;
    // A worker that failed after the response opened keeps the bytes it wrote in m_downloadLength
    // but still gives access failure.
    if (shared.result == WorkerResult::kFailed) return kDownloadAccessFailure;
    return Internet_GetHttpStatusCode();
}

int Internet::Internet_GetHttpStatusCode() {
    SetCurrentFunctionId(kFnInternetGetHttpStatusCode);
    const DownloadShared& shared = m_state->shared;
    // The header fields are copied only from an opened response; otherwise the empty values from
    // ClearResponse stay.
    if (!shared.opened.load(std::memory_order_acquire)) return kDownloadAccessFailure;
    m_contentType = shared.contentType;
    m_robotsTag = shared.robotsTag;
    m_linkHeader = shared.linkHeader;
    m_finalUrl = shared.finalUrl;
    m_status = static_cast<int>(shared.status);
    return m_status;
}

CharsetCode Internet::Internet_DescernDocumentCharset() {
    SetCurrentFunctionId(kFnInternetDescernDocumentCharset);
    std::optional<std::string_view> header;
    // With no Content-Type, as for a file after LoadDownloadBuffer cleared the response,
    // std::nullopt is passed and the header step is skipped.
    if (m_contentType) header = *m_contentType;
    return DiscernCharset(Downloaded(), header, m_pump);
}

int Internet::Internet_ConvertDocument(CharsetCode charset) {
    int length = 0;
    switch (charset) {
        case kCharsetShiftJis:
            length = Internet_InternetSaveToFile();
            break;
        case kCharsetEucJp:
            length = Internet_ConvertStringEucToShiftJis();
            break;
        case kCharsetUtf8:
            length = Internet_ConvertStringUtf8ToShiftJis();
            break;
        default:
            length = 0;
            break;
    }
    // Stored for every code, so an unconvertible code leaves DocumentLength at 0.
    m_documentLength = length;
    return length;
}

int Internet::Internet_InternetSaveToFile() {
    SetCurrentFunctionId(kFnInternetInternetSaveToFile);
    return static_cast<int>(
        CopyPageWithEvents(Downloaded(), {m_document.get(), kPageBufferSize}, m_pump));
}

int Internet::Internet_ConvertStringEucToShiftJis() {
    SetCurrentFunctionId(kFnInternetConvertStringEucToShiftJis);
    return static_cast<int>(
        ConvertEucJpToSjis(Downloaded(), {m_document.get(), kPageBufferSize}, m_pump));
}

int Internet::Internet_ConvertStringUtf8ToShiftJis() {
    SetCurrentFunctionId(kFnInternetConvertStringUtf8ToShiftJis);
    return static_cast<int>(
        ConvertUtf8ToSjis(Downloaded(), {m_document.get(), kPageBufferSize}, m_pump));
}

void Internet::LoadDownloadBuffer(std::string_view bytes) {
    const std::size_t n = std::min(bytes.size(), kPageBufferSize);
    std::memcpy(m_download.get(), bytes.data(), n);
    m_downloadLength = static_cast<int>(n);
    // Cleared so that the header of the last download cannot decide the charset of the file.
    ClearResponse();
}

}  // namespace kestrel
