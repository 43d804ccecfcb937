/*
 * Builds and owns the libcurl handles of one session. Open initializes libcurl once per process
 * and creates the multi and easy handles. Configure then builds the no-cache header list and the
 * fixed name lookups and applies every setting to the easy handle. Both lists are kept as members
 * because libcurl reads them during each transfer. The destructor frees handles and lists
 * together, so a session that Open abandons on failure releases whatever it had created.
 */
#include "core/net/http_session.h"

#include <algorithm>
#include <mutex>

namespace kestrel {
namespace {

// The agent text every request carries.
constexpr const char* kUserAgent = "Kestrel";

// Rounds up to whole seconds with a floor of 1: 10000 ms gives 10, 1500 ms gives 2, 0 gives 1.
long WholeSeconds(std::chrono::milliseconds ms) {
    return std::max<long>(1, static_cast<long>((ms.count() + 999) / 1000));
}

}  // namespace

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

curl_slist* NoCacheHeaders() {
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    if (!headers) return nullptr;
    curl_slist* more = curl_slist_append(headers, "Pragma: no-cache");
    // curl_slist_append returns nullptr on failure and leaves the list untouched, so the first
    // entry is freed here rather than lost.
    if (!more) {
        curl_slist_free_all(headers);
        return nullptr;
    }
    return more;
}

curl_slist* ResolveList(const FetchLimits& limits) {
    curl_slist* list = nullptr;
    for (const std::string& entry : limits.resolve) {
        curl_slist* more = curl_slist_append(list, entry.c_str());
        // A failed append keeps the entries added so far.
        if (!more) break;
        list = more;
    }
    return list;
}

bool ConfigureEasy(CURL* easy, const FetchLimits& limits, curl_slist* headers,
                   curl_slist* resolve) {
    const long stallSeconds = WholeSeconds(std::max(limits.sendTimeout, limits.receiveTimeout));
    bool ok = true;
    const auto set = [&](CURLoption option, auto value) {
        // Once a setting is refused, ok stays false and the short-circuit skips every later
        // setting.
        ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
    };
    set(CURLOPT_USERAGENT, kUserAgent);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, stallSeconds);
    set(CURLOPT_HTTPHEADER, headers);
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, limits.maxRedirects);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_BUFFERSIZE, 4096L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!limits.caFile.empty()) set(CURLOPT_CAINFO, limits.caFile.c_str());
    if (resolve) set(CURLOPT_RESOLVE, resolve);
    return ok;
}

std::unique_ptr<HttpSession> HttpSession::Open(const FetchLimits& limits) {
    InitCurlOnce();
    std::unique_ptr<HttpSession> session(new HttpSession);
    session->m_multi = curl_multi_init();
    session->m_easy = curl_easy_init();
    if (!session->m_multi || !session->m_easy) return nullptr;
    if (!session->Configure(limits)) return nullptr;
    return session;
}

HttpSession::~HttpSession() {
    if (m_easy) curl_easy_cleanup(m_easy);
    if (m_multi) curl_multi_cleanup(m_multi);
    if (m_headers) curl_slist_free_all(m_headers);
    if (m_resolve) curl_slist_free_all(m_resolve);
}

bool HttpSession::Configure(const FetchLimits& limits) {
    m_headers = NoCacheHeaders();
    m_resolve = ResolveList(limits);
    return m_headers && ConfigureEasy(m_easy, limits, m_headers, m_resolve);
}

}  // namespace kestrel
