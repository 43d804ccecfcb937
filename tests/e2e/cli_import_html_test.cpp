// kestrel-cli import-html: block list, arrangement and import of link pages.
#include <gtest/gtest.h>

#include <iconv.h>

#include "core/document/vadodediz_document.h"
#include "core/support/sjis_literal.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

using test::DocumentHolders;
using test::S;
using test::WriteBytes;

// Two link tables, a link into the user's own site and a relative link.
const std::string kPage =
    "<html><head><title>リンク集</title></head><body>\n"
    "<table><tr><td><a href=\"http://me.jp/\">自分</a><a href=\"p2.html\">次</a></td></tr>\n"
    "<tr><td><a href=\"http://dog.jp/d/index.html\">犬の丘</a></td><td>わんわん</td></tr>\n"
    "<tr><td><a href=\"https://cat.jp/\"><img "
    "src=\"http://cat.jp/b.gif\"></a></td><td>猫の森</td></tr>\n"
    "</table>\n<p>間</p>\n"
    "<table><tr><td><a href=\"http://bird.jp/\">鳥</a></td></tr></table>\n"
    "</body></html>\n";

class CliImportHtmlTest : public ::testing::Test {
protected:
    CliImportHtmlTest() : dir("cli_import_html") {
        DocumentHolders d;
        d.Site.SiteUrl = "http://me.jp/";
        VadodedizDataSet known;
        known.SiteUrl = "http://dog.jp/d/";
        known.TopSub = 1;
        d.Add(known);
        MemoryCredentialStore credentials;
        EXPECT_EQ(WriteVadodedizDocument(List(), d.Parts(), &credentials), DocumentResult::kOk);
        WriteBytes(dir / "utf8.html", "<meta charset=\"UTF-8\">" + kPage);
        WriteBytes(dir / "sjis.html", "<meta charset=\"Shift_JIS\">" + S(kPage));
        WriteBytes(dir / "euc.htm", EucPage());
    }

    // kPage in EUC-JP (glibc iconv).
    static std::string EucPage() {
        std::string in = kPage;
        // This page's characters take no more bytes in EUC-JP than in UTF-8, so twice the input
        // size leaves room to spare.
        std::string out(in.size() * 2, '\0');
        iconv_t cd = ::iconv_open("EUC-JP", "UTF-8");
        char* src = in.data();
        char* dst = out.data();
        std::size_t srcLeft = in.size();
        std::size_t dstLeft = out.size();
        // iconv returns (size_t)-1 on failure. On success, dstLeft counts the bytes of out that
        // were not filled.
        EXPECT_NE(::iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<std::size_t>(-1));
        ::iconv_close(cd);
        // Cuts off the unfilled tail. For example, a 1000-byte buffer with dstLeft 400 keeps 600
        // bytes.
        out.resize(out.size() - dstLeft);
        return "<meta charset=\"EUC-JP\">" + out;
    }

    std::filesystem::path List() const { return dir / "links.vaz"; }
    RunResult Run(const std::string& page, const std::vector<std::string>& args) {
        // The page is named relative to the scratch folder. A name that does not exist there is
        // still passed to the command.
        std::vector<std::string> all = {"import-html", List().string(), (dir / page).string()};
        all.insert(all.end(), args.begin(), args.end());
        return RunCli(all, dir);
    }

    ScratchDir dir;
};

// Every charset must give the same two blocks, each listed with its first partner link and that
// link's text. The own-site link and the relative link are not listed.
TEST_F(CliImportHtmlTest, ListsTheBlocksInEveryCharset) {
    const std::string expected =
        "1\thttp://dog.jp/d/index.html\t犬の丘\n"
        "2\thttp://bird.jp/\t鳥\n";
    for (const char* page : {"utf8.html", "sjis.html", "euc.htm"}) {
        const RunResult r = Run(page, {"--list-blocks"});
        EXPECT_EQ(r.exitCode, 0) << page << r.err;
        EXPECT_EQ(r.out, expected) << page;
    }
    // With --no-separate, only one block is listed.
    EXPECT_EQ(Run("utf8.html", {"--list-blocks", "--no-separate"}).out,
              "1\thttp://dog.jp/d/index.html\t犬の丘\n");
    // Naming the charset gives the same list as detecting it.
    EXPECT_EQ(Run("euc.htm", {"--list-blocks", "--charset", "euc-jp"}).out, expected);
}

// Pads the cells to 16 and joins them with tabs. So Line({"a"}) is "a", fifteen tabs and a
// newline, and Line({}) is fifteen tabs and a newline.
std::string Line(std::vector<std::string> cells) {
    cells.resize(16);
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
    return line + "\n";
}

TEST_F(CliImportHtmlTest, ArrangesABlockForEachCuttingTag) {
    // The block starts after the relative link's href value.
    EXPECT_EQ(Run("utf8.html", {"--arrange"}).out,
              Line({"次"}) + Line({"http://dog.jp/d/index.html", "犬の丘", "わんわん"}) +
                  Line({"https://cat.jp/", "http://cat.jp/b.gif", "", "猫の森"}));
    // Cutting at tr gives the same lines as the default.
    EXPECT_EQ(Run("sjis.html", {"--arrange", "--cut", "tr"}).out,
              Line({"次"}) + Line({"http://dog.jp/d/index.html", "犬の丘", "わんわん"}) +
                  Line({"https://cat.jp/", "http://cat.jp/b.gif", "", "猫の森"}));
    // Block 2 is the bird table. Cutting at td still leaves its link and text on one line.
    EXPECT_EQ(Run("euc.htm", {"--arrange", "--cut", "td", "--block", "2"}).out,
              Line({"http://bird.jp/", "鳥"}));
    // Cutting at table with --no-separate gives one line for the first table and one for the
    // paragraph between. It then gives a line for the bird table and an empty line last.
    EXPECT_EQ(Run("utf8.html", {"--arrange", "--cut", "table", "--no-separate"}).out,
              Line({"次", "http://dog.jp/d/index.html", "犬の丘", "わんわん", "https://cat.jp/",
                    "http://cat.jp/b.gif", "", "猫の森"}) +
                  Line({"間"}) + Line({"http://bird.jp/", "鳥"}) + Line({}));
    // Cutting at p gives only the first table's cells, all on one line.
    EXPECT_EQ(Run("utf8.html", {"--arrange", "--cut", "p"}).out,
              Line({"次", "http://dog.jp/d/index.html", "犬の丘", "わんわん", "https://cat.jp/",
                    "http://cat.jp/b.gif", "", "猫の森"}));
}

TEST_F(CliImportHtmlTest, ImportCompletesAKnownPartnerAndAddsANewOne) {
    // Columns A, B and D of each arranged line are mapped to the top URL, the site name and the
    // note. Column C is not used.
    const RunResult r = Run("utf8.html", {"--columns", "A=トップURL,B=サイト名,D=備考", "--top-sub",
                                          "0", "--thank-mail", "off"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The row "次" has no URL: a new partner as the window would add it.
    EXPECT_EQ(r.out, "new partners: 2\ncompleted partners: 1\n");
    DocumentHolders d;
    MemoryCredentialStore credentials;
    ASSERT_EQ(ReadVadodedizDocument(List(), d.Parts(), &credentials), DocumentResult::kOk);
    const auto records = d.Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].SiteName, S("犬の丘"));
    // The dog row completes the known partner, which stays at index 0. The row without a URL is at
    // index 1 and the cat row at index 2.
    EXPECT_EQ(records[0].TopSub, 2);
    EXPECT_EQ(records[2].SiteUrl, "https://cat.jp/");
    // Column B of the cat row is the image URL, so that becomes its site name.
    EXPECT_EQ(records[2].SiteName, "http://cat.jp/b.gif");
    EXPECT_EQ(records[2].Note, S("猫の森"));
    // --thank-mail off is saved as 0.
    EXPECT_EQ(records[2].ThankMail, 0);
}

TEST_F(CliImportHtmlTest, Refusals) {
    WriteBytes(dir / "notes.txt", kPage);
    WriteBytes(dir / "latin.html", "<meta charset=\"iso-8859-1\"><body>\xe9</body>");
    WriteBytes(dir / "plain.html", "<body>no tables</body>");
    struct Case {
        const char* page;
        std::vector<std::string> args;
        int exit;
        std::string err;
    };
    // none.html does not exist, and automatic charset detection is expected to fail for
    // latin.html. The last case needs only exit 2, since any error text contains the empty string.
    const Case cases[] = {
        {"notes.txt", {"--list-blocks"}, 1, "取り込めるのはHTMLファイルだけです！"},
        {"none.html", {"--list-blocks"}, 1, "ファイルを開けませんでした！"},
        {"latin.html",
         {"--list-blocks"},
         1,
         "文字セットの自動判別ができません！手動選択でやり直してください！"},
        {"utf8.html", {"--block", "3", "--arrange"}, 1, "the page has 2 blocks"},
        {"utf8.html",
         {"--columns", "A=備考,B=サイト名,C=サイト名"},
         1,
         "項目名の選択が重複しています！"},
        {"utf8.html", {"--columns", ""}, 1, "項目名を選択してください！"},
        {"utf8.html", {"--columns", "Q=備考"}, 2, "no column 'Q'"},
        {"utf8.html", {"--arrange", "--cut", "div"}, 2, "--cut takes"},
        {"utf8.html", {"--arrange", "--list-blocks"}, 2, "choose one of"},
        {"utf8.html", {}, 2, ""},
    };
    const std::string before = test::ReadBytes(List());
    for (const Case& c : cases) {
        const RunResult r = Run(c.page, c.args);
        const std::string args = testing::PrintToString(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.page << " " << args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << args;
    }
    // No block: no output and success.
    const RunResult none = Run("plain.html", {"--list-blocks"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "");
    // The document must be unchanged after all the refusals.
    EXPECT_EQ(test::ReadBytes(List()), before);
}

}  // namespace
}  // namespace kestrel
