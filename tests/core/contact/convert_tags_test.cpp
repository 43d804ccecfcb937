/*
 * Checks that #name# tags in message text are replaced with the user's site values, the partner's
 * values and the partner's insert-box values, one pass from left to right. It also checks how a
 * partner's display name is taken from its master name. The file then covers the padded tag list
 * text and the fixed-document list: registering, overwriting, the size limit, deleting, and
 * filling a chosen document with converted text and an optional signature.
 */
#include "core/contact/convert_tags.h"

#include <gtest/gtest.h>

#include "core/contact/fixed_documents.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;
using test::U;

class ConvertTagsTest : public ::testing::Test {
protected:
    // The partner's first insert-box slot holds 7, which SetIdEntry(7, 1) ties to the one appended
    // row. So tag 1 gives リンク集 and its URL. Slot 2 is unset and gives なし and an empty URL.
    ConvertTagsTest() {
        m_site.SiteName = "Foo";
        m_site.UserName = S("鷹野");
        m_site.SiteUrl = "http://foo.example/";
        m_insertBoxes.AppendRow({S("リンク集"), "http://foo.example/links.html"});
        m_insertBoxes.SetIdEntry(7, 1);
        m_partner.SiteName = S("相手のサイト");
        m_partner.EntryId = "08abc00012";
        m_partner.MasterName = S("太郎(たろう)");
        m_partner.InsertBox[0] = 7;
    }
    // A new converter is built on every call, so changes to m_site made later in a test are seen.
    std::string Convert(std::string_view body) {
        return TagConverter(m_site, m_insertBoxes).Convert(body, m_partner);
    }

    UserSite m_site;
    InsertBoxList m_insertBoxes;
    Partner m_partner;
};

TEST_F(ConvertTagsTest, Table) {
    struct Case {
        std::string body;
        std::string expected;
    };
    // A "#" and eighteen letters that form no tag. The tag right after them must still be
    // converted.
    const std::string eighteen = "#abcdefghijklmnopqr";
    // Tags are matched case-sensitively. A lone "#" or an unclosed tag stays as text. In
    // "##user_sitename#" the first "#" stays and the rest converts. #user_mail# is empty because
    // no mail is set. The ASCII parenthesized reading is cut from #party_name#.
    const Case cases[] = {
        {S("#user_sitename#様"), S("Foo様")},
        {"#USER_SITENAME#", "#USER_SITENAME#"},
        {S("よろしく#user_site"), S("よろしく#user_site")},
        {"end#", "end#"},
        {eighteen + "#user_sitename#", eighteen + "Foo"},
        {"##user_sitename#", "#Foo"},
        // A name that is no tag stays as written; its closing sign may open a tag.
        {"#unknown#user_sitename#", "#unknownFoo"},
        {"#a#b#", "#a#b#"},
        {S("価格#1#です"), S("価格#1#です")},
        {"#user_subtitle#", "Foo"},
        {S("#user_name#:#user_url#"), S("鷹野:http://foo.example/")},
        {"#user_mail#.", "."},
        {"#party_registno#", "08abc00012"},
        {"#party_subtitle#", S("相手のサイト")},
        {"#party_name#", S("太郎")},
        {"#party_insertname1#", S("リンク集")},
        {"#party_inserturl1#", "http://foo.example/links.html"},
        {"#party_insertname2#", S("なし")},
        {"#party_inserturl2#|", "|"},
        // A value is never scanned again.
        {"#party_sitename##user_sitename#", S("相手のサイトFoo")},
        // A trail byte that looks like "#"? None exists; a kanji next to a tag is kept whole.
        {S("表#user_sitename#表"), S("表Foo表")},
    };
    // Compared in UTF-8 so that failures print readable text, along with the body that failed.
    for (const Case& c : cases) EXPECT_EQ(U(Convert(c.body)), U(c.expected)) << U(c.body);
}

TEST_F(ConvertTagsTest, ValuesAreNotScannedAgain) {
    m_site.SiteName = "#user_url#";
    // A value that looks like a tag is output as it is.
    EXPECT_EQ(Convert("#user_sitename#"), "#user_url#");
}

TEST_F(ConvertTagsTest, PartyNameRule) {
    // Only ASCII parentheses are cut. The full-width pair on the next line stays.
    EXPECT_EQ(U(PartyName(S("太郎(たろう)"), "site")), "太郎");
    EXPECT_EQ(U(PartyName(S("太郎（たろう）"), "site")), "太郎（たろう）");
    EXPECT_EQ(PartyName("", "site"), "site");
    // The site name is used only when the name is empty to begin with. A name that is empty after
    // cutting stays empty.
    EXPECT_EQ(PartyName("(x)", "site"), "");
}

TEST(ConvertTagList, OneLinePerTagPaddedTo20) {
    const std::string text = ConvertTagListText();
    const std::string utf8 = U(text);
    // "#user_sitename#" is 15 characters, padded with 5 spaces to 20. "#party_inserturl4#" is 18
    // characters plus 2 spaces.
    EXPECT_EQ(utf8.substr(0, utf8.find("\r\n")), "#user_sitename#     ﾕｰｻﾞｰｻｲﾄ名");
    EXPECT_NE(utf8.find("\r\n#party_inserturl4#  相手掲載場所URL4"), std::string::npos);
    // Lines are joined by CRLF with no break after the last one, so there is one "\n" fewer than
    // there are tags.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kConvertTagCount - 1);
}

TEST(FixedDocuments, RegisterOverwriteAndRefusals) {
    std::vector<FixedDocument> docs;
    EXPECT_EQ(RegisterFixedDocument(docs, "", "", "s", "b", false).Result,
              RegisterResult::kNoTitle);
    EXPECT_EQ(RegisterFixedDocument(docs, "a", "", "s", "b", true).Result,
              RegisterResult::kCreated);
    const RegisterOutcome again = RegisterFixedDocument(docs, "a", "", "s2", "b2", false);
    // The same title overwrites in place at index 0, and takes the new subject, body and flag.
    EXPECT_EQ(again.Result, RegisterResult::kOverwritten);
    EXPECT_EQ(again.Index, 0);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0], (FixedDocument{false, "a", "s2", "b2"}));
    for (int i = 1; i < BasicSettings::kMaxFixedDocuments; ++i)
        RegisterFixedDocument(docs, "t" + std::to_string(i), "a", "", "", false);
    // One document plus kMaxFixedDocuments − 1 more fills the list at 99.
    ASSERT_EQ(docs.size(), 99u);
    EXPECT_EQ(RegisterFixedDocument(docs, "one more", "a", "", "", false).Result,
              RegisterResult::kListFull);
    // An existing title is still overwritten when the list is full.
    EXPECT_EQ(RegisterFixedDocument(docs, "t5", "a", "x", "", false).Result,
              RegisterResult::kOverwritten);
}

TEST(FixedDocuments, DeleteMovesLaterDocumentsAndFlagsDown) {
    std::vector<FixedDocument> docs;
    for (int i = 1; i <= 5; ++i)
        RegisterFixedDocument(docs, "d" + std::to_string(i), "", "", "", i == 4);
    // Index 2 is zero-based. d4 and its AutoSignature flag move down into slot 2.
    ASSERT_TRUE(DeleteFixedDocument(docs, 2));
    ASSERT_EQ(docs.size(), 4u);
    EXPECT_EQ(docs[2].Title, "d4");
    EXPECT_TRUE(docs[2].AutoSignature);
    // Index 4 is past the end of the four remaining documents, so the delete is refused.
    EXPECT_FALSE(DeleteFixedDocument(docs, 4));
}

TEST_F(ConvertTagsTest, FillingFromAChoiceList) {
    const std::vector<FixedDocument> docs = {
        {true, "with", S("件名"), "#user_sitename#"},
        {false, "without", "", "plain"},
    };
    const TagConverter converter(m_site, m_insertBoxes);
    const auto convert = [&](std::string_view body) { return converter.Convert(body, m_partner); };
    const std::vector<std::string> signature = {"--", "Foo"};

    // Documents are chosen from 1 here. AutoSignature gives the converted body, then CRLF, an
    // empty line, and the signature lines joined by CRLF.
    FilledMessage m = FillFixedDocument(docs, 1, signature, convert);
    EXPECT_EQ(m.Subject, S("件名"));
    EXPECT_EQ(m.Body, "Foo\r\n\r\n--\r\nFoo");
    m = FillFixedDocument(docs, 1, {}, convert);
    // With no signature lines, only the line break is added after the body.
    EXPECT_EQ(m.Body, "Foo\r\n");
    m = FillFixedDocument(docs, 2, signature, convert);
    // AutoSignature is off, so the body is used unchanged and no signature is added.
    EXPECT_EQ(m.Body, "plain");
    // A body that ends in a line break gets one empty line before the signature too.
    const std::vector<FixedDocument> ended = {{true, "t", "", "a\r\n"}, {true, "e", "", ""}};
    EXPECT_EQ(FillFixedDocument(ended, 1, signature, convert).Body, "a\r\n\r\n--\r\nFoo");
    // An empty body still gets the empty line before the signature.
    EXPECT_EQ(FillFixedDocument(ended, 2, signature, convert).Body, "\r\n--\r\nFoo");
    // Index 0 chooses nothing and gives an empty subject and body.
    m = FillFixedDocument(docs, 0, signature, convert);
    EXPECT_TRUE(m.Subject.empty() && m.Body.empty());
    // Without a partner the body stays unconverted.
    m = FillFixedDocument(docs, 1, {}, [](std::string_view b) { return std::string(b); });
    EXPECT_EQ(m.Body, "#user_sitename#\r\n");
    // The choices begin with なし, so each title's position matches the 1-based index that
    // FillFixedDocument takes.
    EXPECT_EQ(U(FixedDocumentChoices(docs)[0]), "なし");
    EXPECT_EQ(FixedDocumentChoices(docs)[2], "without");
}

}  // namespace
}  // namespace kestrel
