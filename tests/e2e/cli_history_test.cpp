// kestrel-cli check records the check history beside the document, and
// kestrel-cli history prints it as TSV or JSON.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "core/document/vadodediz_document.h"
#include "core/support/document_holders.h"
#include "core/support/local_http_server.h"
#include "core/support/partner_records.h"
#include "core/support/sjis_literal.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::DocumentHolders;
using test::LocalHttpServer;
using test::S;
using test::ScratchDir;

VadodedizDataSet Partner(const std::string& id, const std::string& name, const std::string& url) {
    return test::CheckedPartner(id, name, url);
}

// The link back to the site; a.html serves it as it is.
const std::string kLink = "<a href='http://neko.example.jp/'>猫の森</a>";

class CliHistoryTest : public ::testing::Test {
protected:
    CliHistoryTest() : dir("cli_history") {
        Serve("/a.html", kLink);
        // The same link marked nofollow, which the check reports on a flag line under that
        // partner.
        Serve("/b.html", "<a rel='nofollow' href='http://neko.example.jp/'>猫の森</a>");
        doc.Site.SiteName = S("猫の森");
        doc.Site.SiteUrl = "http://neko.example.jp/";
        doc.Add(Partner("08AB0001", "兎の庭", server.Url("/a.html")));
        doc.Add(Partner("08AB0002", "犬の丘", server.Url("/b.html")));
        path = (dir / "links.vaz").string();
        MemoryCredentialStore credentials;
        EXPECT_EQ(WriteVadodedizDocument(path, doc.Parts(), &credentials), DocumentResult::kOk);
    }
    // Wraps the fragment in a page served as Shift_JIS; serving a path again replaces its page,
    // which the tests use to change what a partner shows.
    void Serve(const std::string& p, const std::string& utf8) {
        server.Page(p, S("<html><body>" + utf8 + "</body></html>"), "text/html; charset=Shift_JIS");
    }
    // A check run that must succeed (and saves the new states).
    void Check(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"check", path};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult r = RunCli(args, dir);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    ScratchDir dir;
    LocalHttpServer server;
    DocumentHolders doc;
    std::string path;
};

TEST_F(CliHistoryTest, CheckPrintsTheFlagLineAndRecordsEveryRun) {
    const RunResult first = RunCli({"check", path}, dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.err, "");
    // Both partners go from 新規 to 掲載, and the line after them is the nofollow flag of 犬の丘.
    EXPECT_EQ(first.lines, (std::vector<std::string>{
                               "相互リンク点検処理開始...",
                               "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) 兎の庭",
                               "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0002) 犬の丘",
                               "　　※ nofollow",
                               "相互リンク点検処理終了",
                           }));
    // The first check makes the history file beside the document.
    EXPECT_TRUE(fs::exists(dir / "links.history.sqlite3"));
    // The partner's link disappears: three more runs miss it.
    Serve("/b.html", "<p>moved</p>");
    // b.html now lacks the link, so 犬の丘 is missed three times in a row.
    for (int i = 0; i < 3; ++i) Check();
    Check({"--no-history"});  // not recorded

    const RunResult tsv = RunCli({"history", path}, dir);
    ASSERT_EQ(tsv.exitCode, 0) << tsv.err;
    // Two header lines, four recorded runs (the first and three more; the "--no-history" run is
    // left out), two failing header lines and one failing partner.
    ASSERT_EQ(tsv.lines.size(), 2u + 4u + 2u + 1u);
    EXPECT_EQ(tsv.lines[0], "# runs");
    EXPECT_EQ(
        tsv.lines[1],
        "started\tended\tmode\tend\tchecked\tfound\t未設定\t新規\t申請中\t掲載\t非掲載\t不明");
    // The columns follow the header: checked 2, found 2, then 未設定 0, 新規 0, 申請中 0, 掲載 2, 非掲載 0, 不明
    // 0.
    EXPECT_NE(tsv.lines[2].find("\t全体\t完了\t2\t2\t0\t0\t0\t2\t0\t0"), std::string::npos)
        << tsv.lines[2];
    // The last recorded run: found 1, with one 掲載 and one 非掲載.
    EXPECT_NE(tsv.lines[5].find("\t全体\t完了\t2\t1\t0\t0\t0\t1\t1\t0"), std::string::npos)
        << tsv.lines[5];
    EXPECT_EQ(tsv.lines[6], "# failing: the last 3 checks without the link back");
    // The partner row comes after the failing column header; its fourth field, 3, is its run of
    // misses.
    EXPECT_TRUE(tsv.lines[8].starts_with("08AB0002\t犬の丘\t" + server.Url("/b.html") + "\t3\t"))
        << tsv.lines[8];

    // With a streak of 4, three misses no longer make the partner failing.
    const RunResult json = RunCli({"history", path, "--format", "json", "--streak", "4"}, dir);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["document"], "links.vaz");
    ASSERT_EQ(j["runs"].size(), 4u);
    // Runs are oldest first, as in the TSV: runs[3] is the last check, with 犬の丘 not listed.
    EXPECT_EQ(j["runs"][3]["states"]["not_listed"], 1);
    EXPECT_EQ(j["runs"][0]["end_reason"], 0);
    EXPECT_EQ(j["streak"], 4);
    EXPECT_TRUE(j["failing"].empty());

    const RunResult entry = RunCli({"history", path, "--entry-id", "08AB0002"}, dir);
    ASSERT_EQ(entry.exitCode, 0) << entry.err;
    // A header plus one line for each recorded check.
    ASSERT_EQ(entry.lines.size(), 5u);
    EXPECT_EQ(entry.lines[0],
              "date\tstate\tkind\tfound\thttp_status\tread_code\tpage\tsite_url\tlink_url\tflags");
    // Entry checks are newest first: the first row after the header is the last miss, and the last
    // row is the first check, when the link was there.
    EXPECT_NE(entry.lines[1].find("\t非掲載\tテキスト\t×\t200\t13\tトップ\t"), std::string::npos)
        << entry.lines[1];
    EXPECT_NE(entry.lines[4].find("\t掲載\tテキスト\t○\t200\t13\tトップ\t"), std::string::npos)
        << entry.lines[4];
    // The oldest check still shows the site URL and the nofollow flag.
    EXPECT_TRUE(entry.lines[4].ends_with("\thttp://neko.example.jp/\tnofollow")) << entry.lines[4];

    const RunResult entryJson =
        RunCli({"history", path, "--entry-id", "08AB0002", "--format", "json"}, dir);
    const nlohmann::json e = nlohmann::json::parse(entryJson.out);
    ASSERT_EQ(e["checks"].size(), 4u);
    EXPECT_EQ(e["checks"][3]["flags_text"], "nofollow");
    EXPECT_EQ(e["checks"][3]["state_text"], "掲載");
    // The JSON keeps the same newest-first order: checks[0] is a miss and checks[3] is the first
    // check, which listed the link.
    EXPECT_EQ(e["checks"][0]["found"], false);
}

TEST_F(CliHistoryTest, JsonTellsWhatSearchEnginesSeeOfEachPage) {
    // Only Googlebot is kept away from b.html; the JSON reports this as "disallowed".
    server.Page("/robots.txt", "User-agent: Googlebot\nDisallow: /b.html\n", "text/plain");
    server.Page("/b.html",
                S("<html><head><link rel=canonical href='b-main.html'></head><body>"
                  "<a rel='nofollow' href='http://neko.example.jp/'>\n <b>猫の</b>\n森</a>"
                  "</body></html>"),
                "text/html; charset=Shift_JIS");
    const RunResult run = RunCli({"check", path}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One flag line now names all three findings for 犬の丘.
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "相互リンク点検処理開始...",
                             "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) 兎の庭",
                             "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0002) 犬の丘",
                             "　　※ nofollow, robots.txt, canonical",
                             "相互リンク点検処理終了",
                         }));
    // Both pages are on one server, and robots.txt is fetched only once for them.
    EXPECT_EQ(server.RequestCount("/robots.txt"), 1);

    const auto checkOf = [&](const std::string& id) {
        const RunResult r = RunCli({"history", path, "--entry-id", id, "--format", "json"}, dir);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["checks"].size(), 1u);
        return j["checks"][0];
    };
    const nlohmann::json b = checkOf("08AB0002");
    EXPECT_EQ(b["final_url"], server.Url("/b.html"));
    // The relative canonical b-main.html is resolved against the page's URL.
    EXPECT_EQ(b["canonical_url"], server.Url("/b-main.html"));
    EXPECT_EQ(b["robots_txt"], "disallowed");
    // Tags are dropped and runs of whitespace become one space, with the leading run removed: "\n
    // <b>猫の</b>\n森" gives "猫の 森".
    EXPECT_EQ(b["anchor_text"], "猫の 森");
    EXPECT_EQ(b["flags_text"], "nofollow");  // the stored follow flags stay as they were
    const nlohmann::json a = checkOf("08AB0001");
    EXPECT_EQ(a["final_url"], server.Url("/a.html"));
    EXPECT_EQ(a["canonical_url"], "");
    // The Disallow covers /b.html only, so a.html is allowed.
    EXPECT_EQ(a["robots_txt"], "allowed");
    EXPECT_EQ(a["anchor_text"], "猫の森");

    // The TSV form keeps its columns: scripts that read them stay as they are.
    const RunResult tsv = RunCli({"history", path, "--entry-id", "08AB0002"}, dir);
    // One header line and one check, still in the same ten columns.
    ASSERT_EQ(tsv.lines.size(), 2u);
    EXPECT_EQ(tsv.lines[0],
              "date\tstate\tkind\tfound\thttp_status\tread_code\tpage\tsite_url\tlink_url\tflags");
}

TEST_F(CliHistoryTest, NoHistoryForeignHistoryAndBadUsage) {
    const RunResult none = RunCli({"history", path}, dir);
    // Before any check there is no history; this is exit 1, not bad usage.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("点検履歴はまだありません"), std::string::npos) << none.err;

    Check();
    // The same history beside another document is not shown as its own.
    fs::copy_file(dir / "links.vaz", dir / "copy.vaz");
    fs::copy_file(dir / "links.history.sqlite3", dir / "copy.history.sqlite3");
    const std::string copy = (dir / "copy.vaz").string();
    // The copied history was made for links.vaz, so reading it for copy.vaz is refused with exit
    // 1.
    const RunResult foreign = RunCli({"history", copy}, dir);
    EXPECT_EQ(foreign.exitCode, 1);
    EXPECT_NE(foreign.err.find("別のドキュメント"), std::string::npos) << foreign.err;
    // ... and a check of that document does not write into it, but still runs.
    const RunResult check = RunCli({"check", copy, "--no-save"}, dir);
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_NE(check.err.find("別のドキュメント"), std::string::npos) << check.err;
    // Five lines, as in the first run, so the check itself went ahead.
    EXPECT_EQ(check.lines.size(), 5u);

    // No document, an unknown format, a streak of zero, "--entry-id" with no value, and two
    // documents; each must exit 2 and print the history usage text.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"history"},
                                               {"history", path, "--format", "xml"},
                                               {"history", path, "--streak", "0"},
                                               {"history", path, "--entry-id"},
                                               {"history", path, path}}) {
        const RunResult r = RunCli(args, dir);
        EXPECT_EQ(r.exitCode, 2) << args.size();
        EXPECT_NE(r.err.find("Usage: kestrel-cli history"), std::string::npos);
    }
}

TEST_F(CliHistoryTest, AFolderThatCannotHoldTheHistoryDoesNotFailTheCheck) {
    // The history's name is taken by a folder: it cannot be opened as a file.
    fs::create_directory(dir / "links.history.sqlite3");
    const RunResult r = RunCli({"check", path, "--no-save"}, dir);
    EXPECT_EQ(r.exitCode, 0);
    // All five lines are there, so the check ran in full, and the warning names the history.
    EXPECT_EQ(r.lines.size(), 5u);
    EXPECT_NE(r.err.find("点検履歴"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kestrel
