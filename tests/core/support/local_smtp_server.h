#pragma once
// A small SMTP server on 127.0.0.1 for tests, running inside the test process.
//
//   LocalSmtpServer server;                    // listens on a free port
//   send(... "127.0.0.1", server.Port() ...);
//   server.Mails()[0].Data                     // the message, dot-stuffing undone
//
// Its behaviour is set before the client connects: a refusing greeting, an
// EHLO it does not know, STARTTLS with the test certificate, AUTH PLAIN/LOGIN
// for one login, replies that refuse the envelope or the message, and
// silence at a chosen point of the session.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/support/local_http_server.h"

namespace kestrel::test {

struct SmtpServerOptions {
    std::string Greeting = "220 test.local ESMTP ready";
    bool RefuseEhlo = false;     // answer EHLO with 502 (the client falls back to HELO)
    bool OfferStartTls = false;  // announce and serve STARTTLS with the test certificate
    bool RequireTls = false;     // refuse MAIL before STARTTLS
    std::string Login;           // with a password: announce AUTH PLAIN LOGIN and require it
    std::string Password;
    std::string MailReply = "250 sender ok";
    std::string RcptReply = "250 recipient ok";
    std::string DataReply = "354 go ahead";
    std::string EndReply = "250 queued";
    // Where the server falls silent, holding the connection without a word
    // until the client leaves (at most 30 s): "" never, "GREETING" instead of
    // its greeting, "." after the final dot of a message, else after the
    // first command that starts with this text ("MAIL FROM", "QUIT" ...).
    std::string SilentAt;
};

struct ReceivedMail {
    std::string Greeting;  // the EHLO/HELO argument
    std::string From;      // MAIL FROM argument, e.g. "<a@b>"
    std::vector<std::string> To;
    std::string Wire;  // the bytes after DATA up to the final ".", as sent
    std::string Data;  // the same with dot-stuffing undone
    bool Tls = false;  // the message came over TLS
    bool Authenticated = false;
};

class LocalSmtpServer final {
public:
    explicit LocalSmtpServer(SmtpServerOptions options = {});
    ~LocalSmtpServer();
    LocalSmtpServer(const LocalSmtpServer&) = delete;
    LocalSmtpServer& operator=(const LocalSmtpServer&) = delete;

    int Port() const { return m_server->Port(); }
    // Every command line received (AUTH arguments replaced by "***").
    std::vector<std::string> Commands() const;
    std::vector<ReceivedMail> Mails() const;
    int Sessions() const;

    void Stop() { m_server->Stop(); }

private:
    class Session;
    void Serve(int fd, RawTcpServer& server);

    SmtpServerOptions m_options;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_commands;
    std::vector<ReceivedMail> m_mails;
    int m_sessions = 0;
    std::unique_ptr<RawTcpServer> m_server;
};

// The test certificate and key (made for 127.0.0.1).
std::string TestTlsCertificateFile();

}  // namespace kestrel::test
