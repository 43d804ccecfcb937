#pragma once
// The download worker: one thread per download that reads the body of the
// response into the download buffer while the calling thread waits and lets
// window events run. Internal to Internet (core/net/internet.h).
//
// The worker runs the whole request on the session's libcurl handles
// (connect with retries, request, redirects, body) so that the calling thread
// never blocks. It reports three things through DownloadShared:
//   - opened: the header of the final response has arrived (status known);
//   - the body in DownloadBuffer, taken in pieces of at most 4096 bytes and
//     cut after the first piece that takes the total above 1,023,999 bytes
//     (so at most 1,028,095 bytes are stored);
//   - finished, set with release order as its very last action; everything
//     else it wrote is visible to a thread that read finished with acquire
//     order.
// The caller may ask it to stop (it ends after the current piece and keeps
// what it read) or close the request (it ends at once, as a failed read).

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>

#include "core/net/fetch_limits.h"
#include "core/net/response_reader.h"

namespace kestrel {

// How the worker's reading ended.
enum class WorkerResult : int {
    kFailed = 0,       // the worker failed unexpectedly
    kRead = 1,         // read to the end (or cut, or stopped)
    kReadFailed = -1,  // a read failed
};

// What the worker and the waiting thread share during one download.
struct DownloadShared {
    char* buffer = nullptr;  // DownloadBuffer, kPageBufferSize bytes
    // Written by the worker; read by the caller after finished (or a join).
    int length = 0;   // bytes stored
    WorkerResult result = WorkerResult::kFailed;
    long status = 0;  // status of the final response, valid once opened
    std::optional<std::string> contentType;  // its Content-Type header
    std::string robotsTag;                   // its X-Robots-Tag headers, joined by ", "
    bool redirectRefused = false;  // a redirect to an internal address was refused
    // Its Link headers joined by ", ", and the address it came from.
    std::string linkHeader;
    std::string finalUrl;
    std::atomic<bool> opened{false};
    std::atomic<bool> finished{false};
    // Written by the caller.
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> closed{false};

    void Reset() {
        length = 0;
        result = WorkerResult::kFailed;
        status = 0;
        contentType.reset();
        robotsTag.clear();
        linkHeader.clear();
        finalUrl.clear();
        redirectRefused = false;
        opened = false;
        finished = false;
        stopRequested = false;
        closed = false;
    }
};

class TThreadDownload final {
public:
    // multi and easy belong to the session; easy already carries the URL.
    TThreadDownload(CURLM* multi, CURL* easy, DownloadShared& shared, int connectRetries,
                    long maxRedirects, AddressClassifier isInternalAddress);
    ~TThreadDownload();  // joins
    TThreadDownload(const TThreadDownload&) = delete;
    TThreadDownload& operator=(const TThreadDownload&) = delete;

    void Start();
    // The stop request: the worker ends after the piece it is reading.
    void RequestStop();
    // Closes the request: a transfer that waits for data ends at once.
    void CloseRequest();
    void Join();

private:
    void Execute();
    CURLcode Transfer();

    CURLM* m_multi;
    CURL* m_easy;
    DownloadShared& m_shared;
    int m_connectRetries;
    ResponseReader m_reader;  // worker-only once started
    std::thread m_thread;
};

}  // namespace kestrel
