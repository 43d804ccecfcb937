/*
 * Serves a scripted SMTP dialogue on each accepted connection so tests can watch how a mail client
 * behaves. The RawTcpServer hands each connection to Serve, which wraps the socket in a Session
 * for CR LF line reads and writes and, after STARTTLS, moves the same socket onto OpenSSL. Serve
 * answers commands according to SmtpServerOptions, logs command lines and stores messages accepted
 * with a 250 end reply. The session count, command log and mails are shared with the test under
 * m_mutex, and the accessors return copies.
 */
#include "core/support/local_smtp_server.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <csignal>

#include <chrono>
#include <stdexcept>

namespace kestrel::test {
namespace {

std::string TlsKeyFile() {
    return std::string(KESTREL_TEST_DATA_DIR) + "/tls/localhost_key.pem";
}

// Folds ASCII case only on the line side, so prefix must be written in upper case: "quit" matches
// "QUIT", but nothing matches the prefix "Quit".
bool StartsWithNoCase(const std::string& line, std::string_view prefix) {
    if (line.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(line[i])) != prefix[i]) return false;
    }
    return true;
}

// Shifts in six bits per alphabet character and emits a byte whenever eight are collected; '='
// padding and any other byte are skipped, and leftover bits are dropped. For "QQ" the value
// reaches 16<<6|16 = 1040 with 12 bits, so one byte, (1040>>4)&0xFF = 65, 'A', comes out.
std::string Base64Decode(std::string_view in) {
    static const std::string kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (const char c : in) {
        const std::size_t at = kAlphabet.find(c);
        if (at == std::string::npos) continue;
        value = (value << 6) | static_cast<unsigned>(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

}  // namespace

std::string TestTlsCertificateFile() {
    return LocalHttpServer::TlsCertificateFile();
}

// One client connection: line I/O over the socket or, after STARTTLS, TLS.
class LocalSmtpServer::Session final {
public:
    explicit Session(int fd) : m_fd(fd) {}
    ~Session() {
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        if (m_ctx) SSL_CTX_free(m_ctx);
    }

    bool Send(const std::string& line) {
        const std::string bytes = line + "\r\n";
        if (m_ssl) return SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size())) > 0;
        return RawTcpServer::SendAll(m_fd, bytes);
    }

    // One line without its CR LF; false when the peer left or 5 s passed.
    bool ReadLine(std::string& line) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            const std::size_t end = m_buffer.find("\r\n");
            if (end != std::string::npos) {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 2);
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            char chunk[4096];
            int n = 0;
            // Bytes already decrypted inside OpenSSL do not show on the socket, so poll could wait
            // on them; SSL_pending is asked first.
            if (m_ssl && SSL_pending(m_ssl) > 0) {
                n = SSL_read(m_ssl, chunk, sizeof chunk);
            } else {
                pollfd pfd{m_fd, POLLIN, 0};
                // Waits at most 50 ms so the deadline is checked again; a poll error is treated
                // like a timeout and retried until the deadline.
                if (::poll(&pfd, 1, 50) <= 0) continue;
                n = m_ssl ? SSL_read(m_ssl, chunk, sizeof chunk)
                          : static_cast<int>(::recv(m_fd, chunk, sizeof chunk, 0));
            }
            if (n <= 0) return false;
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Builds a new server context with the test certificate and key and runs the handshake on the
    // existing socket, right after the 220 reply to STARTTLS.
    bool StartTls() {
        m_ctx = SSL_CTX_new(TLS_server_method());
        if (!m_ctx) return false;
        if (SSL_CTX_use_certificate_chain_file(m_ctx, TestTlsCertificateFile().c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(m_ctx, TlsKeyFile().c_str(), SSL_FILETYPE_PEM) != 1) {
            return false;
        }
        m_ssl = SSL_new(m_ctx);
        SSL_set_fd(m_ssl, m_fd);
        return SSL_accept(m_ssl) == 1;
    }
    bool Tls() const { return m_ssl != nullptr; }

    // Says nothing more and reads whatever comes until the client closes
    // the connection, the server stops or 30 s pass.
    void HoldSilently(RawTcpServer& server) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!server.Stopping() && std::chrono::steady_clock::now() < deadline) {
            pollfd pfd{m_fd, POLLIN, 0};
            // Whatever arrives is read raw and thrown away, even over TLS; a closed peer ends the
            // hold at once.
            if (::poll(&pfd, 1, 50) <= 0) continue;
            char chunk[4096];
            if (::recv(m_fd, chunk, sizeof chunk, 0) <= 0) return;
        }
    }

private:
    int m_fd;
    std::string m_buffer;
    SSL_CTX* m_ctx = nullptr;
    SSL* m_ssl = nullptr;
};

LocalSmtpServer::LocalSmtpServer(SmtpServerOptions options) : m_options(std::move(options)) {
    // TLS writes to a client that went away must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    m_server =
        std::make_unique<RawTcpServer>([this](int fd, RawTcpServer& server) { Serve(fd, server); });
}

// Stop runs before any member is destroyed, as Serve writes to m_commands and m_mails.
LocalSmtpServer::~LocalSmtpServer() {
    m_server->Stop();
}

std::vector<std::string> LocalSmtpServer::Commands() const {
    std::lock_guard lock(m_mutex);
    return m_commands;
}

std::vector<ReceivedMail> LocalSmtpServer::Mails() const {
    std::lock_guard lock(m_mutex);
    return m_mails;
}

int LocalSmtpServer::Sessions() const {
    std::lock_guard lock(m_mutex);
    return m_sessions;
}

void LocalSmtpServer::Serve(int fd, RawTcpServer& server) {
    {
        std::lock_guard lock(m_mutex);
        // Counted before any silence or refusal, so Sessions includes connections that never got a
        // greeting.
        ++m_sessions;
    }
    Session s(fd);
    const auto log = [&](const std::string& line) {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(line);
    };
    const std::string& silentAt = m_options.SilentAt;
    if (silentAt == "GREETING") {
        s.HoldSilently(server);
        return;
    }
    // A greeting not starting with 220 is still sent, then every command but QUIT gets 503 until
    // the client leaves.
    if (!s.Send(m_options.Greeting) || m_options.Greeting.rfind("220", 0) != 0) {
        // A refusing server still answers QUIT.
        std::string line;
        while (s.ReadLine(line)) {
            log(line);
            s.Send(StartsWithNoCase(line, "QUIT") ? "221 bye" : "503 go away");
            if (StartsWithNoCase(line, "QUIT")) return;
        }
        return;
    }
    const bool wantsAuth = !m_options.Password.empty();
    ReceivedMail mail;
    std::string line;
    while (s.ReadLine(line)) {
        if (StartsWithNoCase(line, "AUTH")) {
            // AUTH PLAIN and AUTH LOGIN are both 10 characters, so the log keeps the mechanism and
            // hides the rest, e.g. "AUTH PLAIN ***"; lines read inside the AUTH branches are never
            // logged.
            log(line.substr(0, std::min<std::size_t>(line.size(), 10)) + " ***");
        } else {
            log(line);
        }
        // The matching command is logged but left unanswered; "." is handled after DATA instead,
        // and "GREETING" has already returned. SilentAt must be upper case to match.
        if (!silentAt.empty() && silentAt != "." && StartsWithNoCase(line, silentAt)) {
            s.HoldSilently(server);
            return;
        }
        if (StartsWithNoCase(line, "EHLO ") || line == "EHLO") {
            if (m_options.RefuseEhlo) {
                s.Send("502 command not implemented");
                continue;
            }
            mail.Greeting = line.size() > 5 ? line.substr(5) : "";
            s.Send("250-test.local");
            // Lines with '-' continue the reply and "250 8BITMIME" ends it. AUTH is offered only
            // over TLS when STARTTLS is offered, otherwise on plain text too.
            if (m_options.OfferStartTls && !s.Tls()) s.Send("250-STARTTLS");
            if (wantsAuth && (s.Tls() || !m_options.OfferStartTls)) s.Send("250-AUTH PLAIN LOGIN");
            s.Send("250 8BITMIME");
        } else if (StartsWithNoCase(line, "HELO")) {
            mail.Greeting = line.size() > 5 ? line.substr(5) : "";
            s.Send("250 test.local");
        } else if (StartsWithNoCase(line, "STARTTLS") && m_options.OfferStartTls && !s.Tls()) {
            s.Send("220 ready for TLS");
            if (!s.StartTls()) return;
        } else if (StartsWithNoCase(line, "AUTH PLAIN") && wantsAuth) {
            // The argument follows "AUTH PLAIN " (11 characters); without it the client is asked
            // with an empty 334 and sends it on the next line.
            std::string arg = line.size() > 11 ? line.substr(11) : "";
            if (arg.empty()) {
                s.Send("334 ");
                if (!s.ReadLine(arg)) return;
            }
            const std::string plain = Base64Decode(arg);
            // Matches only an empty authorization identity: for Login "u" and Password "p" the
            // decoded bytes must be exactly NUL u NUL p, four bytes.
            const std::string expected =
                std::string(1, '\0') + m_options.Login + '\0' + m_options.Password;
            mail.Authenticated = plain == expected;
            s.Send(mail.Authenticated ? "235 ok" : "535 authentication failed");
        } else if (StartsWithNoCase(line, "AUTH LOGIN") && wantsAuth) {
            std::string user, pass;
            s.Send("334 VXNlcm5hbWU6");
            if (!s.ReadLine(user)) return;
            s.Send("334 UGFzc3dvcmQ6");
            if (!s.ReadLine(pass)) return;
            mail.Authenticated =
                Base64Decode(user) == m_options.Login && Base64Decode(pass) == m_options.Password;
            s.Send(mail.Authenticated ? "235 ok" : "535 authentication failed");
        } else if (StartsWithNoCase(line, "MAIL FROM:")) {
            if (m_options.RequireTls && !s.Tls()) {
                s.Send("530 must issue STARTTLS first");
            } else if (wantsAuth && !mail.Authenticated) {
                s.Send("530 authentication required");
            } else {
                // Keeps the text after the colon up to the first space: "MAIL FROM:<a@b> SIZE=10"
                // gives "<a@b>", while "MAIL FROM: <a@b>" gives an empty From.
                mail.From = line.substr(10);
                if (const auto blank = mail.From.find(' '); blank != std::string::npos)
                    mail.From.resize(blank);
                s.Send(m_options.MailReply);
            }
        } else if (StartsWithNoCase(line, "RCPT TO:")) {
            mail.To.push_back(line.substr(8));
            s.Send(m_options.RcptReply);
        } else if (StartsWithNoCase(line, "DATA")) {
            s.Send(m_options.DataReply);
            if (m_options.DataReply.rfind("354", 0) != 0) continue;
            std::string data, wire;
            std::string body;
            while (s.ReadLine(body) && body != ".") {
                wire += body + "\r\n";
                // Wire keeps each line as sent; Data removes one leading dot from lines that start
                // with two, so "..x" becomes ".x".
                data += (body.rfind("..", 0) == 0 ? body.substr(1) : body) + "\r\n";
            }
            mail.Wire = wire;
            mail.Data = data;
            mail.Tls = s.Tls();
            // With "." the message has been read but gets no final reply and is not stored.
            if (silentAt == ".") {
                s.HoldSilently(server);
                return;
            }
            s.Send(m_options.EndReply);
            if (m_options.EndReply.rfind("250", 0) == 0) {
                std::lock_guard lock(m_mutex);
                m_mails.push_back(mail);
            }
        } else if (StartsWithNoCase(line, "RSET") || StartsWithNoCase(line, "NOOP")) {
            s.Send("250 ok");
        } else if (StartsWithNoCase(line, "QUIT")) {
            s.Send("221 bye");
            return;
        } else {
            s.Send("502 command not implemented");
        }
    }
}

}  // namespace kestrel::test
