/*
 * Runs test servers on the loopback address in background threads. LocalHttpServer wraps an
 * httplib server whose single catch-all GET handler looks up routes by exact path, counts requests
 * and keeps the headers of the last one. RawTcpServer accepts connections one at a time and passes
 * each socket to a session callback. FullBacklogSocket listens with a full queue. A stopping flag
 * under a mutex, paired with a condition variable, lets waiting handlers and accept loops end as
 * soon as Stop runs.
 */
#include "core/support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace kestrel::test {
namespace {

constexpr const char* kLocalHost = "127.0.0.1";
constexpr int kListenQueue = 512;

std::string LocalUrl(std::string_view scheme, int port, std::string_view path) {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + std::string(path);
}

std::string TlsFile(const char* name) {
    return std::string(KESTREL_TEST_DATA_DIR) + "/tls/" + name;
}

// Binds an IPv4 stream socket to port 0 on loopback so that the system picks a free port, which
// getsockname reads back into port. Throws on failure and returns the socket bound but not yet
// listening.
int BindLocalSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;
    ::inet_pton(AF_INET, kLocalHost, &addr.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

LocalHttpServer::LocalHttpServer(Scheme scheme, std::string host, std::size_t threads)
    : m_host(std::move(host)) {
    // is_valid is false when the certificate or the key cannot be loaded, and the constructor then
    // throws instead of serving.
    if (scheme == Scheme::kHttps) {
        const std::string cert = TlsCertificateFile();
        const std::string key = TlsFile("localhost_key.pem");
        auto server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        if (!server->is_valid()) throw std::runtime_error("cannot load the test certificate");
        m_server = std::move(server);
        m_scheme = "https";
    } else {
        m_server = std::make_unique<httplib::Server>();
        m_scheme = "http";
    }
    // No keep-alive: every answer closes its connection, so stopping never
    // waits for an idle client.
    m_server->set_keep_alive_max_count(1);
    if (threads > 0)
        m_server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // One catch-all route sends every GET through Dispatch, so routes added later with Route need
    // no change to the library's routing.
    m_server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Dispatch(request, response);
    });
    // The library listens with a queue of 5 connections; a test with many
    // clients at once needs a longer one (listen again on the same socket).
    int listenFd = -1;
    // The hook sets SO_REUSEADDR itself and records the listening descriptor for the longer listen
    // below.
    m_server->set_socket_options([&listenFd](int fd) {
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        listenFd = fd;
    });
    m_port = m_server->bind_to_any_port(m_host);
    if (m_port <= 0) throw std::runtime_error("cannot bind a local HTTP server");
    // Calling listen again on a socket that is already listening changes only its queue length,
    // which is how kListenQueue takes effect.
    if (listenFd >= 0) ::listen(listenFd, kListenQueue);
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() does nothing before the accept loop runs: wait for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LocalHttpServer::TlsCertificateFile() {
    return TlsFile("localhost_cert.pem");
}

LocalHttpServer::~LocalHttpServer() {
    Stop();
}

std::string LocalHttpServer::Url(std::string_view path) const {
    return m_scheme + "://" + m_host + ":" + std::to_string(m_port) + std::string(path);
}

void LocalHttpServer::Route(const std::string& path, Handler handler) {
    std::lock_guard lock(m_mutex);
    // Assignment replaces any handler already at this path. Dispatch copies the handler under the
    // lock, so a request already in flight finishes with the old one.
    m_routes[path] = std::move(handler);
}

void LocalHttpServer::Page(const std::string& path, std::string body, std::string contentType,
                           int status) {
    Route(path, [body = std::move(body), contentType = std::move(contentType), status](
                    const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, contentType.c_str());
    });
}

void LocalHttpServer::Redirect(const std::string& path, const std::string& location, int status) {
    Route(path, [location, status](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(location, status);
    });
}

void LocalHttpServer::Stall(const std::string& path, std::string head,
                            std::chrono::milliseconds stall) {
    Route(path, [this, head = std::move(head), stall](const httplib::Request&,
                                                      httplib::Response& response) {
        // The provider gets the offset already sent. The first call, at offset 0, sends head; the
        // next call waits for stall or for Stop, then ends the body. With an empty head, the first
        // call goes straight to the wait.
        response.set_chunked_content_provider(
            "text/html", [this, head, stall](std::size_t offset, httplib::DataSink& sink) {
                if (offset == 0 && !head.empty()) return sink.write(head.data(), head.size());
                SleepUnlessStopping(stall);
                sink.done();
                return true;
            });
    });
}

void LocalHttpServer::Endless(const std::string& path, std::string chunk,
                              std::chrono::milliseconds interval) {
    Route(path, [this, chunk = std::move(chunk), interval](const httplib::Request&,
                                                           httplib::Response& response) {
        // Each call waits for interval and then writes one chunk. Returning false ends the
        // response, which happens once the server stops, either during the wait or before the
        // write. A zero interval skips the wait.
        response.set_chunked_content_provider(
            "text/html", [this, chunk, interval](std::size_t, httplib::DataSink& sink) {
                if (interval.count() > 0 && SleepUnlessStopping(interval)) return false;
                {
                    std::lock_guard lock(m_mutex);
                    if (m_stopping) return false;
                }
                return sink.write(chunk.data(), chunk.size());
            });
    });
}

int LocalHttpServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_counts.find(path);
    return it == m_counts.end() ? 0 : it->second;
}

httplib::Headers LocalHttpServer::LastRequestHeaders(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_lastHeaders.find(path);
    return it == m_lastHeaders.end() ? httplib::Headers{} : it->second;
}

// With a predicate, wait_for returns the flag's value at wake-up: a timeout gives false and Stop
// gives true.
bool LocalHttpServer::SleepUnlessStopping(std::chrono::milliseconds d) {
    std::unique_lock lock(m_mutex);
    return m_stopCv.wait_for(lock, d, [this] { return m_stopping; });
}

// Counts and headers are recorded for every path, including unknown paths that answer 404. The
// handler runs after the lock is released, so it may itself call Route, RequestCount or
// SleepUnlessStopping.
void LocalHttpServer::Dispatch(const httplib::Request& request, httplib::Response& response) {
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        ++m_counts[request.path];
        m_lastHeaders[request.path] = request.headers;
        const auto it = m_routes.find(request.path);
        if (it != m_routes.end()) handler = it->second;
    }
    if (handler) {
        handler(request, response);
    } else {
        response.status = 404;
        response.set_content("<html><body>not found</body></html>", "text/html");
    }
}

// The flag is set before the library stops, so waiting handlers return first. A second call, such
// as the destructor after an explicit Stop, returns at once.
void LocalHttpServer::Stop() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return;
        m_stopping = true;
    }
    m_stopCv.notify_all();
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

RawTcpServer::RawTcpServer(Session session) : m_session(std::move(session)) {
    m_listenFd = BindLocalSocket(m_port);
    if (::listen(m_listenFd, 16) != 0) {
        ::close(m_listenFd);
        throw std::runtime_error("listen failed");
    }
    m_thread = std::thread([this] { Run(); });
}

RawTcpServer::~RawTcpServer() {
    Stop();
}

std::string RawTcpServer::Url(std::string_view path) const {
    return LocalUrl("http", m_port, path);
}

// Polls every 50 ms so that the stopping flag is seen promptly. Each connection is served to
// completion on this thread and then shut down and closed, so sessions never overlap.
void RawTcpServer::Run() {
    while (!m_stopping) {
        pollfd pfd{m_listenFd, POLLIN, 0};
        if (::poll(&pfd, 1, 50) <= 0) continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        m_session(fd, *this);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

// Reads and discards bytes up to the blank line or for two seconds, and returns early when the
// peer closes or a read fails.
void RawTcpServer::ReadRequestHead(int fd) {
    std::string head;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (head.find("\r\n\r\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 50) <= 0) continue;
        char buf[1024];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<std::size_t>(n));
    }
}

bool RawTcpServer::SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool RawTcpServer::SleepUnlessStopping(std::chrono::milliseconds d) {
    std::unique_lock lock(m_mutex);
    return m_stopCv.wait_for(lock, d, [this] { return m_stopping.load(); });
}

// The thread is joined before the listening socket is closed. A session that is still running is
// not interrupted and has to check Stopping or SleepUnlessStopping to end.
void RawTcpServer::Stop() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return;
        m_stopping = true;
    }
    m_stopCv.notify_all();
    if (m_thread.joinable()) m_thread.join();
    if (m_listenFd >= 0) ::close(m_listenFd);
    m_listenFd = -1;
}

// The socket listens with a backlog of 0 and never accepts. Eight nonblocking connects fill the
// queue, their results are not checked, and the pause lets them settle before a test connects.
FullBacklogSocket::FullBacklogSocket() {
    m_listenFd = BindLocalSocket(m_port);
    if (::listen(m_listenFd, 0) != 0) throw std::runtime_error("listen failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(m_port));
    ::inet_pton(AF_INET, kLocalHost, &addr.sin_addr);
    // Fill the accept queue with connections that complete at once.
    for (int i = 0; i < 8; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        m_fillers.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

FullBacklogSocket::~FullBacklogSocket() {
    for (const int fd : m_fillers) ::close(fd);
    if (m_listenFd >= 0) ::close(m_listenFd);
}

int UnusedLocalPort() {
    int port = 0;
    const int fd = BindLocalSocket(port);
    ::close(fd);  // bound but never listening: nothing answers there now
    return port;
}

}  // namespace kestrel::test
