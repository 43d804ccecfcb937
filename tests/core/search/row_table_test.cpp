/*
 * Tests how shown rows become text: the grid's cell labels, the TSV, CSV and JSON exports, and the
 * numbered duplicate-group lines. The fixture shows two records. One comes from the search
 * fixture. The other holds quotes, a tab, a trailing backslash, a CR LF line break and a damaged
 * final byte. A box list names insert box 2, so each format's escaping, its encoding and the
 * replacement of the damaged byte can all be checked.
 */
#include "core/search/row_table.h"

#include <gtest/gtest.h>

#include "core/list/cell_labels.h"
#include "core/search/condition_search.h"
#include "core/search/search_fixture.h"

namespace kestrel {
namespace {

using test::S;
using test::U;

class RowTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Row 0 is the none entry. SetIdEntry(2, 1) makes box ID 2, which record 0 holds in its
        // first slot, show row 1's name.
        boxes.SetRows({{InsertBoxList::kNoneName, ""}, {S("相互リンク集"), ""}});
        boxes.SetIdEntry(2, 1);
        test::AddRecord(store, test::SearchRecord(0));
        VadodedizDataSet odd;
        odd.EntryId = "08AB00004";
        odd.SiteName = S("\"引用\", 表") + "\t" + S("ソ") + "\\";
        odd.Note = S("一行目\r\n二行目") + "\x83";  // damaged: a lone lead byte at the end
        test::AddRecord(store, odd);
        DisplayPartners(store, order, std::nullopt);
    }

    // Splits the text at each end marker and requires the text to end with one, so a missing final
    // line end fails the test.
    std::vector<std::string> Lines(const std::string& text, const std::string& end) {
        std::vector<std::string> lines;
        std::size_t from = 0;
        for (std::size_t at; (at = text.find(end, from)) != std::string::npos;
             from = at + end.size())
            lines.push_back(text.substr(from, at - from));
        EXPECT_EQ(from, text.size()) << "text does not end with a line end";
        return lines;
    }

    VadodedizDataSource store;
    DisplayOrder order;
    InsertBoxList boxes;
};

TEST_F(RowTableTest, ShownTextsAreTheGridLabelsAndBoxNames) {
    const PartnerCellTexts reader(boxes);
    // Reads a cell the way the grid shows it; the box list argument is ignored, since the reader
    // already holds the boxes.
    auto GridShownText = [this, &reader](const DisplayOrder& o, int column, int row,
                                         const InsertBoxList&) {
        return std::string(reader.Text(store, o.IndexOfRow(store, row), column));
    };
    EXPECT_EQ(U(GridShownText(order, kColLinkState, 1, boxes)), "×");
    EXPECT_EQ(U(GridShownText(order, kColLinkKind, 1, boxes)), "ﾊﾞﾅｰ");
    EXPECT_EQ(U(GridShownText(order, kColTopSub, 1, boxes)), "ﾄｯﾌﾟ");
    EXPECT_EQ(GridShownText(order, kColCheckEnable, 1, boxes), "on");
    EXPECT_EQ(U(GridShownText(order, kColThankMail, 1, boxes)), "〆");
    EXPECT_EQ(U(GridShownText(order, kColWhichHail, 1, boxes)), "自分");
    EXPECT_EQ(U(GridShownText(order, kColInsertBox1, 1, boxes)), "相互リンク集");
    // An empty box slot, and a record with no link state, both show empty text.
    EXPECT_EQ(GridShownText(order, kColInsertBox2, 1, boxes), "");
    EXPECT_EQ(GridShownText(order, kColLinkState, 2, boxes), "");
    EXPECT_EQ(U(GridShownText(order, kColSiteName, 1, boxes)), "猫の森");
}

TEST_F(RowTableTest, TsvIsUtf8WithCaptionsAndEscapes) {
    const std::vector<std::string> lines =
        Lines(FormatShownRows(store, order, boxes, TableFormat::kTsv), "\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("サイト名\t登録ID\t検\t状態\t")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("\t備考"));
    EXPECT_TRUE(lines[1].starts_with(
        "猫の森\t08AB00003\ton\t×\tﾄｯﾌﾟ\tﾊﾞﾅｰ\t〆\t自分\t相互リンク集\t\t\t\tTaro\t"))
        << lines[1];
    // Row 2: the tab, the backslash (but not the second byte of ソ) and the line break escaped.
    EXPECT_TRUE(lines[2].starts_with("\"引用\", 表\\tソ\\\\\t08AB00004\t")) << lines[2];
    // In the UTF-8 output the damaged lead byte at the end becomes "?".
    EXPECT_TRUE(lines[2].ends_with("\t一行目\\r\\n二行目?")) << lines[2];
}

TEST_F(RowTableTest, CsvIsShiftJisWithQuotingAndCrLf) {
    // CSV stays in Shift_JIS, so the expectations go through S(). A cell holding quotes or a line
    // break is wrapped in double quotes with inner quotes doubled, while the tab and the backslash
    // pass unescaped.
    const std::string csv = FormatShownRows(store, order, boxes, TableFormat::kCsv);
    const std::vector<std::string> lines = Lines(csv, "\r\n");
    // The note's line break is inside a quoted cell: three records, four CR LF.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].starts_with(S("サイト名,登録ID,検,状態,"))) << U(lines[0]);
    EXPECT_TRUE(lines[1].starts_with(S("猫の森,08AB00003,on,×,"))) << U(lines[1]);
    EXPECT_TRUE(
        lines[2].starts_with("\"" + S("\"\"引用\"\", 表") + "\t" + S("ソ") + "\\\",08AB00004,"))
        << U(lines[2]);
    EXPECT_TRUE(lines[2].ends_with(",\"" + S("一行目")));
    // The note's second line closes the quoted cell, with the damaged byte again shown as "?".
    EXPECT_EQ(lines[3], S("二行目") + "?\"");
}

TEST_F(RowTableTest, JsonIsAnArrayOfObjectsKeyedByFieldName) {
    const std::string json = FormatShownRows(store, order, boxes, TableFormat::kJson);
    // JSON is UTF-8 with keys named after the record fields, and escapes quotes, tabs, backslashes
    // and CR LF.
    EXPECT_TRUE(
        json.starts_with("[\n{\"SiteName\":\"猫の森\",\"EntryId\":\"08AB00003\","
                         "\"CheckEnable\":\"on\",\"LinkState\":\"×\","))
        << json;
    EXPECT_NE(json.find("\"InsertBox1\":\"相互リンク集\",\"InsertBox2\":\"\","), std::string::npos);
    EXPECT_NE(json.find("},\n{\"SiteName\":\"\\\"引用\\\", 表\\tソ\\\\\","), std::string::npos)
        << json;
    EXPECT_TRUE(json.ends_with("\"Note\":\"一行目\\r\\n二行目?\"}\n]\n")) << json;

    ClearGridView(order);
    // An empty view gives an empty array in JSON, while CSV still writes the caption line.
    EXPECT_EQ(FormatShownRows(store, order, boxes, TableFormat::kJson), "[]\n");
    EXPECT_EQ(Lines(FormatShownRows(store, order, boxes, TableFormat::kCsv), "\r\n").size(), 1u);
}

TEST_F(RowTableTest, DuplicateLinesNumberTheGroups) {
    EXPECT_EQ(FormatDuplicateLines(store, {}), "");
    // Each line holds the group number counting from 1, then the entry ID, URL and name. A record
    // may appear in more than one group. Record 1's empty URL leaves an empty field, and its name
    // uses the TSV escapes.
    EXPECT_EQ(FormatDuplicateLines(store, {{0}, {1, 0}}),
              "1\t08AB00003\thttp://neko.example.jp/%7Etaro/\t猫の森\n"
              "2\t08AB00004\t\t\"引用\", 表\\tソ\\\\\n"
              "2\t08AB00003\thttp://neko.example.jp/%7Etaro/\t猫の森\n");
}

}  // namespace
}  // namespace kestrel
