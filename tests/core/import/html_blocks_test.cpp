// Block finding and link arrangement of the HTML link import, on small pages.
#include <gtest/gtest.h>

#include "core/html/html_lexer.h"
#include "core/import/html_blocks.h"
#include "core/import/html_link_import.h"
#include "core/support/document_holders.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;
using Cells = std::vector<std::string>;

// The user's own site: links under this prefix count as own links, not partner links, when blocks
// are found.
constexpr const char* kSite = "http://me.example.jp/";

// Holds the lexer's lists. View builds a token view over them, so the view is only used while this
// object is alive.
struct Analysed {
    HtmlLexerLists lists;
    HtmlTokenView View() const { return {lists.tokens, lists.urls, lists.texts}; }
};

// Lists are attached to the lexer before the source is set and analysed. The result lives on the
// heap, so its lists keep one address after the function returns.
std::unique_ptr<Analysed> Analyse(std::string_view page) {
    auto a = std::make_unique<Analysed>();
    HtmlLexerH lexer;
    lexer.SetLists(a->lists);
    EXPECT_TRUE(lexer.SetSource(page));
    EXPECT_TRUE(lexer.Analyze(false));
    return a;
}

// With separate true, each link table becomes its own block; with false, the page yields one
// block. Any result other than kOk fails the test.
std::vector<HtmlBlock> Blocks(std::string_view page, bool separate = true) {
    const auto a = Analyse(page);
    std::vector<HtmlBlock> blocks;
    EXPECT_EQ(FindHtmlBlocks(a->View(), kSite, separate, blocks), HtmlBlockSearch::kOk);
    return blocks;
}

// The non-empty prefix of every row (trailing empty cells dropped).
std::vector<Cells> Arranged(std::string_view page, HtmlCutTag cut, bool separate = true,
                            int block = 0) {
    // The page is analysed afresh and the block search result is not checked. A block index past
    // the end returns no rows, so a request for a missing block shows up as an empty result.
    const auto a = Analyse(page);
    std::vector<HtmlBlock> blocks;
    FindHtmlBlocks(a->View(), kSite, separate, blocks);
    if (static_cast<std::size_t>(block) >= blocks.size()) return {};
    AlignmentGrid grid;
    // Arrangement starts at the chosen block's first token and cuts rows at the given tag.
    EXPECT_EQ(ArrangeHtmlLinks(a->View(), blocks[static_cast<std::size_t>(block)].firstToken, cut,
                               separate, grid),
              HtmlBlockSearch::kOk);
    std::vector<Cells> rows;
    for (const auto& row : grid.Rows()) {
        Cells cells(row.begin(), row.end());
        while (!cells.empty() && cells.back().empty()) cells.pop_back();
        rows.push_back(cells);
    }
    return rows;
}

// Three link tables after a heading, then one link in a paragraph after the last table; that link
// belongs to no block.
const std::string kThreeTables =
    "<html><body><h1>Links</h1>"
    "<table><tr><td><a href=\"http://a.jp/\">A site</a></td></tr></table>"
    "<table><tr><td><a href=\"https://b.jp/x/\"><img src=\"http://b.jp/b.gif\"></a></td>"
    "<td>B text</td></tr></table>"
    "<table><tr><td><a href=\"http://c.jp/\">C1</a><a "
    "href=\"http://c2.jp/\">C2</a></td></tr></table>"
    "<p><a href=\"http://after.jp/\">after the last table</a></p>"
    "</body></html>";

TEST(HtmlBlocksTest, ListsOneBlockPerLinkTable) {
    const auto blocks = Blocks(kThreeTables);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].url, "http://a.jp/");
    EXPECT_EQ(blocks[0].Label(), "A site");
    EXPECT_EQ(blocks[1].url, "https://b.jp/x/");
    // A link with only a banner uses the image src as its label.
    EXPECT_EQ(blocks[1].Label(), "http://b.jp/b.gif");
    EXPECT_EQ(blocks[2].url, "http://c.jp/");
    EXPECT_EQ(blocks[2].Label(), "C1");

    // Without separate blocks there is a single block, and it starts at the same token as the
    // first of the three.
    const auto one = Blocks(kThreeTables, false);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].firstToken, blocks[0].firstToken);
}

TEST(HtmlBlocksTest, PagesWithoutPartnerBlocks) {
    const char* pages[] = {
        // no table tag
        "<html><body><a href=\"http://a.jp/\">A</a></body></html>",
        // no body start tag
        "<table><tr><td><a href=\"http://a.jp/\">A</a></td></tr></table>",
        // relative links and links into the user's own site
        "<body><table><tr><td><a href=\"page2.html\">next</a>"
        "<a href=\"http://me.example.jp/links.html\">me</a>"
        "<a href=\"mailto:x@y.jp\">mail</a></td></tr></table></body>",
        // a partner link with neither text nor banner
        "<body><table><tr><td><a href=\"http://a.jp/\"></a></td></tr></table></body>",
        // links after the last table belong to no block
        "<body><table></table><a href=\"http://a.jp/\">A</a></body>",
    };
    // Each page is printed on failure, so the case that unexpectedly produced a block can be
    // identified.
    for (const char* page : pages) EXPECT_TRUE(Blocks(page).empty()) << page;
}

TEST(HtmlBlocksTest, OwnSiteLinkStartsANewBlockAfterIt) {
    const auto blocks = Blocks(
        "<body><table><tr><td>Intro text<a href=\"index.html\">home</a>"
        "<a href=\"http://p.jp/\">Partner</a></td></tr></table></body>");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].url, "http://p.jp/");
    // The block starts after the own link's href value: its text "home" comes first.
    AlignmentGrid grid;
    const auto a = Analyse(
        "<body><table><tr><td>Intro text<a href=\"index.html\">home</a>"
        "<a href=\"http://p.jp/\">Partner</a></td></tr></table></body>");
    std::vector<HtmlBlock> found;
    FindHtmlBlocks(a->View(), kSite, true, found);
    ArrangeHtmlLinks(a->View(), found[0].firstToken, HtmlCutTag::kA, true, grid);
    // Row 0 holds only the own link's text. Row 1 starts at the partner link: its URL, then its
    // text.
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(0, 0), "home");
    EXPECT_EQ(grid.Cell(1, 0), "http://p.jp/");
    EXPECT_EQ(grid.Cell(1, 1), "Partner");
}

// Cutting at A, each link starts a row. The first row is the URL, the banner src, an empty cell,
// then the text after the link with its spaces kept. The second row starts at the next link.
TEST(HtmlBlocksTest, CutAtATakesEachLinkWithTheTextAfterIt) {
    const std::string page =
        "<body><table><tr><td><a href=\"U1\"><img src=\"B1\"></a> Partner <a href=\"U2\">Q</a>"
        "</td></tr></table></body>";
    // Relative hrefs start no block: give the page a partner link first.
    const std::string real =
        "<body><table><tr><td><a href=\"http://u1/\"><img src=\"B1\"></a> Partner "
        "<a href=\"http://u2/\">Q</a></td></tr></table></body>";
    EXPECT_EQ(Arranged(real, HtmlCutTag::kA),
              (std::vector<Cells>{{"http://u1/", "B1", "", " Partner "}, {"http://u2/", "Q"}}));
    // The same layout with relative hrefs gives no block, which is why the arrangement above uses
    // absolute URLs.
    EXPECT_TRUE(Blocks(page).empty());
}

// A two-row link table, a paragraph, then a second one-link table. Each case shows where rows are
// cut for one tag.
TEST(HtmlBlocksTest, EachCuttingTagWithAndWithoutSeparateBlocks) {
    const std::string page =
        "<body><table>"
        "<tr><td><a href=\"http://a/\">A</a></td><td>a1</td></tr>"
        "<tr><td><a href=\"http://b/\">B</a></td><td>b1</td></tr></table>"
        "<p>mid</p>"
        "<table><tr><td><a href=\"http://c/\">C</a></td></tr></table></body>";
    using R = std::vector<Cells>;
    EXPECT_EQ(Arranged(page, HtmlCutTag::kA),
              (R{{"http://a/", "A", "a1"}, {"http://b/", "B", "b1"}}));
    // Each table row holds exactly one link, so cutting at TR gives the same rows as cutting at A.
    EXPECT_EQ(Arranged(page, HtmlCutTag::kTr),
              (R{{"http://a/", "A", "a1"}, {"http://b/", "B", "b1"}}));
    // Cutting at TD makes every cell a row, so each link's URL and text are split from the plain
    // cell beside them.
    EXPECT_EQ(Arranged(page, HtmlCutTag::kTd),
              (R{{"http://a/", "A"}, {"a1"}, {"http://b/", "B"}, {"b1"}}));
    // With separate blocks the arrangement ends with the first table. No P start falls inside it,
    // so everything lands in one row and "mid" never appears.
    EXPECT_EQ(Arranged(page, HtmlCutTag::kP),
              (R{{"http://a/", "A", "a1", "http://b/", "B", "b1"}}));
    EXPECT_EQ(Arranged(page, HtmlCutTag::kTable),
              (R{{"http://a/", "A", "a1", "http://b/", "B", "b1"}}));
    // Block 1 is the second table, and it arranges on its own.
    EXPECT_EQ(Arranged(page, HtmlCutTag::kP, true, 1), (R{{"http://c/", "C"}}));
    // Without separate blocks the arrangement runs to the end of the page; the
    // last table end tag begins one more (empty) row.
    EXPECT_EQ(
        Arranged(page, HtmlCutTag::kTable, false),
        (R{{"http://a/", "A", "a1", "http://b/", "B", "b1"}, {"mid"}, {"http://c/", "C"}, {}}));
    // Without separate blocks, the P start tag begins a second row, and the later table's link
    // runs into that same row.
    EXPECT_EQ(Arranged(page, HtmlCutTag::kP, false),
              (R{{"http://a/", "A", "a1", "http://b/", "B", "b1"}, {"mid", "http://c/", "C"}}));
}

// 20 bold values plus the URL and link text make 22 cells, of which 16 are kept: URL, "A", then v0
// to v13, so the last kept cell is "v13".
TEST(HtmlBlocksTest, RowsKeepSixteenValuesAndAThousandRows) {
    std::string page = "<body><table><tr><td><a href=\"http://a/\">A</a>";
    for (int i = 0; i < 20; ++i) page += "<b>v" + std::to_string(i) + "</b>";
    page += "</td></tr>";
    // The first row plus 1005 more would give 1006 rows. Rows 1 to 998 hold r0 to r997, and row
    // 999 collects r998 through r1004, so later cuts start no new row once the thousandth is
    // reached.
    for (int i = 0; i < 1005; ++i) page += "<tr><td>r" + std::to_string(i) + "</td></tr>";
    page += "</table></body>";
    const auto rows = Arranged(page, HtmlCutTag::kTr);
    ASSERT_EQ(rows.size(), 1000u);
    ASSERT_EQ(rows[0].size(), 16u);
    EXPECT_EQ(rows[0][15], "v13");
    EXPECT_EQ(rows[999], (Cells{"r998", "r999", "r1000", "r1001", "r1002", "r1003", "r1004"}));
}

// The tokens are built by hand: the href value points at entry 5 while the URL list is empty. Both
// the block search and the arrangement report kInconsistent, and the grid gets no rows.
TEST(HtmlBlocksTest, InconsistentTokensAreReported) {
    HtmlLexerLists lists;
    lists.tokens = {{kTokenStartTag, kElemBody},
                    {kTokenStartTag, kElemA},
                    {kTokenAttrName, kAttrHref},
                    {kTokenAttrValue, 5}};
    std::vector<HtmlBlock> blocks;
    EXPECT_EQ(FindHtmlBlocks({lists.tokens, lists.urls, lists.texts}, kSite, true, blocks),
              HtmlBlockSearch::kInconsistent);
    AlignmentGrid grid;
    EXPECT_EQ(
        ArrangeHtmlLinks({lists.tokens, lists.urls, lists.texts}, 0, HtmlCutTag::kA, true, grid),
        HtmlBlockSearch::kInconsistent);
    EXPECT_EQ(grid.RowCount(), 0);
}

// Each source row fills Row positions from 0 upward; the rest of the row stays default.
AlignmentGrid GridOf(std::vector<std::vector<std::string>> rows) {
    AlignmentGrid grid;
    for (const auto& cells : rows) {
        AlignmentGrid::Row row;
        for (std::size_t i = 0; i < cells.size(); ++i) row[i] = cells[i];
        grid.AppendRow(row);
    }
    return grid;
}

// Copies one grid row and drops its trailing empty cells, matching the form Arranged returns.
Cells RowCells(const AlignmentGrid& grid, int row) {
    Cells cells(grid.RowAt(row).begin(), grid.RowAt(row).end());
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    return cells;
}

// Deleting column 1 shifts later cells left in every row, so "d","e" becomes "d" and "f" stays.
TEST(AlignmentGridTest, CellOperations) {
    AlignmentGrid g = GridOf({{"a", "b", "c"}, {"d", "e"}, {"f"}});
    EXPECT_TRUE(g.DeleteColumn(1));
    EXPECT_EQ(RowCells(g, 0), (Cells{"a", "c"}));
    EXPECT_EQ(RowCells(g, 1), (Cells{"d"}));
    // Inserting at (0,0) shifts the row right and leaves an empty first cell.
    EXPECT_TRUE(g.InsertCell(0, 0));
    EXPECT_EQ(RowCells(g, 0), (Cells{"", "a", "c"}));
    EXPECT_TRUE(g.DeleteCell(0, 0));
    EXPECT_EQ(RowCells(g, 0), (Cells{"a", "c"}));
    // Combining joins a cell with its right neighbour and shifts the rest left: "a" + "c" gives
    // "ac".
    EXPECT_TRUE(g.CombineCell(0, 0));
    EXPECT_EQ(RowCells(g, 0), (Cells{"ac"}));
    EXPECT_TRUE(g.DeleteRow(1));
    ASSERT_EQ(g.RowCount(), 2);
    EXPECT_EQ(RowCells(g, 1), (Cells{"f"}));
    // Nothing outside the data cells.
    EXPECT_FALSE(g.DeleteRow(2));
    EXPECT_FALSE(g.InsertCell(0, 16));
    EXPECT_FALSE(g.DeleteCell(-1, 0));
    EXPECT_FALSE(g.DeleteColumn(16));

    AlignmentGrid full = GridOf(
        {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}});
    // The last column has no right neighbour to join, so combining there fails.
    EXPECT_FALSE(full.CombineCell(0, 15));  // column P
    // Inserting at 14 moves "14" to column 15 and pushes the old last cell out of the row.
    EXPECT_TRUE(full.InsertCell(0, 14));
    EXPECT_EQ(full.Cell(0, 15), "14");  // "15" is lost
    EXPECT_EQ(full.Cell(0, 14), "");

    // The combined text is cut to 255 bytes: 200 'x' plus only 55 of the 99 'y', so the trailing
    // multibyte character is lost too. The right cell is emptied.
    AlignmentGrid longCells = GridOf({{std::string(200, 'x'), std::string(99, 'y') + S("猫")}});
    EXPECT_TRUE(longCells.CombineCell(0, 0));
    EXPECT_EQ(longCells.Cell(0, 0), std::string(200, 'x') + std::string(55, 'y'));
    EXPECT_EQ(longCells.Cell(0, 1), "");
}

// Paste fails before any copy. A paste to a missing cell fails and keeps the copied text. A
// successful paste consumes it, so a second paste fails and leaves the cell alone.
TEST(AlignmentGridTest, ClipboardPastesOnce) {
    AlignmentGrid g = GridOf({{"a", "b"}});
    CellClipboard clip;
    EXPECT_FALSE(clip.Paste(g, 0, 1));
    clip.Copy(g, 0, 0);
    EXPECT_FALSE(clip.Paste(g, 3, 0));  // no such cell: the text stays
    EXPECT_TRUE(clip.Paste(g, 0, 1));
    EXPECT_EQ(g.Cell(0, 1), "a");
    g.SetCell(0, 1, "z");
    EXPECT_FALSE(clip.Paste(g, 0, 1));
    EXPECT_EQ(g.Cell(0, 1), "z");
}

// The whole import page by page: load, charset, lexer, blocks, arrangement.
TEST(HtmlLinkImportTest, PagesInEveryCharset) {
    test::ScratchDir dir("html_link_import");
    // One table row: a partner link with text, and a second cell whose text must come out as
    // column 2 after arrangement.
    const std::string body =
        "<body><table><tr><td><a href=\"http://neko.jp/\">猫の森</a></td><td>ｶﾀｶﾅ説明</td></tr>"
        "</table></body></html>";
    struct Case {
        const char* name;
        std::string bytes;
        int choice;
    };
    const std::string utf8 = "<html><head><meta charset=\"utf-8\"></head>" + body;
    std::string euc =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=EUC-JP\"></head>";
    // 猫の森 and ｶﾀｶﾅ説明 in EUC-JP.
    euc +=
        "<body><table><tr><td><a href=\"http://neko.jp/\">\xc7\xad\xa4\xce\xbf\xb9</a></td>"
        "<td>\x8e\xb6\x8e\xc0\x8e\xb6\x8e\xc5\xc0\xe2\xcc\xc0</td></tr></table></body></html>";
    const std::string sjis = "<html><head><meta charset=\"Shift_JIS\"></head>" + S(body);
    // Three pages are detected from their meta declaration, and the EUC-JP page is also read with
    // that charset chosen explicitly.
    const Case cases[] = {
        {"utf-8 detected", utf8, kHtmlCharsetAuto},
        {"euc-jp detected", euc, kHtmlCharsetAuto},
        {"shift_jis detected", sjis, kHtmlCharsetAuto},
        {"euc-jp chosen", euc, kHtmlCharsetEucJp},
    };
    // Each case overwrites the same file and uses a fresh import, so no state carries between
    // charsets.
    for (const Case& c : cases) {
        test::WriteBytes(dir / "links.html", c.bytes);
        HtmlLinkImport import;
        ASSERT_EQ(import.LoadFile(dir / "links.html"), HtmlLoadResult::kOk) << c.name;
        ASSERT_EQ(import.ListBlocks(c.choice, true, kSite), HtmlBlockListResult::kOk) << c.name;
        ASSERT_EQ(import.Blocks().size(), 1u) << c.name;
        EXPECT_EQ(import.Blocks()[0].Label(), S("猫の森")) << c.name;
        ASSERT_TRUE(import.Arrange(0, HtmlCutTag::kA, true));
        // Column 0 is the URL, column 1 the link text, and column 2 the second cell's text.
        EXPECT_EQ(import.Grid().Cell(0, 2), S("ｶﾀｶﾅ説明")) << c.name;
    }
}

// A .txt name is refused as kNotHtml, while a missing .htm file is kUnreadable. Listing blocks
// before any page has loaded gives kNoPage. The upper-case .HTM name below is accepted.
TEST(HtmlLinkImportTest, Refusals) {
    test::ScratchDir dir("html_link_refusals");
    HtmlLinkImport import;
    EXPECT_EQ(import.LoadFile(dir / "links.txt"), HtmlLoadResult::kNotHtml);
    EXPECT_EQ(import.LoadFile(dir / "missing.htm"), HtmlLoadResult::kUnreadable);
    EXPECT_EQ(import.ListBlocks(kHtmlCharsetAuto, true, kSite), HtmlBlockListResult::kNoPage);
    // Neither declared nor valid UTF-8.
    test::WriteBytes(dir / "x.HTM", "<body>\x82\xa0\xff</body>");
    ASSERT_EQ(import.LoadFile(dir / "x.HTM"), HtmlLoadResult::kOk);
    // Automatic detection gives up on these bytes. Choosing Shift_JIS explicitly lets the pass go
    // ahead, and it finds no block.
    EXPECT_EQ(import.ListBlocks(kHtmlCharsetAuto, true, kSite), HtmlBlockListResult::kNoCharset);
    EXPECT_EQ(import.ListBlocks(kHtmlCharsetShiftJis, true, kSite), HtmlBlockListResult::kOk);
    EXPECT_TRUE(import.Blocks().empty());
}

TEST(HtmlLinkImportTest, PageTextIsJoinedWithCrLfAndCut) {
    // Every line, the last included, ends in CR LF, and a lone CR or lone LF each count as a
    // break.
    EXPECT_EQ(HtmlImportPageText("a\nb\rc"), "a\r\nb\r\nc\r\n");
    // Text longer than the limit is cut to exactly kHtmlImportMaxBytes.
    EXPECT_EQ(HtmlImportPageText(std::string(kHtmlImportMaxBytes + 10, 'x')).size(),
              kHtmlImportMaxBytes);
}

}  // namespace
}  // namespace kestrel
