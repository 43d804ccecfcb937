/*
 * Tests SendSmtpMail against a local SMTP server that records each session. The exact message must
 * arrive dot-stuffed on the wire and whole in the data, and EXPECT_EQ checks that EHLO falls back
 * to HELO. Each refusal or silence must map to an SmtpResult, and hostile addresses must be
 * stopped before any connection. Account points at that server with the test certificate and 5 s
 * limits, and Send wraps the call to gather progress events. Later tests cover STARTTLS, login
 * only over TLS, the port rule, and decoding of the sent message by Python's email package.
 */
#include "core/net/smtp_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <mutex>
#include <vector>

#include "core/contact/mail_message.h"
#include "core/support/local_smtp_server.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::LocalSmtpServer;
using test::S;
using test::SmtpServerOptions;

// Host, port and certificate come from the running server. UserId is the name sent in EHLO and
// HELO, as the greeting checks show.
SmtpAccount Account(const LocalSmtpServer& server) {
    SmtpAccount account;
    account.Host = "127.0.0.1";
    account.Port = std::to_string(server.Port());
    account.UserId = "kestrel-user";
    account.CaFile = test::TestTlsCertificateFile();
    account.ConnectTimeout = std::chrono::milliseconds(5000);
    account.StallTimeout = std::chrono::milliseconds(5000);
    return account;
}

MailMessage Sample() {
    MailMessage m;
    m.SenderAddress = "me@example.jp";
    m.SenderName = S("鷹野");
    m.Recipient = "you@example.jp";
    m.Subject = S("相互リンクのお願い");
    // The lines ".", "..two" and ".end of line" test dot-stuffing: each must gain one leading dot
    // on the wire.
    m.Body = S("はじめまして。\r\n.\r\n..two\r\n.end of line\r\nｶﾀｶﾅ\r\n");
    return m;
}

SmtpOutcome Send(const SmtpAccount& account, const std::string& wire,
                 std::string_view to = "you@example.jp", std::vector<SmtpEvent>* seen = nullptr) {
    std::mutex mutex;
    return SendSmtpMail(account, "me@example.jp", to, wire, [&](SmtpEvent e) {
        std::lock_guard lock(mutex);
        if (seen) seen->push_back(e);
    });
}

TEST(SmtpClient, SendsTheExactMessageDotStuffed) {
    LocalSmtpServer server;
    const std::string wire = BuildMailMessage(Sample(), 1204693402);
    std::vector<SmtpEvent> events;
    const SmtpOutcome outcome = Send(Account(server), wire, "you@example.jp", &events);
    ASSERT_EQ(outcome.Result, SmtpResult::kSent) << outcome.Detail;
    const auto mails = server.Mails();
    ASSERT_EQ(mails.size(), 1u);
    // The server's Data is the message with the stuffing removed, so it must equal wire byte for
    // byte. Its Wire keeps the doubled dots: "." becomes "..", "..two" becomes "...two", and
    // ".end" becomes "..end".
    EXPECT_EQ(mails[0].Data, wire);
    EXPECT_NE(mails[0].Wire.find("\r\n..\r\n...two\r\n..end of line\r\n"), std::string::npos);
    // The EHLO name is the account's UserId.
    EXPECT_EQ(mails[0].Greeting, "kestrel-user");
    EXPECT_EQ(mails[0].From, "<me@example.jp>");
    EXPECT_EQ(mails[0].To, std::vector<std::string>{"<you@example.jp>"});
    // No password is set, so no command may start with AUTH.
    EXPECT_FALSE(mails[0].Authenticated);
    for (const std::string& command : server.Commands())
        EXPECT_NE(command.rfind("AUTH", 0), 0u) << command;
    // The events, in order, for a plain successful send.
    EXPECT_EQ(events, (std::vector<SmtpEvent>{SmtpEvent::kHostResolved, SmtpEvent::kConnected,
                                              SmtpEvent::kSending, SmtpEvent::kDisconnected}));
}

// When EHLO is refused, the client retries with HELO and the same name, and the mail still goes.
TEST(SmtpClient, ServerThatRefusesEhloGetsHelo) {
    SmtpServerOptions options;
    options.RefuseEhlo = true;
    LocalSmtpServer server(options);
    const SmtpOutcome outcome = Send(Account(server), "Subject: x\r\n\r\nbody\r\n");
    ASSERT_EQ(outcome.Result, SmtpResult::kSent) << outcome.Detail;
    const auto commands = server.Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "EHLO kestrel-user");
    EXPECT_EQ(commands[1], "HELO kestrel-user");
}

// A 554 greeting is a failed connection. A refusal at MAIL FROM, RCPT TO, DATA or after the final
// dot is a failed send. In every case the server stores no mail.
TEST(SmtpClient, OutcomesOfRefusals) {
    struct Case {
        const char* what;
        SmtpServerOptions options;
        SmtpResult expected;
    };
    std::vector<Case> cases;
    cases.push_back({"554 greeting", {}, SmtpResult::kConnectFailed});
    cases.back().options.Greeting = "554 no service";
    cases.push_back({"sender refused", {}, SmtpResult::kSendFailed});
    cases.back().options.MailReply = "553 bad sender";
    cases.push_back({"recipient refused", {}, SmtpResult::kSendFailed});
    cases.back().options.RcptReply = "550 no such user";
    cases.push_back({"DATA refused", {}, SmtpResult::kSendFailed});
    cases.back().options.DataReply = "554 no data";
    cases.push_back({"message refused", {}, SmtpResult::kSendFailed});
    cases.back().options.EndReply = "554 rejected as spam";
    for (const Case& c : cases) {
        LocalSmtpServer server(c.options);
        const SmtpOutcome outcome = Send(Account(server), "Subject: x\r\n\r\nbody\r\n");
        EXPECT_EQ(outcome.Result, c.expected) << c.what << ": " << outcome.Detail;
        EXPECT_TRUE(server.Mails().empty()) << c.what;
    }
}

// An unused local port refuses the connection. A host name with blanks fails too, and reports
// kInvalidHost among its events.
TEST(SmtpClient, RefusedConnectionAndBadHost) {
    SmtpAccount account;
    account.Host = "127.0.0.1";
    account.Port = std::to_string(test::UnusedLocalPort());
    EXPECT_EQ(Send(account, "x\r\n").Result, SmtpResult::kConnectFailed);

    std::vector<SmtpEvent> events;
    account.Host = "bad host name";
    EXPECT_EQ(Send(account, "x\r\n", "you@example.jp", &events).Result, SmtpResult::kConnectFailed);
    EXPECT_NE(std::find(events.begin(), events.end(), SmtpEvent::kInvalidHost), events.end());
}

// An empty recipient still connects, greets and says QUIT, in one session, and ends as kNoAddress.
// The second send shows that a failed connection outranks the missing address.
TEST(SmtpClient, NoRecipientOnlyConnectsAndSaysQuit) {
    LocalSmtpServer server;
    EXPECT_EQ(Send(Account(server), "x\r\n", "").Result, SmtpResult::kNoAddress);
    EXPECT_TRUE(server.Mails().empty());
    EXPECT_EQ(server.Sessions(), 1);
    EXPECT_EQ(server.Commands(), (std::vector<std::string>{"EHLO kestrel-user", "QUIT"}));
    SmtpAccount refused;
    refused.Host = "127.0.0.1";
    refused.Port = std::to_string(test::UnusedLocalPort());
    EXPECT_EQ(Send(refused, "x\r\n", "").Result, SmtpResult::kConnectFailed);
}

// The QUIT of a session that only connected also goes over TLS.
TEST(SmtpClient, NoRecipientSaysQuitOverTls) {
    // The server requires TLS, so the QUIT is expected after STARTTLS and a second EHLO.
    SmtpServerOptions options;
    options.OfferStartTls = true;
    options.RequireTls = true;
    LocalSmtpServer server(options);
    EXPECT_EQ(Send(Account(server), "x\r\n", "").Result, SmtpResult::kNoAddress);
    EXPECT_EQ(server.Commands(), (std::vector<std::string>{"EHLO kestrel-user", "STARTTLS",
                                                           "EHLO kestrel-user", "QUIT"}));
}

// An address that would end or extend its command line never reaches the
// server: nothing is connected.
TEST(SmtpClient, HostileAddressesNeverReachTheServer) {
    LocalSmtpServer server;
    const SmtpAccount account = Account(server);
    // Each address holds a CR LF, a '>', a blank or a comma, bytes that the mail address check
    // refuses.
    const std::string hostile[] = {
        "v@p.example>\r\nRCPT TO:<evil@x.example>",
        "v@p.example>\r\nDATA\r\nSubject: forged\r\n\r\nx\r\n.\r\nRSET",
        "v@p.example> SIZE=1",
        "v@p.example,evil@x.example",
    };
    for (const std::string& address : hostile) {
        // Each address is tried both as sender and as recipient. Both must fail, with a detail
        // that names the mail address.
        for (const bool asSender : {false, true}) {
            const SmtpOutcome outcome =
                SendSmtpMail(account, asSender ? address : "me@example.jp",
                             asSender ? "you@example.jp" : address, "Subject: x\r\n\r\nbody\r\n");
            EXPECT_EQ(outcome.Result, SmtpResult::kSendFailed) << address;
            EXPECT_NE(outcome.Detail.find("mail address"), std::string::npos) << outcome.Detail;
        }
    }
    // No session at all across the eight sends.
    EXPECT_EQ(server.Sessions(), 0);
    EXPECT_TRUE(server.Mails().empty());
}

// A server that falls silent at any point of the session is left within the
// stall limit (two seconds here; sixty by default), not after libcurl's
// default waits of minutes, nor after a second wait for the reply to QUIT.
TEST(SmtpClient, SilentServerIsLeftWithinTheStallLimit) {
    struct Case {
        const char* silentAt;
        std::string_view recipient;
        SmtpResult expected;
    };
    // Silence during the greeting or EHLO is a failed connection. From MAIL FROM to the final dot
    // it is a failed send. Silence after QUIT keeps the result the session had already reached.
    const Case cases[] = {
        {"GREETING", "you@example.jp", SmtpResult::kConnectFailed},
        {"EHLO", "you@example.jp", SmtpResult::kConnectFailed},
        {"MAIL FROM", "you@example.jp", SmtpResult::kSendFailed},
        {"RCPT TO", "you@example.jp", SmtpResult::kSendFailed},
        {"DATA", "you@example.jp", SmtpResult::kSendFailed},
        {".", "you@example.jp", SmtpResult::kSendFailed},
        // The reply to QUIT is not waited for longer either; the mail went.
        {"QUIT", "you@example.jp", SmtpResult::kSent},
        {"QUIT", "", SmtpResult::kNoAddress},
    };
    // The cases run side by side, each with its own server.
    struct Run {
        SmtpOutcome outcome;
        std::chrono::steady_clock::duration took{};
    };
    std::vector<std::future<Run>> runs;
    for (const Case& c : cases) {
        // Each task owns a copy of its case, its own server and 3 s limits. The time is taken
        // around the send alone.
        runs.push_back(std::async(std::launch::async, [c] {
            SmtpServerOptions options;
            options.SilentAt = c.silentAt;
            LocalSmtpServer server(options);
            SmtpAccount account = Account(server);
            account.ConnectTimeout = std::chrono::milliseconds(3000);
            account.StallTimeout = std::chrono::milliseconds(3000);
            const auto start = std::chrono::steady_clock::now();
            Run run;
            run.outcome =
                SendSmtpMail(account, "me@example.jp", c.recipient, "Subject: x\r\n\r\nbody\r\n");
            run.took = std::chrono::steady_clock::now() - start;
            return run;
        }));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        // get() waits for the tasks in order, so the results pair with the cases by index.
        const Run run = runs[i].get();
        EXPECT_EQ(run.outcome.Result, c.expected) << c.silentAt << ": " << run.outcome.Detail;
        // libcurl looks at its reply limit once a second (so up to 4 s); the
        // QUIT that follows a silence is not waited for (that would take 3 s
        // more). The margin between the two leaves room for a busy machine.
        EXPECT_LT(run.took, std::chrono::milliseconds(5500)) << c.silentAt;
        // Only failures must carry the timeout detail; a sent mail or a missing address already
        // has its own result.
        if (c.expected != SmtpResult::kSent && c.expected != SmtpResult::kNoAddress) {
            EXPECT_EQ(run.outcome.Detail, "the server did not answer in time") << c.silentAt;
        }
    }
}

// Only a plain decimal port in range is used. An empty string, extra characters before or after, a
// sign, zero or 99999 all fall back to 25.
TEST(SmtpClient, PortRule) {
    EXPECT_EQ(SmtpPortNumber("587"), 587);
    EXPECT_EQ(SmtpPortNumber(""), 25);
    EXPECT_EQ(SmtpPortNumber("25a"), 25);
    EXPECT_EQ(SmtpPortNumber(" 587"), 25);
    EXPECT_EQ(SmtpPortNumber("-1"), 25);
    EXPECT_EQ(SmtpPortNumber("0"), 25);
    EXPECT_EQ(SmtpPortNumber("99999"), 25);
}

// With STARTTLS offered and a password set, the mail goes over TLS and after a login.
TEST(SmtpClient, StartTlsWhenOfferedAndAuthWithAPassword) {
    SmtpServerOptions options;
    options.OfferStartTls = true;
    options.Login = "kestrel-user";
    options.Password = "s3cret!";
    LocalSmtpServer server(options);
    SmtpAccount account = Account(server);
    account.Password = "s3cret!";
    const SmtpOutcome outcome = Send(account, "Subject: x\r\n\r\nbody\r\n");
    ASSERT_EQ(outcome.Result, SmtpResult::kSent) << outcome.Detail;
    const auto mails = server.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(mails[0].Tls);
    EXPECT_TRUE(mails[0].Authenticated);

    // A wrong password is a failed login, reported as a failed connection.
    account.Password = "wrong";
    EXPECT_EQ(Send(account, "x\r\n").Result, SmtpResult::kConnectFailed);
}

// Even without a password, the client takes STARTTLS, which this server requires before the
// envelope.
TEST(SmtpClient, StartTlsWithoutPasswordAndCertificateChecked) {
    SmtpServerOptions options;
    options.OfferStartTls = true;
    options.RequireTls = true;
    LocalSmtpServer server(options);
    SmtpAccount account = Account(server);
    ASSERT_EQ(Send(account, "x\r\n").Result, SmtpResult::kSent);
    EXPECT_TRUE(server.Mails().at(0).Tls);
    // A certificate nobody vouches for ends the session before the envelope.
    account.CaFile = "/dev/null";
    EXPECT_EQ(Send(account, "x\r\n").Result, SmtpResult::kConnectFailed);
    // The count stays at the one mail from the first send.
    EXPECT_EQ(server.Mails().size(), 1u);
}

// The server offers no STARTTLS, so the password is held back. The send fails as a connection
// failure, and no AUTH line appears.
TEST(SmtpClient, PasswordNeverGoesOutWithoutTls) {
    SmtpServerOptions options;
    options.Login = "kestrel-user";
    options.Password = "s3cret!";
    LocalSmtpServer server(options);
    SmtpAccount account = Account(server);
    account.Password = "s3cret!";
    EXPECT_EQ(Send(account, "x\r\n").Result, SmtpResult::kConnectFailed);
    for (const std::string& command : server.Commands())
        EXPECT_NE(command.rfind("AUTH", 0), 0u) << command;
}

// A real mail parser reads the message back as the intended Japanese text.
TEST(SmtpClient, MailParserDecodesTheSentMessage) {
    LocalSmtpServer server;
    MailMessage m = Sample();
    m.Body = S("はじめまして、鷹野です。\r\nｶﾞｲﾄﾞ ≒ 記号\r\n");
    ASSERT_EQ(Send(Account(server), BuildMailMessage(m, 1204693402)).Result, SmtpResult::kSent);
    const auto mails = server.Mails();
    ASSERT_EQ(mails.size(), 1u);

    // mkstemp replaces the six X's with a unique name and creates the file. The file is closed at
    // once and rewritten in binary by ofstream, so the CR LF line ends stay.
    char path[] = "/tmp/kestrel-mail-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::ofstream(path, std::ios::binary) << mails[0].Data;
    // The script parses the file with the default policy. It prints From, Subject and the body,
    // one per line, encoded as UTF-8.
    const std::string script =
        "import email,email.policy,sys\n"
        "m=email.message_from_binary_file(open(sys.argv[1],'rb'),policy=email.policy.default)\n"
        "sys.stdout.buffer.write((str(m['From'])+'\\n'+str(m['Subject'])+'\\n'+m.get_content()"
        ").encode('utf-8'))\n";
    // The script goes inside double quotes in a shell command, where ", \, $ and ` keep a special
    // meaning, so each of them is prefixed with a backslash.
    const std::string command = "python3 -c \"" + [&] {
        std::string escaped;
        for (const char c : script) {
            if (c == '"' || c == '\\' || c == '$' || c == '`') escaped += '\\';
            escaped += c;
        }
        return escaped;
    }() + "\" " + path;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // A zero exit status means the script ran to its end.
    EXPECT_EQ(::pclose(pipe), 0);
    std::remove(path);
    // In the expected output the body's CR LF ends come back as \n. The half-width ｶﾞｲﾄﾞ comes
    // back as full-width ガイド, and ≒ is unchanged.
    EXPECT_EQ(
        out, "鷹野 <me@example.jp>\n相互リンクのお願い\nはじめまして、鷹野です。\nガイド ≒ 記号\n");
}

}  // namespace
}  // namespace kestrel
