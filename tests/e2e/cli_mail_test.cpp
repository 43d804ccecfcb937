// kestrel-cli mail: a fixed document filled for one partner and sent to a
// local SMTP server, or printed with --dry-run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/contact/mail_message.h"
#include "core/document/basic_settings_file.h"
#include "core/document/vadodediz_document.h"
#include "core/support/document_holders.h"
#include "core/support/local_smtp_server.h"
#include "core/support/sjis_literal.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

using test::DocumentHolders;
using test::ReadBytes;
using test::S;
using test::ScratchDir;

// The words of a command line (the tests' arguments hold no blanks).
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    // Extraction by >> splits at whitespace only, so Japanese words pass through whole.
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Everything but the Date line, which names the time of sending.
std::string WithoutDate(const std::string& message) {
    const std::size_t at = message.find("\r\nDate: ");
    if (at == std::string::npos) return message;
    // The cut runs from the CR LF before Date to the CR LF ending that line. For example,
    // "A\r\nDate: x\r\nB" becomes "A\r\nB".
    return message.substr(0, at) + message.substr(message.find("\r\n", at + 2));
}

// Write must run before a test calls the CLI. It sets the SMTP port, the partner's address and the
// sender's address, and stores the document's bytes. Several tests use these bytes to show that
// mailing never rewrites the document.
class CliMailTest : public ::testing::Test {
protected:
    CliMailTest() : m_dir("cli_mail") {}

    // Partner 08AB00002 gets no mail address, which serves as a failure case. The signature lines
    // become the mail's closing lines.
    void Write(int port, const std::string& partnerAddress = "inu@example.jp",
               const std::string& senderAddress = "neko@example.jp") {
        DocumentHolders d;
        d.Settings.SmtpHost = "127.0.0.1";
        d.Settings.SmtpPort = std::to_string(port);
        d.Settings.SmtpUserId = "neko";
        d.Settings.SmtpMailAddress = senderAddress;
        d.Settings.SignatureLines = {"--", S("猫の森")};
        d.Site.SiteName = S("猫の森");
        d.Site.UserName = S("猫田");
        VadodedizDataSet partner;
        partner.EntryId = "08AB00001";
        partner.SiteName = S("犬の丘");
        // Expected shows #party_name# filled with 犬山, the name before the bracketed reading.
        partner.MasterName = S("犬山(いぬやま)");
        partner.MailAddress = partnerAddress;
        d.Add(partner);
        VadodedizDataSet silent;
        silent.EntryId = "08AB00002";
        silent.SiteName = S("鳥の空");
        d.Add(silent);
        MemoryCredentialStore credentials;
        ASSERT_EQ(WriteVadodedizDocument(m_dir / "links.vaz", d.Parts(), &credentials),
                  DocumentResult::kOk);
        BasicSettings basic;
        basic.FixedDocuments.push_back({true, S("お願い"), S("相互リンクのお願い"),
                                        S("#party_name#様\r\n.\r\n#user_sitename#です。")});
        ASSERT_EQ(WriteBasicSettingsFile(m_dir / "Thistlewood.pcn", basic),
                  BasicSettingsResult::kOk);
        m_documentBytes = ReadBytes(m_dir / "links.vaz");
    }

    // The words come after the document path, and --basic-settings is always appended last.
    std::vector<std::string> Args(const std::string& rest) const {
        std::vector<std::string> args = {"mail", (m_dir / "links.vaz").string()};
        for (std::string& word : Words(rest)) args.push_back(std::move(word));
        args.push_back("--basic-settings");
        args.push_back((m_dir / "Thistlewood.pcn").string());
        return args;
    }
    // The test mail takes --test and needs no basic settings file.
    std::vector<std::string> TestMailArgs(const std::string& rest) const {
        std::vector<std::string> args = {"mail", (m_dir / "links.vaz").string(), "--test"};
        for (std::string& word : Words(rest)) args.push_back(std::move(word));
        return args;
    }

    // The mail is built apart from the CLI, with the placeholders filled by hand. The sender name
    // is the site's user name, and the signature follows a blank line. The time 0 is arbitrary
    // because the Date line is cut off.
    std::string Expected() const {
        MailMessage m;
        m.SenderAddress = "neko@example.jp";
        m.SenderName = S("猫田");
        m.Recipient = "inu@example.jp";
        m.Subject = S("相互リンクのお願い");
        m.Body = S("犬山様\r\n.\r\n猫の森です。\r\n\r\n--\r\n猫の森");
        return WithoutDate(BuildMailMessage(m, 0));
    }

    ScratchDir m_dir;
    std::string m_documentBytes;
};

TEST_F(CliMailTest, DryRunPrintsTheExactMessage) {
    // The port has no listener, so a dry run that tried to connect would fail.
    Write(test::UnusedLocalPort());
    const RunResult r = RunCli(Args("--entry-id 08AB00001 --document お願い --dry-run"), m_dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(WithoutDate(r.out), Expected());
    EXPECT_NE(r.out.find("\r\nDate: "), std::string::npos);
    EXPECT_EQ(ReadBytes(m_dir / "links.vaz"), m_documentBytes);
}

// The server keeps both mails in the order sent. The first goes to the partner in angle brackets;
// the second is the test mail to the sender.
TEST_F(CliMailTest, SendsToTheServerAndTheTestMail) {
    test::LocalSmtpServer server;
    Write(server.Port());
    RunResult r = RunCli(Args("--entry-id 08AB00001 --document お願い"), m_dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunCli(TestMailArgs(""), m_dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto mails = server.Mails();
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(WithoutDate(mails[0].Data), Expected());
    EXPECT_EQ(mails[0].To, std::vector<std::string>{"<inu@example.jp>"});
    EXPECT_EQ(mails[0].Greeting, "neko");
    EXPECT_EQ(WithoutDate(mails[1].Data),
              WithoutDate(BuildMailMessage(TestMailMessage("neko@example.jp"), 0)));
    EXPECT_EQ(ReadBytes(m_dir / "links.vaz"), m_documentBytes);
}

// The server refuses every recipient. The cases are an unknown ID, an unknown document, the
// partner without address, and a valid partner refused at RCPT. args[3] is the entry ID.
TEST_F(CliMailTest, FailuresGiveOneLineAndNonZero) {
    test::SmtpServerOptions refusing;
    refusing.RcptReply = "550 no such user";
    test::LocalSmtpServer server(refusing);
    Write(server.Port());
    const std::vector<std::string> cases[] = {
        Args("--entry-id 08AB99999 --document お願い"),
        Args("--entry-id 08AB00001 --document 無い"),
        Args("--entry-id 08AB00002 --document お願い"),
        Args("--entry-id 08AB00001 --document お願い"),
    };
    for (const std::vector<std::string>& args : cases) {
        const RunResult r = RunCli(args, m_dir);
        EXPECT_NE(r.exitCode, 0) << args[3];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_TRUE(server.Mails().empty());
}

// An address that would add a recipient, a command or a header line is
// refused before anything is built: no session, no printed message, exit 1.
TEST_F(CliMailTest, HostileAddressesAreRefusedBeforeAnythingIsSent) {
    // These are a CR LF that adds an RCPT, one that adds a whole DATA, one that adds a Bcc header,
    // a blank-separated second address and a comma-separated second address.
    const std::string hostile[] = {
        "v@p.example>\r\nRCPT TO:<evil@x.example",
        "v@p.example>\r\nDATA\r\nSubject: forged\r\n\r\nhi\r\n.\r\nRSET",
        "v@p.example\r\nBcc: evil@x.example",
        "v@p.example evil@x.example",
        "v@p.example,evil@x.example",
    };
    for (const std::string& address : hostile) {
        SCOPED_TRACE(address);
        // A new server per address makes Sessions count only this address's runs.
        test::LocalSmtpServer server;
        Write(server.Port(), address);
        // Sending and dry run must both refuse with exit 1, an empty stdout and one error line.
        for (const char* dryRun : {"", " --dry-run"}) {
            const RunResult r =
                RunCli(Args(std::string("--entry-id 08AB00001 --document お願い") + dryRun), m_dir);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.out.empty()) << r.out;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find("the mail address of the partner 08AB00001 holds"),
                      std::string::npos)
                << r.err;
        }
        // The same address as the sender refuses the test mail and a partner's.
        Write(server.Port(), "inu@example.jp", address);
        // The partner's mail and the test mail's dry run both take the hostile sender and must
        // refuse it.
        for (const std::vector<std::string>& args :
             {Args("--entry-id 08AB00001 --document お願い"), TestMailArgs("--dry-run")}) {
            const RunResult r = RunCli(args, m_dir);
            EXPECT_EQ(r.exitCode, 1) << args.back();
            EXPECT_TRUE(r.out.empty()) << r.out;
            EXPECT_NE(r.err.find("the sender address of the mail settings holds"),
                      std::string::npos)
                << r.err;
        }
        // Zero sessions proves the refusal comes before any connection.
        EXPECT_EQ(server.Sessions(), 0);
    }
}

// The server demands a login with this password. The password reaches the CLI only through
// KESTREL_SMTP_PASSWORD, and it must not appear in the error text.
TEST_F(CliMailTest, PasswordFromTheEnvironmentOnly) {
    test::SmtpServerOptions options;
    options.Login = "neko";
    options.Password = "pw-from-env";
    test::LocalSmtpServer server(options);
    Write(server.Port());
    // The server offers no STARTTLS: the password is never sent in the clear.
    const RunResult r = RunCli(Args("--entry-id 08AB00001 --document お願い"), m_dir, nullptr,
                               {"KESTREL_SMTP_PASSWORD=pw-from-env"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.err.find("pw-from-env"), std::string::npos);
    EXPECT_TRUE(server.Mails().empty());
}

}  // namespace
}  // namespace kestrel
