/*
 * Checks that GenerateExportCode builds text from a style's header, one link-code copy per
 * displayed partner, and its footer. Lone CR or LF breaks in the style become CRLF, and a CRLF is
 * appended after each of those parts. The fixture holds a store, a display order and insert boxes;
 * Code picks a style by index from an ExportStyleList with no custom styles, so indices 0–3 are
 * the fixed styles. Separate tests cover the line-break helpers, the preview page text and
 * WriteFileAtomically.
 */
#include "core/export/export_code.h"

#include <gtest/gtest.h>

#include "core/list/display_order.h"
#include "core/settings/insert_box_list.h"
#include "core/support/document_holders.h"
#include "core/support/sjis_literal.h"
#include "core/util/atomic_file.h"

namespace kestrel {
namespace {
using test::S;
using test::U;

// Three partners shown in the main list in entry-ID order; the second has no
// banner.
class ExportCodeTest : public ::testing::Test {
protected:
    // Records go in as 003, 001, 002, so expecting dog, bird, cat in the output proves that export
    // follows m_order, not store order.
    void SetUp() override {
        Add("26A003", "猫の部屋", "http://cat.example/", "http://cat.example/88x31.gif", "猫です");
        Add("26A001", "犬小屋", "http://dog.example/", "http://", "わん");
        // The empty summary yields an empty font element in the styles that show summaries.
        Add("26A002", "Bird", "http://bird.example/", "http://bird.example/b.png", "");
        DisplayPartners(m_doc.Store, m_order, std::nullopt);
    }
    // Name and summary pass through S, while ID and URLs are stored as given.
    void Add(std::string id, std::string_view name, std::string url, std::string banner,
             std::string_view summary) {
        VadodedizDataSet r;
        r.EntryId = std::move(id);
        r.SiteName = S(name);
        r.SiteUrl = std::move(url);
        r.BannerUrl = std::move(banner);
        r.Summary = S(summary);
        m_doc.Add(r);
    }
    // The custom vector stays empty, so style must be 0–3; the generated code passes through U
    // before it is compared with the literal expectation.
    std::string Code(int style, ExportRange range = ExportRange::kWhole) {
        std::vector<CustomStyle> custom;
        const ExportStyleList list(custom);
        return U(GenerateExportCode(m_doc.Store, m_order, m_boxes, range, list.At(style)));
    }

    test::DocumentHolders m_doc;
    DisplayOrder m_order;
    InsertBoxList m_boxes;
};

TEST_F(ExportCodeTest, StandardText) {
    // Style 0 has an empty header and footer, yet the output starts and ends with CRLF. Each link
    // line ends "\r\n\r\n" because the link code's own CRLF is followed by the appended one.
    EXPECT_EQ(Code(0),
              "\r\n"
              "<a href=\"http://dog.example/\" target=\"_blank\">犬小屋</a>\r\n\r\n"
              "<a href=\"http://bird.example/\" target=\"_blank\">Bird</a>\r\n\r\n"
              "<a href=\"http://cat.example/\" target=\"_blank\">猫の部屋</a>\r\n\r\n"
              "\r\n");
}

TEST_F(ExportCodeTest, StandardTextLinkCollection) {
    EXPECT_EQ(Code(1),
              "<table border=\"1\">\r\n\t<col width=\"200\" align=\"center\">\r\n\t<col "
              "width=\"400\">\r\n"
              "\t<tr>\r\n\t\t<td><a href=\"http://dog.example/\" "
              "target=\"_blank\"><b>犬小屋</b></a></td>\r\n"
              "\t\t<td><font size=\"-1\" color=\"black\">わん</font></td></tr>\r\n"
              "\t<tr>\r\n\t\t<td><a href=\"http://bird.example/\" "
              "target=\"_blank\"><b>Bird</b></a></td>\r\n"
              "\t\t<td><font size=\"-1\" color=\"black\"></font></td></tr>\r\n"
              "\t<tr>\r\n\t\t<td><a href=\"http://cat.example/\" "
              "target=\"_blank\"><b>猫の部屋</b></a></td>\r\n"
              "\t\t<td><font size=\"-1\" color=\"black\">猫です</font></td></tr>\r\n"
              "</table>\r\n");
}

// Only dog, whose banner is bare, shows its name; bird and cat get an 88x31 img with border 0.
TEST_F(ExportCodeTest, StandardBannerLinkCollection) {
    const std::string head =
        "<table border=\"1\">\r\n\t<col width=\"150\" align=\"center\">\r\n\t<col "
        "width=\"450\">\r\n";
    EXPECT_EQ(Code(2),
              head +
                  "\t<tr>\r\n\t\t<td><font size=\"-1\" color=\"black\"><a "
                  "href=\"http://dog.example/\" target=\"_blank\">犬小屋</a></font></td>\r\n"
                  "\t\t<td><font size=\"-1\" color=\"black\">わん</font></td></tr>\r\n"
                  "\t<tr>\r\n\t\t<td><font size=\"-1\" color=\"black\"><a "
                  "href=\"http://bird.example/\" target=\"_blank\"><img "
                  "src=\"http://bird.example/b.png\" width=\"88\" height=\"31\" "
                  "border=\"0\"></a></font></td>\r\n"
                  "\t\t<td><font size=\"-1\" color=\"black\"></font></td></tr>\r\n"
                  "\t<tr>\r\n\t\t<td><font size=\"-1\" color=\"black\"><a "
                  "href=\"http://cat.example/\" target=\"_blank\"><img "
                  "src=\"http://cat.example/88x31.gif\" width=\"88\" height=\"31\" "
                  "border=\"0\"></a></font></td>\r\n"
                  "\t\t<td><font size=\"-1\" color=\"black\">猫です</font></td></tr>\r\n"
                  "</table>\r\n");
}

TEST_F(ExportCodeTest, StandardTextAndBannerLinkCollectionForTheSelectedRow) {
    // Selection rows count from 1 and include both ends: row 1 is the first displayed partner,
    // dog.
    m_order.Selection.StartRow = m_order.Selection.EndRow = 1;
    EXPECT_EQ(Code(3, ExportRange::kSelected),
              "<table border=\"1\">\r\n\t<col width=\"150\" align=\"center\">\r\n\t<col "
              "width=\"450\">\r\n"
              "\t<tr>\r\n\t\t<td><font size=\"-1\" color=\"black\"><a "
              "href=\"http://dog.example/\" target=\"_blank\">犬小屋</a></font></td>\r\n"
              "\t\t<td><font color=\"green\"><b>犬小屋</b><br><font size=\"-1\" "
              "color=\"black\">わん</font></td></tr>\r\n"
              "</table>\r\n");
}

// Rows 2 through 3 select bird and cat. After m_order.Reset, both ranges produce only the header
// and footer lines.
TEST_F(ExportCodeTest, SelectedRangeAndEmptyList) {
    m_order.Selection.StartRow = 2;
    m_order.Selection.EndRow = 3;
    EXPECT_EQ(Code(0, ExportRange::kSelected),
              "\r\n"
              "<a href=\"http://bird.example/\" target=\"_blank\">Bird</a>\r\n\r\n"
              "<a href=\"http://cat.example/\" target=\"_blank\">猫の部屋</a>\r\n\r\n"
              "\r\n");

    m_order.Reset();
    for (const ExportRange range : {ExportRange::kWhole, ExportRange::kSelected})
        EXPECT_EQ(Code(1, range),
                  "<table border=\"1\">\r\n\t<col width=\"200\" align=\"center\">\r\n\t<col "
                  "width=\"400\">\r\n</table>\r\n");
}

TEST_F(ExportCodeTest, LoneBreaksInTheStyleBecomeCrLf) {
    // The fields are name, header, link code and footer. The backslash before ##S stays literal
    // and does not stop the placeholder from being filled.
    const ExportStyle style{"", "head\n", "\\##S\r", "foot\r\n"};
    m_order.Selection.StartRow = m_order.Selection.EndRow = 2;
    EXPECT_EQ(GenerateExportCode(m_doc.Store, m_order, m_boxes, ExportRange::kSelected, style),
              "head\r\n\r\n\\Bird\r\n\r\nfoot\r\n\r\n");
}

TEST(ExportText, LineBreaksLinesFileAndPreview) {
    // A lone CR, a lone LF and CRLF each become CRLF; "\n\r" is two breaks, an LF then a lone CR,
    // so it yields two CRLFs.
    EXPECT_EQ(NormalizeLineBreaks("a\rb\nc\r\nd\n\r"), "a\r\nb\r\nc\r\nd\r\n\r\n");
    // Splitting accepts all three break forms. A trailing break adds no empty last line
    // ("a\r\n\r\n" gives "a" and ""), and empty input gives no lines at all.
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string_view>{"a", ""}));
    EXPECT_TRUE(SplitLines("").empty());
    // The text is normalized and ends with exactly one CRLF: "a\nb\r\n\rc" becomes
    // "a\r\nb\r\n\r\nc\r\n".
    EXPECT_EQ(ExportFileText("a\nb\r\n\rc"), "a\r\nb\r\n\r\nc\r\n");

    EXPECT_EQ(U(std::string(kPreviewHead)),
              "<html>\r\n<head>\r\n<title>リンク集</title>\r\n</head>\r\n<body>\r\n");
    // The body text sits between a blank line after the head and a blank line before the closing
    // tags, and one more CRLF follows the closing tags; the skeleton is the same page with no body
    // text.
    EXPECT_EQ(U(PreviewPageText("<p>x</p>\n")),
              "<html>\r\n<head>\r\n<title>リンク集</title>\r\n</head>\r\n<body>\r\n\r\n"
              "<p>x</p>\r\n\r\n</body>\r\n</html>\r\n\r\n");
    EXPECT_EQ(U(PreviewSkeletonText()),
              "<html>\r\n<head>\r\n<title>リンク集</title>\r\n</head>\r\n<body>\r\n\r\n"
              "</body>\r\n</html>\r\n\r\n");
}

// Longer old contents must leave no tail behind, and a folder holding only the target file shows
// that no temporary file remains.
TEST(WriteFileAtomically, ReplacesTheFileAndLeavesNothingBehind) {
    test::ScratchDir dir("export_write");
    const auto path = dir / "links.txt";
    test::WriteBytes(path, "old contents that are longer");
    const FileWriteOutcome outcome = WriteFileAtomically(path, ExportFileText("a\nb"));
    ASSERT_TRUE(outcome.Ok) << outcome.Reason;
    EXPECT_EQ(test::ReadBytes(path), "a\r\nb\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(WriteFileAtomically, AFailedWriteIsReportedAndKeepsTheOldFile) {
    test::ScratchDir dir("export_fail");
    // A missing folder: nothing can be created there.
    FileWriteOutcome outcome = WriteFileAtomically(dir / "missing/links.txt", "x");
    // Reason carries the system error text, and File names the path that failed.
    EXPECT_FALSE(outcome.Ok);
    EXPECT_EQ(outcome.Reason, "No such file or directory");
    EXPECT_NE(outcome.File.string().find("missing"), std::string::npos);

    // The name is taken by a folder: the rename fails and the temporary
    // file is removed again.
    std::filesystem::create_directory(dir / "taken");
    test::WriteBytes(dir / "taken" / "inside", "kept");
    outcome = WriteFileAtomically(dir / "taken", "x");
    EXPECT_FALSE(outcome.Ok);
    EXPECT_EQ(test::ReadBytes(dir / "taken" / "inside"), "kept");
    // Only the "taken" folder remains in the scratch directory, with its contents intact.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
}  // namespace kestrel
