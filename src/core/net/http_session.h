#pragma once
// The HTTP session of one link-check run: a libcurl multi handle (which keeps
// the connection and name caches between partners) and one easy handle
// reused for every request, both configured once. Internal to Internet.

#include <curl/curl.h>

#include <memory>

#include "core/net/fetch_limits.h"

namespace kestrel {

// Once per program, before the first handle.
void InitCurlOnce();
// The request headers that make every request go to the server (caches on
// the way bypassed); the caller frees the list with curl_slist_free_all.
curl_slist* NoCacheHeaders();
// The fixed name lookups of limits.resolve as a list for CURLOPT_RESOLVE
// (nullptr when there are none); freed with curl_slist_free_all.
curl_slist* ResolveList(const FetchLimits& limits);
// Sets the agent, time-outs, redirects, protocols, piece size, the given
// headers and name lookups (both must outlive the handle's use; resolve may
// be nullptr) on easy; false when libcurl refused a setting.
bool ConfigureEasy(CURL* easy, const FetchLimits& limits, curl_slist* headers,
                   curl_slist* resolve);

class HttpSession final {
public:
    // A configured session, or nullptr when libcurl refused a setting.
    static std::unique_ptr<HttpSession> Open(const FetchLimits& limits);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    CURLM* Multi() const { return m_multi; }
    CURL* Easy() const { return m_easy; }

private:
    HttpSession() = default;
    bool Configure(const FetchLimits& limits);

    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    curl_slist* m_headers = nullptr;
    curl_slist* m_resolve = nullptr;
};

}  // namespace kestrel
