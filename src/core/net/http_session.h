#pragma once
// The HTTP session of one link-check run: a libcurl multi handle (which keeps
// the connection and name caches between partners) and one easy handle
// reused for every request, both configured once. Internal to Internet.

#include <curl/curl.h>

#include <memory>

#include "core/net/fetch_limits.h"

namespace kestrel {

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
};

}  // namespace kestrel
