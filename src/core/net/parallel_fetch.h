#pragma once
// Many downloads at once, for a link-check run over a long list: one worker
// thread drives every transfer through libcurl's multi interface (no thread
// per page). At most `jobs` transfers run at once, and at most kMaxPerHost
// to the same host, so that a shared hosting server never sees more than
// that from us. Every transfer keeps the limits of a single download
// (core/net/internet.h): connect time-out and retries, the wait for the
// header, the page wait for the body once the response has begun, the cut
// after 1 MB, redirects and the redirect rule of core/net/redirect_guard.h.
//
//     ParallelFetch fetch(limits, 16);
//     const auto t = fetch.Submit(url);        // queued in submission order
//     ... fetch.IsDone(t) ...                  // poll from the caller's thread
//     const FetchedPage page = fetch.Take(t);
//
// Submit with urgent = true puts a request ahead of every queued one (the
// frames of the partner being decided). Destroying the object ends every
// transfer at once and joins the worker. Thread-safe: Submit, IsDone and
// Take may be called from any one thread while the worker runs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/net/fetch_limits.h"

namespace kestrel {

// The result of one download: what Internet_DownloadPage would return (an
// HTTP status, kDownloadAccessFailure, kDownloadTimeOut or
// kDownloadRedirectRefused), the body, the final response's Content-Type,
// X-Robots-Tag and Link headers (each joined by ", ") and its address.
struct FetchedPage {
    int download = kDownloadAccessFailure;
    std::string body;
    std::optional<std::string> contentType;
    std::string robotsTag;
    std::string linkHeader;
    std::string finalUrl;
};

// Thrown through a waiting download when the run was stopped; no result of
// the partner being checked is applied.
struct FetchCancelled {};

class ParallelFetch final {
public:
    static constexpr int kMaxPerHost = 2;
    static constexpr int kMaxJobs = 64;
    using Ticket = std::uint64_t;

    // jobs: 1 to kMaxJobs transfers at once (clamped).
    ParallelFetch(const FetchLimits& limits, int jobs);
    ~ParallelFetch();
    ParallelFetch(const ParallelFetch&) = delete;
    ParallelFetch& operator=(const ParallelFetch&) = delete;

    // maxRedirects: the redirects this request follows (negative: the
    // limits' maxRedirects).
    Ticket Submit(std::string url, bool urgent = false, long maxRedirects = -1);
    bool IsDone(Ticket ticket) const;
    // The result of a finished ticket (once; an unknown ticket gives an
    // access failure).
    FetchedPage Take(Ticket ticket);

    // The most transfers that ran at once, in all and to one host.
    int MostAtOnce() const;
    int MostAtOnceToOneHost() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kestrel
