// kestrel-cli check on list documents whose partners are served on 127.0.0.1.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/check/check_date.h"
#include "core/document/vadodediz_document.h"
#include "core/support/document_holders.h"
#include "core/support/local_http_server.h"
#include "core/support/partner_records.h"
#include "core/support/sjis_literal.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

using test::DocumentHolders;
using test::LocalHttpServer;
using test::ReadBytes;
using test::S;
using test::ScratchDir;

using test::CheckedPartner;

// kLinkText links the site URL with the site name as text. kLinkBoth links index.html with both
// text and the banner image set as Banner1Url below. When reached through c.html's iframe, it
// gives the IF-両方 kind.
const std::string kLinkText = "<a href='http://neko.example.jp/'>猫の森</a>";
const std::string kLinkBoth =
    "<a href='http://neko.example.jp/index.html'>猫の森<img src='http://neko.example.jp/bn.gif'>"
    "</a>";

class CliCheckTest : public ::testing::Test {
protected:
    // e.html links the site URL but with anchor text other than the site name. The log shows
    // 08AB0005 going from listed to not listed.
    CliCheckTest() : dir("cli_check") {
        Serve("/a.html", kLinkText);
        Serve("/c.html", "<iframe name=f src='frame.html'></iframe>");
        Serve("/frame.html", kLinkBoth);
        Serve("/e.html", "<a href='http://neko.example.jp/'>こちら</a>");
        doc.Site.SiteName = S("猫の森");
        doc.Site.SiteUrl = "http://neko.example.jp/";
        doc.Site.Banner1Url = "http://neko.example.jp/bn.gif";
        // Store order differs from entry-ID order: the run follows the grid.
        doc.Add(CheckedPartner("08AB0003", "兎の庭", server.Url("/a.html"), 0, 0));
        // /missing.html is never served, so 08AB0001 logs "not found" and keeps its state and
        // date.
        doc.Add(
            CheckedPartner("08AB0001", "犬の丘", server.Url("/missing.html"), 2, 0, "2010/01/01"));
        doc.Add(CheckedPartner("08AB0002", "鳥の空", server.Url("/c.html"), 0, -1));
        doc.Add(CheckedPartner("08AB0004", "鹿の谷", "http://", 0, 0));
        doc.Add(CheckedPartner("08AB0005", "狐の森", server.Url("/e.html"), 2, 0, "2010/01/01"));
        // Only the path is set here; each test writes the document itself, after any changes to
        // doc.
        path = (dir / "links.vaz").string();
    }

    void Serve(const std::string& p, const std::string& utf8) {
        server.Page(p, S("<html><body>" + utf8 + "</body></html>"), "text/html; charset=Shift_JIS");
    }
    void Write() {
        MemoryCredentialStore credentials;
        ASSERT_EQ(WriteVadodedizDocument(path, doc.Parts(), &credentials), DocumentResult::kOk);
    }
    // The file is read into fresh holders, so the records come back in store order as saved.
    std::vector<VadodedizDataSet> Reread() {
        DocumentHolders again;
        MemoryCredentialStore credentials;
        EXPECT_EQ(ReadVadodedizDocument(path, again.Parts(), &credentials), DocumentResult::kOk);
        return again.Records();
    }

    ScratchDir dir;
    LocalHttpServer server;
    DocumentHolders doc;
    std::string path;
};

TEST_F(CliCheckTest, ChecksEveryPartnerInGridOrderPrintsTheLogAndSaves) {
    Write();
    const std::string today = ShortDateText(std::chrono::system_clock::now());
    const RunResult r = RunCli({"check", path}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");  // stderr is no terminal: no progress bar
    // The log is in entry-ID order, and 08AB0004 has no line. The "not found" line is padded with
    // 54 trailing spaces.
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "相互リンク点検処理開始...",
                           "not found                   : (08AB0001) 犬の丘" + std::string(54, ' '),
                           "[ 新規 ]⇒[ 掲載 ] IF-両方    : (08AB0002) 鳥の空",
                           "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0003) 兎の庭",
                           "[ 掲載 ]⇒[非掲載] テキスト : (08AB0005) 狐の森",
                           "相互リンク点検処理終了",
                       }));
    const std::vector<VadodedizDataSet> records = Reread();
    ASSERT_EQ(records.size(), 5u);  // store order is kept
    // The arrays are in store order: 08AB0003, 0001, 0002, 0004, 0005. The two partners logged
    // 新規⇒掲載 get today's date. 08AB0002's kind is 7, matching its IF-両方 line. 08AB0001 and 08AB0005
    // keep 2010/01/01.
    const std::int32_t states[] = {2, 2, 2, 0, 3};
    const std::int32_t kinds[] = {0, 0, 7, 0, 0};
    const std::string dates[] = {today, "2010/01/01", today, "", "2010/01/01"};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].LinkState, states[i]) << i;
        EXPECT_EQ(records[i].LinkKind, kinds[i]) << i;
        EXPECT_EQ(records[i].CompleteDate, dates[i]) << i;
    }
    // A successful save leaves no backup file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / kDocumentBackupName));
}

// A page that names Shift_JIS by another of its labels is read like one
// that says "Shift_JIS"; a Western page is still "？".
TEST_F(CliCheckTest, PagesDeclaringOtherLabelsOfTheirCharsetAreChecked) {
    // The charset is given only in the meta tag, and the server sends plain text/html, so the meta
    // decides how the page is read. Only the link text is converted by S.
    const auto page = [](const std::string& charset) {
        return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
               charset + "\"></head><body>" + S(kLinkText) + "</body></html>";
    };
    server.Page("/w31j.html", page("Windows-31J"), "text/html");
    server.Page("/cp1252.html", page("windows-1252"), "text/html");
    DocumentHolders d;
    d.Site = doc.Site;
    d.Add(CheckedPartner("08AB0001", "兎の庭", server.Url("/w31j.html"), 0, 0));
    d.Add(CheckedPartner("08AB0002", "犬の丘", server.Url("/cp1252.html"), 0, 0));
    MemoryCredentialStore credentials;
    ASSERT_EQ(WriteVadodedizDocument(path, d.Parts(), &credentials), DocumentResult::kOk);
    const RunResult r = RunCli({"check", path, "--no-save"}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "相互リンク点検処理開始...",
                           "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) 兎の庭",
                           "？" + std::string(26, ' ') + ": (08AB0002) 犬の丘" + std::string(54, ' '),
                           "相互リンク点検処理終了",
                       }));
}

TEST_F(CliCheckTest, NoSaveLeavesTheFileAndRowsLimitTheRun) {
    Write();
    const std::string original = ReadBytes(path);
    // The six lines are the start line, one line per partner with a URL (four), and the end line.
    const RunResult all = RunCli({"check", path, "--no-save"}, dir);
    EXPECT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(all.lines.size(), 6u);
    EXPECT_EQ(ReadBytes(path), original);

    // --rows may come before the path. Rows count from 1 in grid order, so 2-3 is 08AB0002 and
    // 08AB0003.
    const RunResult some = RunCli({"check", "--rows", "2-3", path, "--no-save"}, dir);
    EXPECT_EQ(some.exitCode, 0) << some.err;
    EXPECT_EQ(some.lines, (std::vector<std::string>{
                              "相互リンク点検処理開始...",
                              "[ 新規 ]⇒[ 掲載 ] IF-両方    : (08AB0002) 鳥の空",
                              "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0003) 兎の庭",
                              "相互リンク点検処理終了",
                          }));
    EXPECT_EQ(ReadBytes(path), original);
}

TEST_F(CliCheckTest, ARunThatChangesNothingDoesNotRewriteTheFile) {
    DocumentHolders unchanged;
    unchanged.Site = doc.Site;
    unchanged.Add(CheckedPartner("08AB0001", "犬の丘", server.Url("/missing.html"), 2, 0));
    unchanged.Add(CheckedPartner("08AB0002", "狐の森", server.Url("/e.html"), 3, 0));
    MemoryCredentialStore credentials;
    ASSERT_EQ(WriteVadodedizDocument(path, unchanged.Parts(), &credentials), DocumentResult::kOk);
    // The timestamp is set 48 hours back. 08AB0001 (not found) and 08AB0002 (not listed via
    // e.html) both end where they started, so an unchanged timestamp shows the file was not
    // written.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::filesystem::last_write_time(path, old);
    const RunResult r = RunCli({"check", path}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The four lines are the start line, the two partners and the end line.
    EXPECT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(std::filesystem::last_write_time(path), old);
}

TEST_F(CliCheckTest, CtrlCStopsBetweenPartnersAndStillSaves) {
    Write();
    // RunCli stores the child's pid here. The route sends SIGINT to it when c.html is requested,
    // while the pid is nonzero.
    std::atomic<pid_t> pid{0};
    // Ctrl+C pressed while the second partner's page is being fetched.
    server.Route("/c.html", [&pid](const httplib::Request&, httplib::Response& res) {
        if (const pid_t p = pid.load()) ::kill(p, SIGINT);
        // This page replaces the fixture's c.html with the same relative iframe, so 08AB0002 still
        // resolves to IF-両方.
        res.set_content(S("<html><body><iframe src='frame.html'></iframe></body></html>"),
                        "text/html; charset=Shift_JIS");
    });
    // One page at a time: the partner being fetched is finished.
    const RunResult r = RunCli({"check", path, "--jobs", "1"}, dir, &pid);
    // An interrupted run still exits 0. It adds the 途中終了 line before the end line and saves what
    // it has done.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "相互リンク点検処理開始...",
                           "not found                   : (08AB0001) 犬の丘" + std::string(54, ' '),
                           "[ 新規 ]⇒[ 掲載 ] IF-両方    : (08AB0002) 鳥の空",
                           "途中終了しました",
                           "相互リンク点検処理終了",
                       }));
    // a.html belongs to 08AB0003, the next partner in grid order, so it is never requested.
    EXPECT_EQ(server.RequestCount("/a.html"), 0);
    const std::vector<VadodedizDataSet> records = Reread();
    // In store order, records[2] is 08AB0002 and records[0] is 08AB0003.
    EXPECT_EQ(records[2].LinkKind, 7);   // saved
    EXPECT_EQ(records[0].LinkState, 0);  // never reached
}

// Many pages at once give the log and the document of one page at a time.
TEST_F(CliCheckTest, JobsChangeNothingButTime) {
    // This adds thirty partners. Every third page (i % 3 == 0) links back and the others link
    // elsewhere. Starting states cycle over i % 4, and kinds alternate between 0 and 3.
    for (int i = 0; i < 30; ++i) {
        const std::string p = "/m" + std::to_string(i) + ".html";
        Serve(p, i % 3 == 0 ? kLinkText : "<a href='http://inu.example.jp/'>犬</a>");
        doc.Add(CheckedPartner("09AB" + std::to_string(1000 + i), "森" + std::to_string(i),
                               server.Url(p), i % 4, i % 2 == 0 ? 0 : 3));
    }
    Write();
    const std::string original = ReadBytes(path);
    const RunResult one = RunCli({"check", path, "--jobs", "1"}, dir);
    EXPECT_EQ(one.exitCode, 0) << one.err;
    const std::string afterOne = ReadBytes(path);
    EXPECT_NE(afterOne, original);
    // The expected count is the start and end lines, the four fixture partners with URLs, and the
    // thirty added ones.
    EXPECT_EQ(one.lines.size(), 2u + 4u + 30u);
    // "32" goes as a separate value before the path, and "--jobs=64" in its attached form after
    // it. Each run starts again from the original bytes.
    for (const std::string jobs : {"32", "--jobs=64"}) {
        test::WriteBytes(path, original);
        const RunResult many = jobs.starts_with("--") ? RunCli({"check", path, jobs}, dir)
                                                      : RunCli({"check", "--jobs", jobs, path}, dir);
        EXPECT_EQ(many.exitCode, 0) << many.err;
        EXPECT_EQ(many.out, one.out) << jobs;
        // The log and the saved bytes must both equal the one-job run.
        EXPECT_EQ(ReadBytes(path), afterOne) << jobs;
    }
}

TEST_F(CliCheckTest, PreconditionsExitWithOneAndTheWarning) {
    // Each case pairs a setUp that breaks the document with the exact stderr expected.
    struct Case {
        const char* name;
        std::function<void(DocumentHolders&)> setUp;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"no user site URL", [](DocumentHolders& d) { d.Site.SiteUrl = "http://"; },
         "ユーザーサイトURLを設定してください！\n"},
        {"one partner without URLs",
         [](DocumentHolders& d) {
             // Initialize empties the store, so the only partner is the one without a URL.
             d.Store.Initialize();
             d.Add(CheckedPartner("08AB0001", "犬の丘", "http://", 0, 0));
         },
         "リストにURLがありません！\n"},
        {"no partner", [](DocumentHolders& d) { d.Store.Initialize(); },
         "kestrel-cli: the list holds no partner\n"},
    };
    // Each case starts from a valid document with one partner at a.html. It expects exit 1, the
    // exact stderr, no stdout and an unchanged file.
    for (const Case& c : cases) {
        DocumentHolders d;
        d.Site = doc.Site;
        d.Add(CheckedPartner("08AB0001", "犬の丘", server.Url("/a.html"), 0, 0));
        c.setUp(d);
        MemoryCredentialStore credentials;
        ASSERT_EQ(WriteVadodedizDocument(path, d.Parts(), &credentials), DocumentResult::kOk);
        const std::string original = ReadBytes(path);
        const RunResult r = RunCli({"check", path}, dir);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(ReadBytes(path), original) << c.name;
    }
    // No case fetched a.html, so the preconditions are checked before any request.
    EXPECT_EQ(server.RequestCount("/a.html"), 0);
}

TEST_F(CliCheckTest, BadUsageAndUnreadableDocumentsExitWithTwo) {
    Write();
    test::WriteBytes(dir / "garbage.vaz", "not a list document");
    // These cover missing or extra arguments, a --rows range that is reversed, starts at 0, is a
    // single number or goes past the five rows, an unknown option, --jobs outside 1 to 64 or not a
    // number, and a missing or unreadable file.
    const std::vector<std::vector<std::string>> cases = {
        {"check"},
        {"check", path, path},
        {"check", path, "--rows"},
        {"check", path, "--rows", "3-2"},
        {"check", path, "--rows", "0-2"},
        {"check", path, "--rows", "2"},
        {"check", path, "--rows", "4-6"},  // five rows only
        {"check", path, "--verbose"},
        {"check", path, "--jobs", "0"},
        {"check", path, "--jobs", "65"},
        {"check", path, "--jobs", "x"},
        {"check", path, "--jobs"},
        {"check", (dir / "missing.vaz").string()},
        {"check", (dir / "garbage.vaz").string()},
    };
    for (const auto& args : cases) {
        const RunResult r = RunCli(args, dir);
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_EQ(r.out, "") << args.back();
        EXPECT_NE(r.err, "") << args.back();
    }
    // --help exits 0 and prints the usage with the check synopsis and --jobs.
    const RunResult help = RunCli({"--help"}, dir);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("check LIST.vaz [--rows FIRST-LAST] [--no-save]"), std::string::npos);
    EXPECT_NE(help.out.find("--jobs"), std::string::npos);
}

TEST_F(CliCheckTest, PasswordsKeptInTheFileAreNotLostBySaving) {
    Write();
    std::string bytes = ReadBytes(path);
    bytes.replace(34, 1, std::string("\x0d") + "very-secret-2");  // item 3, the BBS password
    test::WriteBytes(path, bytes);
    const RunResult r = RunCli({"check", path}, dir);
    // The run and its log happen, but the save is refused with exit 2 and "not saved". The file
    // keeps the changed bytes, password included.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.lines.size(), 6u);  // the run took place and its log was printed
    EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(path), bytes);
}

}  // namespace
}  // namespace kestrel
