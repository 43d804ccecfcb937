// kestrel-cli check with retries and the report mail: a page that answers
// 503 once is fetched again before its result counts, and a run whose
// partners changed mails one report, which the test decodes.
#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "core/contact/iso2022jp.h"
#include "core/document/vadodediz_document.h"
#include "core/support/document_holders.h"
#include "core/support/local_http_server.h"
#include "core/support/local_smtp_server.h"
#include "core/support/partner_records.h"
#include "core/support/sjis_literal.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::DocumentHolders;
using test::LocalHttpServer;
using test::S;

// Partner passes only the ID, name and URL to test::CheckedPartner, taking the helper's defaults
// for everything else.
VadodedizDataSet Partner(const std::string& id, const std::string& name, const std::string& url) {
    return test::CheckedPartner(id, name, url);
}

// Page converts the whole page with S, which matches the Shift_JIS label in kType.
std::string Page(const std::string& utf8) {
    return S("<html><body>" + utf8 + "</body></html>");
}

const std::string kLink = "<a href='http://neko.example.jp/'>猫の森</a>";
constexpr const char* kType = "text/html; charset=Shift_JIS";

// ISO-2022-JP text as UTF-8 (iconv), for reading the mail as its reader would.
std::string FromJis(const std::string& jis) {
    // FromJis returns an empty string if iconv cannot open the conversion or fails. The body
    // searches below then fail with the empty body shown.
    iconv_t cd = iconv_open("UTF-8", "ISO-2022-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in = jis;
    // A kanji takes two ISO-2022-JP bytes and three UTF-8 bytes, and escape sequences produce
    // nothing, so four bytes per input byte plus 16 leaves room. If it fell short, iconv would
    // fail and FromJis would return empty.
    std::string out(in.size() * 4 + 16, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t left = in.size();
    std::size_t room = out.size();
    const std::size_t rc = iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) return {};
    // room is what iconv left unwritten, so out.size() - room is the length of the UTF-8 text.
    out.resize(out.size() - room);
    return out;
}

// HeaderValue searches for "\r\nName: ", so it cannot match a header on the very first line of
// data. from skips the CRLF (2), the name and ": " (2): for Subject at index 0, from is 11. The
// value runs to the next CRLF, so only the first line of a folded header is returned.
std::string HeaderValue(const std::string& data, const std::string& name) {
    const std::size_t at = data.find("\r\n" + name + ": ");
    if (at == std::string::npos) return {};
    const std::size_t from = at + 4 + name.size();
    return data.substr(from, data.find("\r\n", from) - from);
}

class CliCheckMonitorTest : public ::testing::Test {
protected:
    CliCheckMonitorTest() : dir("cli_check_monitor") {}

    void Write(int smtpPort, int partners) {
        doc.Site.SiteName = S("猫の森");
        doc.Site.SiteUrl = "http://neko.example.jp/";
        doc.Settings.SmtpHost = "127.0.0.1";
        doc.Settings.SmtpPort = std::to_string(smtpPort);
        doc.Settings.SmtpUserId = "neko";
        doc.Settings.SmtpMailAddress = "neko@example.jp";
        const char* names[] = {"兎の庭", "犬の丘", "熊の沢"};
        for (int i = 0; i < partners; ++i) {
            doc.Add(Partner("08AB000" + std::to_string(i + 1), names[i],
                            server.Url("/" + std::to_string(i) + ".html")));
        }
        path = (dir / "links.vaz").string();
        MemoryCredentialStore credentials;
        ASSERT_EQ(WriteVadodedizDocument(path, doc.Parts(), &credentials), DocumentResult::kOk);
    }
    void Serve(int partner, const std::string& utf8) {
        server.Page("/" + std::to_string(partner) + ".html", Page(utf8), kType);
    }
    // The extra options go after the document path.
    RunResult Check(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"check", path};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunCli(args, dir);
    }

    ScratchDir dir;
    LocalHttpServer server;
    DocumentHolders doc;
    std::string path;
};

// The first partner's page answers 503 once: with a retry its result is the
// page's, and the partner after it still comes after it in the log.
TEST_F(CliCheckMonitorTest, A503OnceIsFetchedAgainBeforeItCounts) {
    // An unused port means no SMTP server answers. This test never asks for a report mail.
    Write(test::UnusedLocalPort(), 2);
    std::atomic<int> calls{0};
    // The first request to /0.html gets 503 and every later one gets the page with kLink. calls is
    // shared across runs and is reset before each run.
    server.Route("/0.html", [&calls](const httplib::Request&, httplib::Response& res) {
        if (calls++ == 0) {
            res.status = 503;
            res.set_content("busy", "text/plain");
            return;
        }
        res.set_content(Page(kLink), kType);
    });
    Serve(1, kLink);
    // The same log is expected with one job and with four, so the retry must not move 08AB0001
    // after 08AB0002.
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(jobs);
        calls = 0;
        // --no-save keeps the document in its first state. Each pass therefore logs 新規⇒掲載 again
        // instead of an unchanged state.
        const RunResult r = Check({"--retry-wait", "1", "--no-save", "--jobs", jobs});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.lines, (std::vector<std::string>{
                               "相互リンク点検処理開始...",
                               "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) 兎の庭",
                               "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0002) 犬の丘",
                               "相互リンク点検処理終了",
                           }));
        // Two requests are expected: the 503 and the one retry.
        EXPECT_EQ(calls.load(), 2);
    }
    // Without retries the 503 is the result.
    calls = 0;
    // With --retries 0 there is a single fetch. The 503 becomes the result, so 08AB0001's line
    // lacks [ 掲載 ].
    const RunResult once = Check({"--retries", "0", "--no-save"});
    ASSERT_EQ(once.exitCode, 0) << once.err;
    ASSERT_EQ(once.lines.size(), 4u);
    EXPECT_EQ(once.lines[1].find("[ 掲載 ]"), std::string::npos) << once.lines[1];
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(CliCheckMonitorTest, OneReportNamesExactlyThePartnersThatChanged) {
    test::LocalSmtpServer smtp;
    Write(smtp.Port(), 3);
    Serve(0, kLink);
    Serve(1, "<p>none</p>");
    Serve(2, kLink);
    // No --mail-report was given, so even a run that found two partners sends nothing.
    ASSERT_EQ(Check({}).exitCode, 0);
    // The first run found two partners: no report asked for, none sent.
    EXPECT_TRUE(smtp.Mails().empty());

    Serve(0, "<p>moved</p>");  // lost
    Serve(1, kLink);           // found
    // The changes are 08AB0001 lost and 08AB0002 found. 08AB0003 still links back and must not
    // appear in the body.
    const RunResult r = Check({"--mail-report", "boss@example.jp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto mails = smtp.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].To, std::vector<std::string>{"<boss@example.jp>"});
    // The subject is compared in the form EncodedWord gives it, carrying the change count 2 and
    // the document's file name.
    EXPECT_EQ(HeaderValue(mails[0].Data, "Subject"),
              EncodedWord(S("【ケストレル】相互リンクの変化 2 件: links.vaz")));
    // The body starts after the blank line that ends the headers; + 4 skips the CRLF CRLF.
    const std::string body = FromJis(mails[0].Data.substr(mails[0].Data.find("\r\n\r\n") + 4));
    // Each change is written as "name (id) change", then a CRLF and a two-space indent, then the
    // partner's page URL.
    EXPECT_NE(body.find("兎の庭 (08AB0001) lost\r\n  " + server.Url("/0.html")), std::string::npos)
        << body;
    EXPECT_NE(body.find("犬の丘 (08AB0002) found\r\n  " + server.Url("/1.html")), std::string::npos)
        << body;
    EXPECT_EQ(body.find("熊の沢"), std::string::npos) << body;

    // Nothing changed: no mail, unless always.
    ASSERT_EQ(Check({"--mail-report", "boss@example.jp"}).exitCode, 0);
    EXPECT_EQ(smtp.Mails().size(), 1u);
    // --mail-report-always mails even with no changes, and the subject then counts 0.
    ASSERT_EQ(Check({"--mail-report", "boss@example.jp", "--mail-report-always"}).exitCode, 0);
    ASSERT_EQ(smtp.Mails().size(), 2u);
    EXPECT_EQ(HeaderValue(smtp.Mails()[1].Data, "Subject"),
              EncodedWord(S("【ケストレル】相互リンクの変化 0 件: links.vaz")));
}

TEST_F(CliCheckMonitorTest, AFailedReportExitsWithFourAndTheDocumentIsSaved) {
    // The server refuses every recipient with 550, so the report cannot be delivered.
    test::SmtpServerOptions refusing;
    refusing.RcptReply = "550 no such user";
    test::LocalSmtpServer smtp(refusing);
    Write(smtp.Port(), 1);
    Serve(0, kLink);
    // The bytes are taken before the run so the test can show the file was rewritten despite the
    // failed mail.
    const std::string before = ReadBytes(path);
    const RunResult r = Check({"--mail-report", "boss@example.jp"});
    // Exit code 4 marks a failed report even though the check itself ran. The three log lines are
    // the start, the one partner and the end.
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_NE(r.err.find("the report mail was not sent"), std::string::npos) << r.err;
    EXPECT_NE(ReadBytes(path), before);  // the new state was saved
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_NE(r.lines[1].find("[ 掲載 ]"), std::string::npos);
}

// An unattended run without a keyring (no session bus answers) takes the
// password from KESTREL_SMTP_PASSWORD: with one, the client refuses to log in
// over a connection without TLS and sends nothing; without one it tries the
// envelope, which the server refuses. The password never shows up.
TEST_F(CliCheckMonitorTest, ThePasswordFromTheEnvironmentWithoutAKeyring) {
    // The server expects login neko with this password and answers MAIL FROM with 530, so no mail
    // can get through.
    test::SmtpServerOptions login;
    login.Login = "neko";
    login.Password = "s3cret-pass";
    login.MailReply = "530 authentication required";
    test::LocalSmtpServer smtp(login);
    Write(smtp.Port(), 1);
    Serve(0, kLink);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);
    // This counts the MAIL FROM commands the server has received so far, over all runs, not per
    // run.
    const auto mailCommands = [&smtp] {
        int n = 0;
        for (const std::string& c : smtp.Commands()) n += c.starts_with("MAIL FROM") ? 1 : 0;
        return n;
    };
    ::setenv("KESTREL_SMTP_PASSWORD", "s3cret-pass", 1);
    const RunResult r = Check({"--mail-report", "boss@example.jp", "--mail-report-always"});
    ::unsetenv("KESTREL_SMTP_PASSWORD");
    // With the password set, the client stops before MAIL FROM, so the count stays at 0. The exit
    // is still 4, and neither stream holds the password.
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(mailCommands(), 0);
    EXPECT_EQ(r.out.find("s3cret"), std::string::npos);
    EXPECT_EQ(r.err.find("s3cret"), std::string::npos);

    // Without the variable, the client sends MAIL FROM, which makes the count 1 in total. The 530
    // refusal means no mail is stored.
    const RunResult without = Check({"--mail-report", "boss@example.jp", "--mail-report-always"});
    EXPECT_EQ(without.exitCode, 4) << without.err;
    EXPECT_EQ(mailCommands(), 1);
    EXPECT_TRUE(smtp.Mails().empty());
}

TEST_F(CliCheckMonitorTest, BadMonitoringOptions) {
    // Every case here must be rejected as usage (exit 2), so the unused port is never reached.
    Write(test::UnusedLocalPort(), 1);
    // The cases are: --retries 11, -1 or with no value; --retry-wait not a number, or 3601; an
    // invalid address; an address with a CRLF and a second header line; --mail-report-always
    // without --mail-report; and a report together with --no-history.
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
             {"--retries", "11"},
             {"--retries", "-1"},
             {"--retries"},
             {"--retry-wait", "x"},
             {"--retry-wait", "3601"},
             {"--mail-report", "not an address"},
             {"--mail-report", "a@b.jp\r\nBcc: c@d.jp"},
             {"--mail-report-always"},
             {"--mail-report", "boss@example.jp", "--no-history"}}) {
        // extra.front() names the case in a failure.
        SCOPED_TRACE(extra.front());
        EXPECT_EQ(Check(extra).exitCode, 2);
    }
}

}  // namespace
}  // namespace kestrel
