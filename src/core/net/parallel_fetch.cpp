/*
 * One worker thread runs the downloads for many callers. Submit records the host, numbers the
 * request and queues it under the mutex, then wakes the worker. Run starts queued requests as job
 * and per-host slots allow and lets libcurl do the transfers. Each transfer ends through Finish or
 * CheckDeadlines, and both publish a FetchedPage into `done` by way of Complete. IsDone and Take
 * read `done` under the same mutex, while `active` and `perHost` are used only by the worker.
 */
#include "core/net/parallel_fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "core/net/http_session.h"
#include "core/net/response_reader.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

using Clock = std::chrono::steady_clock;
// How long the worker sleeps at most when nothing happens: it also looks at
// the deadlines of the transfers this often.
constexpr int kPollMs = 50;

// The host of an URL, lowered; empty when it has none.
std::string HostOf(const std::string& url) {
    // The host is lowered so that "Example.COM" and "example.com" share one per-host count. An URL
    // libcurl cannot parse gives an empty host, and all such requests share that one count.
    std::string host;
    CURLU* u = curl_url();
    if (!u) return host;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* part = nullptr;
        if (curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
            host = LowerAscii(part);
            curl_free(part);
        }
    }
    curl_url_cleanup(u);
    return host;
}

struct Request {
    ParallelFetch::Ticket ticket = 0;
    std::string url;
    std::string host;
    long maxRedirects = 0;
};

// One running download; lives on the worker thread only.
struct Transfer {
    Request request;
    CURL* easy = nullptr;
    std::unique_ptr<char[]> buffer;
    std::unique_ptr<ResponseReader> reader;
    int attempt = 0;
    Clock::time_point started;
    // Set by the reader's opened handler once the final response's header is known. Before that
    // the open limit applies, after it the page wait.
    std::optional<Clock::time_point> openedAt;

    // The reader is destroyed before the easy handle it was installed on is cleaned up.
    ~Transfer() {
        reader.reset();
        if (easy) curl_easy_cleanup(easy);
    }
};

}  // namespace

struct ParallelFetch::Impl {
    // jobs is clamped, so 0 gives 1 and 100 gives 64.
    Impl(const FetchLimits& l, int j) : limits(l), jobs(std::clamp(j, 1, kMaxJobs)) {}

    void Run();
    void StartQueued();
    bool Start(Request request);
    void Finish(Transfer& t, CURLcode rc);
    bool CheckDeadlines();  // true when a transfer was ended
    void Complete(CURL* easy, FetchedPage page);

    const FetchLimits limits;
    const int jobs;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* resolve = nullptr;
    std::thread worker;
    std::atomic<bool> quit{false};

    mutable std::mutex mutex;  // guards everything below up to `done`
    Ticket nextTicket = 1;
    std::deque<Request> urgent;
    std::deque<Request> queued;
    std::unordered_map<Ticket, FetchedPage> done;
    int mostAtOnce = 0;
    int mostToOneHost = 0;

    // Worker only.
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    std::map<std::string, int> perHost;
};

ParallelFetch::ParallelFetch(const FetchLimits& limits, int jobs)
    : m_impl(std::make_unique<Impl>(limits, jobs)) {
    InitCurlOnce();
    m_impl->multi = curl_multi_init();
    m_impl->headers = NoCacheHeaders();
    m_impl->resolve = ResolveList(limits);
    // Without a multi handle no worker starts, and Submit answers every request at once with an
    // access failure.
    if (m_impl->multi) {
        curl_multi_setopt(m_impl->multi, CURLMOPT_MAX_HOST_CONNECTIONS,
                          static_cast<long>(kMaxPerHost));
        m_impl->worker = std::thread([impl = m_impl.get()] { impl->Run(); });
    }
}

// The worker is joined before its maps are torn down. Easy handles leave the multi before it is
// cleaned up, and the header and resolve lists they were set up with are freed last.
ParallelFetch::~ParallelFetch() {
    m_impl->quit.store(true);
    if (m_impl->multi) curl_multi_wakeup(m_impl->multi);
    if (m_impl->worker.joinable()) m_impl->worker.join();
    for (auto& [easy, transfer] : m_impl->active) curl_multi_remove_handle(m_impl->multi, easy);
    m_impl->active.clear();
    if (m_impl->multi) curl_multi_cleanup(m_impl->multi);
    if (m_impl->headers) curl_slist_free_all(m_impl->headers);
    if (m_impl->resolve) curl_slist_free_all(m_impl->resolve);
}

ParallelFetch::Ticket ParallelFetch::Submit(std::string url, bool urgent, long maxRedirects) {
    Request request;
    request.host = HostOf(url);
    request.url = std::move(url);
    // A negative count takes the limits' maxRedirects, and 0 follows none.
    request.maxRedirects = maxRedirects < 0 ? m_impl->limits.maxRedirects : maxRedirects;
    {
        std::lock_guard lock(m_impl->mutex);
        request.ticket = m_impl->nextTicket++;
        if (!m_impl->multi) {
            m_impl->done.emplace(request.ticket, FetchedPage{});
            return request.ticket;
        }
        (urgent ? m_impl->urgent : m_impl->queued).push_back(request);
    }
    // Wakes the worker out of curl_multi_poll after the lock is released, so a new request need
    // not wait up to kPollMs.
    curl_multi_wakeup(m_impl->multi);
    return request.ticket;
}

bool ParallelFetch::IsDone(Ticket ticket) const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->done.contains(ticket);
}

FetchedPage ParallelFetch::Take(Ticket ticket) {
    std::lock_guard lock(m_impl->mutex);
    const auto it = m_impl->done.find(ticket);
    // Each result is handed out once. The entry is erased, so a second Take gives a default
    // FetchedPage, which is an access failure.
    if (it == m_impl->done.end()) return {};
    FetchedPage page = std::move(it->second);
    m_impl->done.erase(it);
    return page;
}

int ParallelFetch::MostAtOnce() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->mostAtOnce;
}

int ParallelFetch::MostAtOnceToOneHost() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->mostToOneHost;
}

void ParallelFetch::Impl::Run() {
    while (!quit.load()) {
        StartQueued();
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        bool ended = false;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            const auto it = active.find(msg->easy_handle);
            if (it != active.end()) Finish(*it->second, msg->data.result);
            ended = true;
        }
        ended = CheckDeadlines() || ended;
        if (quit.load()) break;
        // A transfer that ended leaves room: start the next ones at once.
        if (ended) continue;
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
}

// Starts queued requests, urgent ones first, while fewer than `jobs` run;
// a request whose host already has kMaxPerHost transfers waits, the ones
// behind it may start.
void ParallelFetch::Impl::StartQueued() {
    std::unique_lock lock(mutex);
    for (std::deque<Request>* queue : {&urgent, &queued}) {
        for (auto it = queue->begin(); it != queue->end();) {
            // A full pool ends the scan of both queues at once.
            if (static_cast<int>(active.size()) >= jobs) return;
            // With two transfers to host A running, a third request to A keeps its place while a
            // request to B behind it starts.
            if (perHost[it->host] >= kMaxPerHost) {
                ++it;
                continue;
            }
            Request request = std::move(*it);
            it = queue->erase(it);
            // A request that cannot start is answered at once with an access failure, so its
            // ticket still completes.
            if (!Start(request)) done.emplace(request.ticket, FetchedPage{});
        }
    }
}

// Under the lock: starts one transfer.
bool ParallelFetch::Impl::Start(Request request) {
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) return false;
    if (!ConfigureEasy(t->easy, limits, headers, resolve) ||
        curl_easy_setopt(t->easy, CURLOPT_URL, request.url.c_str()) != CURLE_OK ||
        curl_easy_setopt(t->easy, CURLOPT_MAXREDIRS, request.maxRedirects) != CURLE_OK)
        return false;
    t->buffer = std::make_unique_for_overwrite<char[]>(kPageBufferSize);
    t->reader = std::make_unique<ResponseReader>(t->easy, t->buffer.get(), request.maxRedirects,
                                                 limits.isInternalAddress);
    Transfer* raw = t.get();
    // The raw pointer stays valid because the reader lives inside the Transfer it points to.
    t->reader->SetOpenedHandler(
        [raw](long, const std::optional<std::string>&) { raw->openedAt = Clock::now(); });
    t->reader->Install();
    t->reader->BeginAttempt();
    t->started = Clock::now();
    t->request = std::move(request);
    if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) return false;
    // Host counts and peaks change only after libcurl has accepted the handle.
    const int onHost = ++perHost[t->request.host];
    active.emplace(t->easy, std::move(t));
    mostAtOnce = std::max(mostAtOnce, static_cast<int>(active.size()));
    mostToOneHost = std::max(mostToOneHost, onHost);
    return true;
}

void ParallelFetch::Impl::Finish(Transfer& t, CURLcode rc) {
    const bool read = t.reader->EndAttempt(rc);
    // A retry needs a failed read, retries left and a failure before any connection. With
    // connectRetries 2 a transfer runs at most three attempts. If re-adding the handle fails, the
    // transfer ends with what the reader has.
    if (!read && t.attempt < limits.connectRetries && t.reader->MayRetry(rc)) {
        // Tried again from the URL, as a single download does.
        curl_multi_remove_handle(multi, t.easy);
        ++t.attempt;
        t.reader->BeginAttempt();
        if (curl_multi_add_handle(multi, t.easy) == CURLM_OK) return;
    }
    FetchedPage page;
    if (!t.reader->Opened()) {
        page.download =
            t.reader->RedirectRefused() ? kDownloadRedirectRefused : kDownloadAccessFailure;
    } else {
        page.download = static_cast<int>(t.reader->Status());
        page.contentType = t.reader->ContentType();
        page.robotsTag = t.reader->RobotsTag();
        page.linkHeader = t.reader->LinkHeader();
        page.finalUrl = t.reader->FinalUrl();
        // The body is kept only when the read completed or the reader cut it. A transfer that
        // broke off mid-body reports its status with an empty body.
        if (read) page.body.assign(t.buffer.get(), t.reader->Length());  // else none
    }
    Complete(t.easy, std::move(page));
}

// The limits a single download's waiting thread enforces: the header within
// the open limit, the body within the page wait once the response began.
bool ParallelFetch::Impl::CheckDeadlines() {
    const auto now = Clock::now();
    // Overdue handles are collected first because Complete erases from active.
    std::vector<std::pair<CURL*, int>> expired;
    for (const auto& [easy, t] : active) {
        // Before the header the limit counts from started and ends as an access failure. After it,
        // the page wait counts from openedAt and ends as a time-out.
        if (t->openedAt) {
            if (now - *t->openedAt >= limits.pageWait) expired.emplace_back(easy, kDownloadTimeOut);
        } else if (now - t->started >= limits.OpenLimit()) {
            expired.emplace_back(easy, kDownloadAccessFailure);
        }
    }
    for (const auto& [easy, download] : expired) {
        FetchedPage page;
        page.download = download;
        Complete(easy, std::move(page));
    }
    return !expired.empty();
}

void ParallelFetch::Impl::Complete(CURL* easy, FetchedPage page) {
    const auto it = active.find(easy);
    if (it == active.end()) return;
    curl_multi_remove_handle(multi, easy);
    const Ticket ticket = it->second->request.ticket;
    if (--perHost[it->second->request.host] <= 0) perHost.erase(it->second->request.host);
    active.erase(it);
    // The lock is taken only to publish the result, the one step other threads can see.
    std::lock_guard lock(mutex);
    done.emplace(ticket, std::move(page));
}

}  // namespace kestrel
