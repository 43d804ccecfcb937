// kestrel-cli changes: two check runs against pages that change between
// them, and the changes the second run made, as TSV and JSON.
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

// Partner passes only the ID, name and URL to test::CheckedPartner, so every partner in this file
// starts from that helper's other defaults.
VadodedizDataSet Partner(const std::string& id, const std::string& name, const std::string& url) {
    return test::CheckedPartner(id, name, url);
}

// kLink points at the same URL as doc.Site.SiteUrl, so a page that holds it links back.
// kNofollowLink differs from it only by rel='nofollow'. kNoindex is never put in a body: Serve
// places it in a page's head through head[].
const std::string kLink = "<a href='http://neko.example.jp/'>猫の森</a>";
const std::string kNofollowLink = "<a rel='nofollow' href='http://neko.example.jp/'>猫の森</a>";
const std::string kNoindex = "<meta name='robots' content='noindex'>";

class CliChangesTest : public ::testing::Test {
protected:
    // Partner i gets ID 08AB000(i + 1) and page /i.html, so Serve(0, ...) feeds 08AB0001. The
    // document is written once here. Each test changes only what the server answers between runs.
    CliChangesTest() : dir("cli_changes") {
        doc.Site.SiteName = S("猫の森");
        doc.Site.SiteUrl = "http://neko.example.jp/";
        const char* names[] = {"兎の庭", "犬の丘", "熊の沢", "鹿の谷",
                               "狐の宿", "狸の里", "鳥の巣"};
        // The count of 7 must match the size of both names and head, since both are indexed by i.
        for (int i = 0; i < 7; ++i) {
            const std::string page = "/" + std::to_string(i) + ".html";
            doc.Add(Partner("08AB000" + std::to_string(i + 1), names[i], server.Url(page)));
        }
        path = (dir / "links.vaz").string();
        MemoryCredentialStore credentials;
        EXPECT_EQ(WriteVadodedizDocument(path, doc.Parts(), &credentials), DocumentResult::kOk);
    }
    // The page is built from head[partner] plus the UTF-8 body, converted by S and labelled
    // Shift_JIS. The second run relies on a later call for the same partner replacing the page
    // served at that path.
    void Serve(int partner, const std::string& utf8, int status = 200) {
        server.Page("/" + std::to_string(partner) + ".html",
                    S("<html><head>" + head[partner] + "</head><body>" + utf8 + "</body></html>"),
                    "text/html; charset=Shift_JIS", status);
    }
    // Each call adds one run to the document's history. A nonzero exit ends the test and shows
    // stderr.
    void Check() {
        const RunResult r = RunCli({"check", path}, dir);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    ScratchDir dir;
    LocalHttpServer server;
    DocumentHolders doc;
    std::string path;
    // These are extra head markup per partner, indexed like Serve's partner number, and empty
    // unless a test sets one.
    std::string head[7];
};

TEST_F(CliChangesTest, TheChangesOfTheLastRunAndOfAnEarlierOne) {
    // Only partner 5's first page carries the noindex meta. Clearing it before the second run
    // makes that run report noindex-removed.
    head[5] = kNoindex;
    Serve(0, kLink);          // lost
    Serve(1, "<p>none</p>");  // found
    Serve(2, kLink);          // lost with the page
    Serve(3, "gone", 404);    // recovered and found
    Serve(4, kLink);          // nofollow added
    Serve(5, kLink);          // noindex removed
    Serve(6, kLink);          // unchanged
    Check();
    // This must happen before partner 5 is served again, because Serve reads head[5] when it
    // builds the page.
    head[5].clear();
    Serve(0, "<p>none</p>");
    Serve(1, kLink);
    Serve(2, "gone", 404);
    Serve(3, kLink);
    Serve(4, kNofollowLink);
    Serve(5, kLink);
    Check();

    // Without --run, the report covers the last run. Rows follow entry-ID order, and one partner
    // can give several rows: 08AB0003 both lost its link and went from 200 to 404.
    const RunResult tsv = RunCli({"changes", path}, dir);
    ASSERT_EQ(tsv.exitCode, 0) << tsv.err;
    const std::string link = "http://neko.example.jp/";
    // The columns are entry_id, site_name, change, before and after, with an empty field where a
    // side has nothing. 08AB0007 served kLink both times and gives no row.
    EXPECT_EQ(tsv.lines, (std::vector<std::string>{
                             "entry_id\tsite_name\tchange\tbefore\tafter",
                             "08AB0001\t兎の庭\tlost\t" + link + "\t",
                             "08AB0002\t犬の丘\tfound\t\t" + link,
                             "08AB0003\t熊の沢\tlost\t" + link + "\t",
                             "08AB0003\t熊の沢\tpage-error\tHTTP 200\tHTTP 404",
                             "08AB0004\t鹿の谷\tfound\t\t" + link,
                             "08AB0004\t鹿の谷\tpage-recovered\tHTTP 404\tHTTP 200",
                             "08AB0005\t狐の宿\tnofollow-added\t\tnofollow",
                             "08AB0006\t狸の里\tnoindex-removed\tmeta noindex\t",
                         }));

    // In the first run, five partners served kLink: 08AB0001, 0003, 0005, 0006 and 0007. 08AB0002
    // had no link and 08AB0004 got a 404. This is why the count is 5 and index 4 is 08AB0007.
    const RunResult json = RunCli({"changes", path, "--format", "json", "--run", "1"}, dir);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["run"], 1);
    // The first run: every partner found is new.
    ASSERT_EQ(j["changes"].size(), 5u);
    EXPECT_EQ(j["changes"][0]["entry_id"], "08AB0001");
    EXPECT_EQ(j["changes"][0]["site_name"], "兎の庭");
    EXPECT_EQ(j["changes"][0]["change"], "found");
    EXPECT_EQ(j["changes"][0]["before"], "");
    EXPECT_EQ(j["changes"][0]["after"], link);
    EXPECT_EQ(j["changes"][4]["entry_id"], "08AB0007");
}

// What search engines see changes too: robots.txt starts to refuse a page,
// the link back's text changes, a page moves to another address.
TEST_F(CliChangesTest, TheSearchEngineFactsChangeBetweenRuns) {
    // robots.txt allows everything in the first run, so robots-blocked can only come from the
    // second.
    server.Page("/robots.txt", "User-agent: *\nAllow: /\n", "text/plain");
    // This is kLink written out, so the first run finds the same anchor text for all three
    // partners.
    Serve(0, "<a href='http://neko.example.jp/'>猫の森</a>");
    Serve(1, kLink);
    Serve(2, kLink);
    Check();
    server.Page("/robots.txt", "User-agent: *\nDisallow: /1.html\n", "text/plain");
    // The new anchor text spans a <b> tag. The expected after value 猫の森へ shows the text is
    // compared without its tags.
    Serve(0, "<a href='http://neko.example.jp/'>猫の<b>森へ</b></a>");
    // The partner's stored URL still names /2.html, so the 301 gives a redirected change from
    // /2.html to /2b.html, while the link back is still found.
    server.Redirect("/2.html", "/2b.html", 301);
    server.Page("/2b.html", S("<html><body>" + kLink + "</body></html>"),
                "text/html; charset=Shift_JIS");
    Check();

    const RunResult tsv = RunCli({"changes", path}, dir);
    ASSERT_EQ(tsv.exitCode, 0) << tsv.err;
    std::vector<std::string> kinds;
    // Starting at 1 skips the header row. Each row becomes "entry_id change", built from its first
    // and third tab-separated fields.
    for (std::size_t i = 1; i < tsv.lines.size(); ++i) {
        const std::string& line = tsv.lines[i];
        // third is the index just past the second tab. In "08AB0001\t兎の庭\tanchor-changed\t...", it
        // lands on the first letter of anchor-changed.
        const std::size_t third = line.find('\t', line.find('\t') + 1) + 1;
        kinds.push_back(line.substr(0, line.find('\t')) + " " +
                        line.substr(third, line.find('\t', third) - third));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"08AB0001 anchor-changed", "08AB0002 robots-blocked",
                                               "08AB0003 redirected"}));
    // A header plus three rows means each of the three partners has exactly one change, for
    // example no extra anchor or redirect row.
    ASSERT_EQ(tsv.lines.size(), 4u);
    EXPECT_EQ(tsv.lines[1], "08AB0001\t兎の庭\tanchor-changed\t猫の森\t猫の森へ");
    EXPECT_EQ(tsv.lines[3], "08AB0003\t熊の沢\tredirected\t" + server.Url("/2.html") + "\t" +
                                server.Url("/2b.html"));
}

TEST_F(CliChangesTest, NoHistoryNoRunAndBadUsage) {
    // Before any check has run there is no history, and the command exits with 1 rather than with
    // a usage error.
    const RunResult none = RunCli({"changes", path}, dir);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("点検履歴はまだありません"), std::string::npos) << none.err;

    // A first run in which no page links back finds nobody, so that run has no changes.
    for (int i = 0; i < 7; ++i) Serve(i, "<p>none</p>");
    Check();
    const RunResult empty = RunCli({"changes", path, "--format", "json"}, dir);
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_EQ(nlohmann::json::parse(empty.out)["changes"].size(), 0u);
    // Only one run exists, so run 9 is missing. That is exit 1, the same code as no history, not
    // the usage code 2.
    const RunResult missing = RunCli({"changes", path, "--run", "9"}, dir);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no run 9"), std::string::npos) << missing.err;

    // The usage cases are: no document, an unknown format, a non-numeric --run, a --run without a
    // value, a second path, and a file that does not exist. An absent file counts as usage (2),
    // unlike missing history (1).
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"changes"},
                                               {"changes", path, "--format", "xml"},
                                               {"changes", path, "--run", "x"},
                                               {"changes", path, "--run"},
                                               {"changes", path, path},
                                               {"changes", (dir / "absent.vaz").string()}}) {
        // args.back() names the failing case in the message.
        EXPECT_EQ(RunCli(args, dir).exitCode, 2) << args.back();
    }
}

}  // namespace
}  // namespace kestrel
