/*
 * Checks ExportStyleList, which shows the four fixed styles at indices 0–3 followed by the
 * caller's CustomStyle vector. Register and Delete edit that vector in place, so the test reads
 * results straight from it. Register decides between creating and overwriting by name, refuses
 * fixed names and stops at 99 styles in all. Delete refuses fixed styles and out-of-range indices,
 * and CheckDelete gives the same answer without removing anything.
 */
#include "core/export/export_style_list.h"

#include <gtest/gtest.h>

#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {
using test::S;
using test::U;

// Builds a style with an empty name and tagged texts: "1" gives "h1", "l1", "f1".
ExportStyle Texts(std::string tag) {
    return {"", "h" + tag, "l" + tag, "f" + tag};
}

TEST(ExportStyleList, FixedStylesComeFirstByteForByte) {
    std::vector<CustomStyle> custom;
    const ExportStyleList list(custom);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(U(list.At(0).Name), "標準テキスト");
    EXPECT_EQ(U(list.At(1).Name), "標準テキスト・リンク集");
    EXPECT_EQ(U(list.At(2).Name), "標準バナー・リンク集");
    EXPECT_EQ(U(list.At(3).Name), "標準テキスト＆バナー・リンク集");
    EXPECT_EQ(list.At(0).Header, "");
    // Only this link code ends with CRLF; the fixed headers and footers carry no trailing break.
    EXPECT_EQ(list.At(0).LinkCode, "<a href=\"##U\" target=\"_blank\">##S</a>\r\n");
    EXPECT_EQ(list.At(0).Footer, "");
    EXPECT_EQ(list.At(1).Header,
              "<table border=\"1\">\r\n\t<col width=\"200\" align=\"center\">\r\n\t<col "
              "width=\"400\">");
    EXPECT_EQ(list.At(2).Header,
              "<table border=\"1\">\r\n\t<col width=\"150\" align=\"center\">\r\n\t<col "
              "width=\"450\">");
    EXPECT_EQ(list.At(3).Header, list.At(2).Header);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(list.At(i).Footer, "</table>");
    // Find returns the combined index of a name, or -1 when no style has it.
    EXPECT_EQ(list.Find(S("標準バナー・リンク集")), 2);
    EXPECT_EQ(list.Find("none"), -1);
}

TEST(ExportStyleList, RegisterCreatesOverwritesAndRefuses) {
    std::vector<CustomStyle> custom;
    ExportStyleList list(custom);

    // With nothing selected (-1), a new name is appended to the caller's vector with the given
    // texts.
    EXPECT_EQ(list.Register("mine", -1, Texts("1")), StyleRegisterResult::kCreated);
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(custom[0], (CustomStyle{"mine", "h1", "l1", "f1"}));

    // An existing name replaces that entry in place, so the count stays at five.
    EXPECT_EQ(list.Register("mine", 4, Texts("2")), StyleRegisterResult::kOverwritten);
    EXPECT_EQ(custom[0], (CustomStyle{"mine", "h2", "l2", "f2"}));
    EXPECT_EQ(list.Count(), 5);

    // A fixed style's name is refused whether or not it is selected, and the fixed texts stay
    // unchanged.
    EXPECT_EQ(list.Register(S("標準テキスト"), 0, Texts("3")), StyleRegisterResult::kFixedStyle);
    EXPECT_EQ(list.Register(S("標準テキスト"), -1, Texts("3")), StyleRegisterResult::kFixedStyle);
    EXPECT_EQ(list.At(0).LinkCode, "<a href=\"##U\" target=\"_blank\">##S</a>\r\n");

    // An empty name with nothing selected asks for a style.
    EXPECT_EQ(list.Register("", -1, Texts("4")), StyleRegisterResult::kNoStyle);
    // A name that differs from the selected one is a new style.
    EXPECT_EQ(list.Register("other", 4, Texts("5")), StyleRegisterResult::kCreated);
    EXPECT_EQ(list.Count(), 6);
    // Names compare byte for byte, case included.
    EXPECT_EQ(list.Register("MINE", 4, Texts("6")), StyleRegisterResult::kCreated);
    EXPECT_EQ(list.Count(), 7);
}

// Four fixed plus 95 custom styles make 99; the next new name gets kListFull. An existing name
// still overwrites with nothing selected, which shows that the match is by name alone.
TEST(ExportStyleList, HoldsAtMostNinetyNineStyles) {
    std::vector<CustomStyle> custom;
    ExportStyleList list(custom);
    for (int i = 0; i < 95; ++i)
        ASSERT_EQ(list.Register("s" + std::to_string(i), -1, Texts("")),
                  StyleRegisterResult::kCreated);
    EXPECT_EQ(list.Count(), 99);
    EXPECT_EQ(list.Register("one more", -1, Texts("")), StyleRegisterResult::kListFull);
    EXPECT_EQ(list.Count(), 99);
    // Overwriting still works on a full list.
    EXPECT_EQ(list.Register("s50", -1, Texts("x")), StyleRegisterResult::kOverwritten);
}

// Index 7 is past the last index, 6, and 3 is the last fixed style. CheckDelete(5) answers
// kDeleted but keeps the count at seven; Delete(5) removes "b", and "c" moves down to index 5.
TEST(ExportStyleList, DeleteRefusesAndClosesTheGap) {
    std::vector<CustomStyle> custom{{"a", "", "", ""}, {"b", "", "", ""}, {"c", "", "", ""}};
    ExportStyleList list(custom);
    EXPECT_EQ(list.Delete(-1), StyleDeleteResult::kNoSelection);
    EXPECT_EQ(list.Delete(7), StyleDeleteResult::kNoSelection);
    EXPECT_EQ(list.Delete(3), StyleDeleteResult::kFixedStyle);
    EXPECT_EQ(list.CheckDelete(5), StyleDeleteResult::kDeleted);
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(list.Delete(5), StyleDeleteResult::kDeleted);
    ASSERT_EQ(list.Count(), 6);
    EXPECT_EQ(list.At(4).Name, "a");
    EXPECT_EQ(list.At(5).Name, "c");
    EXPECT_EQ(list.Names().back(), "c");
}

}  // namespace
}  // namespace kestrel
