#pragma once
// Real servers on 127.0.0.1 for tests, running inside the test process.
//
//   LocalHttpServer server;                       // listens on a free port
//   server.Page("/a.html", "<html>...</html>", "text/html; charset=EUC-JP");
//   server.Redirect("/old", "/a.html");
//   fetch(server.Url("/a.html"));                 // "http://127.0.0.1:PORT/a.html"
//
// Routes may be added or replaced at any time, also while the server runs;
// an unknown path answers 404. Handlers that wait (Stall, Endless, or your
// own with SleepUnlessStopping) end promptly when the server stops, so a
// test never waits for a stalled connection at its end.
//
// RawTcpServer answers with bytes no HTTP library would send (garbage,
// informational-only answers, broken headers).

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kestrel::test {

class LocalHttpServer final {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    enum class Scheme { kHttp, kHttps };
    // kHttps serves TLS with the certificate of TlsCertificateFile(), made
    // for 127.0.0.1; a client must trust that file as its CA.
    // host: the loopback address to listen on (another 127.x.y.z for tests
    // that need a second address); threads: requests served at once (0: the
    // library's default, 8 or the number of cores).
    explicit LocalHttpServer(Scheme scheme = Scheme::kHttp, std::string host = "127.0.0.1",
                             std::size_t threads = 0);
    ~LocalHttpServer();
    static std::string TlsCertificateFile();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return m_port; }
    // "http://HOST:PORT" (or https) followed by path (which starts with "/").
    std::string Url(std::string_view path) const;

    // A GET handler for exactly this path.
    void Route(const std::string& path, Handler handler);
    // A fixed answer.
    void Page(const std::string& path, std::string body, std::string contentType = "text/html",
              int status = 200);
    void Redirect(const std::string& path, const std::string& location, int status = 302);
    // Sends the header and head, then nothing more for stall (or until the
    // server stops), then ends the body.
    void Stall(const std::string& path, std::string head, std::chrono::milliseconds stall);
    // Sends chunk every interval until the client leaves or the server stops.
    void Endless(const std::string& path, std::string chunk, std::chrono::milliseconds interval);

    // Requests seen for a path, and the headers of the last one.
    int RequestCount(const std::string& path) const;
    httplib::Headers LastRequestHeaders(const std::string& path) const;

    // Sleeps for d unless the server stops first; true when it stops.
    bool SleepUnlessStopping(std::chrono::milliseconds d);

    void Stop();

private:
    void Dispatch(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<httplib::Server> m_server;
    std::string m_scheme;
    std::string m_host;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopCv;
    bool m_stopping = false;
    std::map<std::string, Handler> m_routes;
    std::map<std::string, int> m_counts;
    std::map<std::string, httplib::Headers> m_lastHeaders;
};

class RawTcpServer final {
public:
    // Runs once per accepted connection (one at a time) with its socket.
    using Session = std::function<void(int fd, RawTcpServer& server)>;

    explicit RawTcpServer(Session session);
    ~RawTcpServer();
    RawTcpServer(const RawTcpServer&) = delete;
    RawTcpServer& operator=(const RawTcpServer&) = delete;

    int Port() const { return m_port; }
    std::string Url(std::string_view path) const;

    // Reads a request head (up to the blank line, at most 2 s).
    static void ReadRequestHead(int fd);
    // Sends all bytes; false when the peer is gone.
    static bool SendAll(int fd, std::string_view bytes);
    bool SleepUnlessStopping(std::chrono::milliseconds d);
    bool Stopping() const { return m_stopping.load(); }

    void Stop();

private:
    void Run();

    Session m_session;
    int m_listenFd = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_stopCv;
};

// A listening socket on 127.0.0.1 that never accepts and whose queue is
// already full: a further connect neither completes nor is refused.
class FullBacklogSocket final {
public:
    FullBacklogSocket();
    ~FullBacklogSocket();
    FullBacklogSocket(const FullBacklogSocket&) = delete;
    FullBacklogSocket& operator=(const FullBacklogSocket&) = delete;
    int Port() const { return m_port; }

private:
    int m_listenFd = -1;
    int m_port = 0;
    std::vector<int> m_fillers;
};

// A port on 127.0.0.1 where nothing listens (a connection is refused).
int UnusedLocalPort();

}  // namespace kestrel::test
