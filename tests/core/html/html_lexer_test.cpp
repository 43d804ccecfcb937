/*
 * Tests the HTML lexer HtmlLexerH, which reads a Shift_JIS page into a flat list of {kind, value}
 * tokens plus separate lists of URLs, attribute values and texts, and can also record errors. Each
 * run attaches lists with SetLists, hands over the page with SetSource and then calls Analyze,
 * which needs a fresh SetSource every time. Table tests check the tokens and lists for many small
 * pages, and the recorded error codes and texts. Further tests cover line counting, the error cap,
 * list reuse, the event pump, the time limit and an exception thrown from the pump. The byte
 * reader TextLoopBuf2 and the case-insensitive name lookups are also checked.
 */
#include "core/html/html_lexer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "core/html/html_names.h"
#include "core/html/lexer_errors.h"
#include "core/html/text_loop_buf2.h"
#include "core/support/sjis_literal.h"

namespace kestrel {

// Lets gtest print a failing token as {kind,value} instead of raw bytes.
void PrintTo(const LexerToken& t, std::ostream* os) {
    *os << "{" << t.kind << "," << t.value << "}";
}

namespace {
using test::S;
using Tokens = std::vector<LexerToken>;
using Strings = std::vector<std::string>;

// Copies a LexerStringList into plain strings so EXPECT_EQ can compare and print it against the
// expected vectors.
Strings ToStrings(const LexerStringList& list) {
    Strings out;
    for (std::size_t i = 0; i < list.size(); ++i) out.emplace_back(list[i]);
    return out;
}

struct Lexed {
    bool ok = false;
    HtmlLexerLists lists;
};

// Runs one whole pass over a page. The true given to SetLists attaches the error list, as
// RecordingNeedsAnErrorList shows, so errors are kept only when recordErrors is also set. The
// buffer size handed to SetSource equals the page length, and the caller checks the result of
// Analyze.
Lexed Lex(std::string_view page, bool recordErrors = false) {
    Lexed r;
    HtmlLexerH lexer;
    lexer.SetLists(r.lists, true);
    EXPECT_TRUE(lexer.SetSource(page.data(), page.size(), page.size()));
    r.ok = lexer.Analyze(recordErrors);
    return r;
}

// ---- tokens ------------------------------------------------------------------

struct TokenCase {
    // Becomes the gtest instance name, so it must be unique in its table and use only letters and
    // digits.
    const char* name;
    std::string page;
    Tokens tokens;
    Strings urls;
    Strings values;
    Strings texts;
};

// Prints only the case name, so failure output does not dump pages that hold raw control or lead
// bytes.
void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

class LexerTokens : public testing::TestWithParam<TokenCase> {};

// The tokens and all three string lists are compared in full, so an extra or missing entry in any
// of them fails the case.
TEST_P(LexerTokens, GivesTheTokensAndLists) {
    const TokenCase& c = GetParam();
    const Lexed r = Lex(c.page);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.lists.tokens, c.tokens);
    EXPECT_EQ(ToStrings(r.lists.urls), c.urls);
    EXPECT_EQ(ToStrings(r.lists.values), c.values);
    EXPECT_EQ(ToStrings(r.lists.texts), c.texts);
}

// A run of blanks and line breaks in text folds to one space; leading and trailing line breaks are
// dropped, but a leading or trailing blank survives as one space. A text run cut by '>' or by the
// end of the page gives no token. Script content is skipped only up to its first end tag of any
// name, while xmp waits for its own end tag. Values are kept only for some element and attribute
// pairs. In Shift_JIS the byte after a lead byte never ends a run, a value, a comment or a script.
const TokenCase kTokenCases[] = {
    {"AnchorWithText",
     R"(<A HREF="x.html" TARGET="_blank">Top</A>)",
     {{2, 1}, {3, 54}, {4, 0}, {6, 0}, {7, 1}},
     {"x.html"},
     {},
     {"Top"}},
    {"UnquotedUrlEndsAtSlash", "<img src=img/b.gif>", {{2, 51}, {3, 119}, {4, 0}}, {"img"}, {}, {}},
    {"UnquotedUrlWithColonIsDropped", "<img src=a:b>", {{2, 51}, {3, 119}}, {}, {}, {}},
    {"MetaValues",
     R"(<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">)",
     {{2, 65}, {3, 57}, {4, 0}, {3, 37}, {4, 1}},
     {},
     {"Content-Type", "text/html; charset=Shift_JIS"},
     {}},
    {"LangOfPIsNotRecorded", R"(<p lang="ja">)", {{2, 76}, {3, 61}}, {}, {}, {}},
    {"LangOfHtmlIsRecorded", R"(<HTML LANG="ja">)", {{2, 47}, {3, 61}, {4, 0}}, {}, {"ja"}, {}},
    {"UnknownElementGivesNothing", R"(<span class="c">)", {}, {}, {}, {}},
    {"BlanksAndLineBreaksFold", "<p>a  b\r\nc</p>", {{2, 76}, {6, 0}, {7, 76}}, {}, {}, {"a b c"}},
    {"LoneCrAndLfAndTab",
     "<p>a\rb\nc\r\nd\te</p>",
     {{2, 76}, {6, 0}, {7, 76}},
     {},
     {},
     {"a b c d e"}},
    {"LineBreaksAtStartAndEndDropped",
     "<p>\r\n\nx\r\n</p>",
     {{2, 76}, {6, 0}, {7, 76}},
     {},
     {},
     {"x"}},
    {"BlanksAtStartAndEndKept", "<p> \r\n x \r\n</p>", {{2, 76}, {6, 0}, {7, 76}}, {}, {}, {" x "}},
    {"BlankRunGivesNoToken", "<p>  \r\n \t </p>", {{2, 76}, {7, 76}}, {}, {}, {}},
    {"GreaterThanInTextDropsTheRun", "<p>x > y</p><p>z", {{2, 76}, {7, 76}, {2, 76}}, {}, {}, {}},
    {"ControlBytesBeforeARunSkipped",
     "<p>\x01\x02x</p>",
     {{2, 76}, {6, 0}, {7, 76}},
     {},
     {},
     {"x"}},
    {"ReferencesStayInText",
     "<p>a&amp;b&#12354;</p>",
     {{2, 76}, {6, 0}, {7, 76}},
     {},
     {},
     {"a&amp;b&#12354;"}},
    {"ScriptSkipEndsAtFirstEndTag",
     R"(<script>x="</b>";y</script>)",
     {{2, 89}, {6, 0}, {7, 89}},
     {},
     {},
     {"\";y"}},
    {"StyleContentSkipped", "<style>a>b{x:y}</style><p>", {{2, 96}, {2, 76}}, {}, {}, {}},
    {"CommentWithSpaceBeforeGreater", "<!-- a -- ><p>", {{2, 76}}, {}, {}, {}},
    {"CommentWithManyHyphens", "<!-- <a href=x> ---><p>", {{2, 76}}, {}, {}, {}},
    {"UnclosedCommentEndsTheLexer", "<p><!-- a --", {{2, 76}}, {}, {}, {}},
    {"DeclarationSectionAndInstruction",
     "<?xml version=\"1.0\"?><!DOCTYPE html><![CDATA[ ]] > ]]><p>",
     {{2, 76}},
     {},
     {},
     {}},
    {"PlaintextStopsTheLexer", "<plaintext><p>x</p>", {{2, 78}}, {}, {}, {}},
    {"TextBeforeFirstTagIgnored", "hello <p>x</p>", {{2, 76}, {6, 0}, {7, 76}}, {}, {}, {"x"}},
    {"RunCutByEndOfTextGivesNoToken", "<p>x", {{2, 76}}, {}, {}, {}},
    {"UnknownElementsSkipped",
     "<em>a</em><font color=red>b</font><br><center>c</center><tbody>",
     {{6, 0}, {6, 1}, {6, 2}},
     {},
     {},
     {"a", "b", "c"}},
    {"UnknownFirstLetterSkipPassesQuotedGreater",
     R"(<u title="a>b">x</u>)",
     {{6, 0}},
     {},
     {},
     {"x"}},
    {"UnknownFirstLetterSkipStopsAtLessInsideQuotes", R"(<u title="a<p>x)", {{2, 76}}, {}, {}, {}},
    {"OtherAttributesIgnored",
     R"x(<a class="x" id=y target=_top href="u" onclick="f('<a>')" title='t>'>t</a>)x",
     {{2, 1}, {3, 54}, {4, 0}, {6, 0}, {7, 1}},
     {"u"},
     {},
     {"t"}},
    {"UnrecordedPairsGiveNoValue",
     R"(<a src="x" name="n"><img href=y><base href=z>)",
     {{2, 1}, {3, 119}, {3, 74}, {2, 51}, {3, 54}, {2, 8}, {3, 54}, {4, 0}},
     {"z"},
     {},
     {}},
    {"DroppedQuotedValueEndsAtGreater",
     R"(<a name="x>y">t</a>)",
     {{2, 1}, {3, 74}, {7, 1}},
     {},
     {},
     {}},
    {"AttributeWithoutValue", "<a href name=x>", {{2, 1}, {3, 54}, {3, 74}}, {}, {}, {}},
    {"QuotedUrlKeepsBlanksLosesLineBreaks",
     "<a href=\"  http://a/\r\nb c\t \">",
     {{2, 1}, {3, 54}, {4, 0}},
     {"http://a/b c"},
     {},
     {}},
    {"EmptyQuotedUrl", R"(<area href=''>)", {{2, 6}, {3, 54}, {4, 0}}, {""}, {}, {}},
    {"OtherQuoteMakesUrlInvalid",
     R"(<a href="java'x'"><a href='ok.html'>)",
     {{2, 1}, {3, 54}, {2, 1}, {3, 54}, {4, 0}},
     {"ok.html"},
     {},
     {}},
    {"LineBreakMakesTextValueInvalid",
     "<meta content=\"a\r\nb\"><meta name = 'k'>",
     {{2, 65}, {3, 37}, {2, 65}, {3, 74}, {4, 0}},
     {},
     {"k"},
     {}},
    {"UnquotedValueEndedByQuoteStaysValid",
     "<a href=x.html\">t</a>",
     {{2, 1}, {3, 54}, {4, 0}, {6, 0}, {7, 1}},
     {"x.html"},
     {},
     {"t"}},
    {"UnquotedValuesOfFramesAndLinks",
     "<frame src=top.html><iframe src=f_1.htm></iframe><link href=s.css>",
     {{2, 37}, {3, 119}, {4, 0}, {2, 49}, {3, 119}, {4, 1}, {7, 49}, {2, 60}, {3, 54}, {4, 2}},
     {"top.html", "f_1.htm", "s.css"},
     {},
     {}},
    {"EndTagsOfEmptyElementsIgnored",
     R"(<img src="b.gif"></img></IMG>)",
     {{2, 51}, {3, 119}, {4, 0}},
     {"b.gif"},
     {},
     {}},
    {"HeadingsAndTables",
     "<H1>t</H1><TABLE><TR><TD>x</TD></TR></TABLE>",
     {{2, 39}, {6, 0}, {7, 39}, {2, 99}, {2, 107}, {2, 101}, {6, 1}, {7, 101}, {7, 107}, {7, 99}},
     {},
     {},
     {"t", "x"}},
    {"EndTagWithBlankOrLineBreak", "</a ><p></p\r\n>", {{7, 1}, {2, 76}, {7, 76}}, {}, {}, {}},
    {"EndTagsNotKnownGiveNothing", "</em></font></span>", {}, {}, {}, {}},
    {"EmptyTags",
     "<p>a<>b</>c</p>",
     {{2, 76}, {6, 0}, {6, 1}, {6, 2}, {7, 76}},
     {},
     {},
     {"a", "b", "c"}},
    {"SelfClosingSlash", "<a/><p/>", {{2, 1}, {2, 76}}, {}, {}, {}},
    {"CommentElementSkippedWithoutToken",
     R"(<comment><a href="x">y</a></COMMENT><p>)",
     {{2, 76}},
     {},
     {},
     {}},
    {"XmpSkippedToItsEndTag", "<xmp><a href=x></xmpx></XMP ><p>", {{2, 113}, {2, 76}}, {}, {}, {}},
    {"LongNameNeverLookedUp", "<abcdefghijk><a>", {{2, 1}}, {}, {}, {}},
    {"EndOfTextInsideValue", "<a href=\"x", {{2, 1}, {3, 54}}, {}, {}, {}},
    {"EndOfTextInsideTag", "<p><a hr", {{2, 76}, {2, 1}}, {}, {}, {}},
    // Shift_JIS: the byte after a lead byte belongs to its character.
    {"SecondByteLessInText", "<p>\x81<x</p>", {{2, 76}, {6, 0}, {7, 76}}, {}, {}, {"\x81<x"}},
    {"SecondByteGreaterInText", "<p>\x81>y</p>", {{2, 76}, {6, 0}, {7, 76}}, {}, {}, {"\x81>y"}},
    {"SecondByteQuoteInTextValue",
     "<meta content=\"a\x81\"b\">",
     {{2, 65}, {3, 37}, {4, 0}},
     {},
     {"a\x81\"b"},
     {}},
    {"SecondByteLessInScript", "<script>\x81</p>x</script><p>", {{2, 89}, {2, 76}}, {}, {}, {}},
    {"SecondByteHyphenInComment", "<!-- \x81-->x<p>", {}, {}, {}, {}},
    {"LeadByteAtEndOfText", "<p>x\x81", {{2, 76}}, {}, {}, {}},
};

// Uses each row's name as the instance name, so a failure reports which page broke.
INSTANTIATE_TEST_SUITE_P(Table, LexerTokens, testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The Shift_JIS characters here have second bytes 0x5C or 0x5B, and they must stay inside values
// and texts. The link with a non-ASCII host gives no entry in urls, and the lone blank between
// </a> and <p> gives no text.
TEST(HtmlLexer, JapaneseTextAndValues) {
    // 表 and ソ end in 0x5C, ー in 0x5B; ｱ is a single byte (half-width katakana).
    const std::string page =
        S("<html lang=ja><meta name=\"description\" content=\"相互リンク表\">"
          "<a href=\"http://ex.jp/\">ソフトー</a> <p>ｱｲｳ</p>"
          "<a href=\"http://例.jp/\">x</a>");
    const Lexed r = Lex(page);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lists.tokens, (Tokens{{2, 47}, {3, 61}, {4, 0},  {2, 65}, {3, 74}, {4, 1}, {3, 37},
                                      {4, 2},  {2, 1},  {3, 54}, {4, 0},  {6, 0},  {7, 1}, {2, 76},
                                      {6, 1},  {7, 76}, {2, 1},  {3, 54}, {6, 2},  {7, 1}}));
    EXPECT_EQ(ToStrings(r.lists.values), (Strings{"ja", "description", S("相互リンク表")}));
    EXPECT_EQ(ToStrings(r.lists.urls), (Strings{"http://ex.jp/"}));
    EXPECT_EQ(ToStrings(r.lists.texts), (Strings{S("ソフトー"), S("ｱｲｳ"), "x"}));
}

// ---- errors --------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    std::string page;
    // Every recorded code in order, including later errors on the same page.
    std::vector<std::int32_t> codes;
    // Expected Text() of the first recorded error only.
    std::string firstText;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class LexerErrors : public testing::TestWithParam<ErrorCase> {};

// Codes are compared in order; only the first error's text is checked.
TEST_P(LexerErrors, RecordsCodesAndTexts) {
    const ErrorCase& c = GetParam();
    const Lexed r = Lex(c.page, true);
    EXPECT_TRUE(r.ok);
    std::vector<std::int32_t> codes;
    for (const LexerError& e : r.lists.errors) codes.push_back(e.code);
    EXPECT_EQ(codes, c.codes);
    // A page without errors has no text to compare, so the check is skipped there.
    if (!r.lists.errors.empty()) {
        EXPECT_EQ(r.lists.errors[0].Text(), c.firstText);
    }
    // Without recording, the same page gives the same tokens and no error.
    const Lexed quiet = Lex(c.page, false);
    EXPECT_TRUE(quiet.lists.errors.empty());
    EXPECT_EQ(quiet.lists.tokens, r.lists.tokens);
}

// Texts show the offending span. An over-long name is cut to 29 characters plus '..', so 34
// letters give 29 and '..', and 12 letters are kept whole with '..'. Markup in a long content run
// keeps the first 28 characters, then '..' and the '>'. A '<' inside a tag gives code 3 with the
// text up to that '<'.
const ErrorCase kErrorCases[] = {
    {"TextBeforeFirstTag", "abc <p>", {3}, "abc "},
    {"BadTagNameThenGreater", "<p><1>", {17}, "<1"},
    {"BadTagNameThenBlank", "<p><1 x>", {17}, "<1"},
    {"BadTagNameThenLess", "<p><1<p>", {17, 3}, "<1"},
    {"BadCharInStartTagName", "<p><a@ href=x>", {17}, "<a@"},
    {"StartTagNameTooLong", "<abcdefghijkl>", {18}, "abcdefghijkl.."},
    {"StartTagNameTooLongCutTo29",
     "<abcdefghijklmnopqrstuvwxyzabcdefgh>",
     {18},
     "abcdefghijklmnopqrstuvwxyzabc.."},
    {"LessInsideSkippedTag", "<br <p>", {3}, "<br "},
    {"LessInsideAttributes", "<p <a>", {3}, "<p "},
    {"LessAfterAttribute", "<a href <p>", {3}, "<a href "},
    {"BadCharInEndTagName", "</a@><p>", {21}, "</a@"},
    {"EndTagNameTooLong", "</abcdefghijk>", {22}, "abcdefghijk.."},
    {"BadAttributeName", "<a @x>", {24}, "@x"},
    {"BadAttributeNameThenLess", "<a @x<p>", {24, 3}, "@x"},
    {"BadCharInAttributeName", "<a h@ref=x>", {24}, "h@"},
    {"AttributeNameTooLong", "<a hxxxxxxxxxxxxxxx=1>", {25}, "hxxxxxxxxxxxxxxx.."},
    {"UnquotedUrlBadChar", "<a href=a:b>", {26}, "a:b"},
    {"NeedlessQuoteInUrl", "<a href=x\">", {27}, "x\""},
    {"NeedlessQuoteInDroppedValue", "<p name=x'>", {27}, "x'"},
    {"BadQuotedUrl", "<a href=\"a'b\">", {28}, "\"a'b\""},
    {"ControlByteInQuotedUrl", "<a href=\"a\x01\">", {28}, "\"a\x01\""},
    {"MarkupInContent", "<p>x > y</p>", {32}, "x >"},
    {"MarkupInLongContent",
     "<p>0123456789012345678901234567890123 ></p>",
     {32},
     "0123456789012345678901234567..>"},
    {"BadCdata", "<meta content=\"a\nb\">", {33}, "\"a\nb\""},
    {"NoErrorsOnCleanPage", "<html><body><a href=\"x\">y</a></body></html>", {}, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, LexerErrors, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Line numbers start at 1, and each CR LF, lone CR or lone LF adds exactly one.
TEST(HtmlLexer, ErrorLinesCountEachLineBreakOnce) {
    // CR LF, LF, a lone CR, CR LF: the error of the prologue text is on line 5.
    Lexed r = Lex("\r\n\n\r\r\nx<p>", true);
    ASSERT_EQ(r.lists.errors.size(), 1u);
    EXPECT_EQ(r.lists.errors[0].line, 5);
    // The line break after "<%" is read, stepped back over and read again.
    r = Lex("<p>\n<%\nh@>", true);
    ASSERT_EQ(r.lists.errors.size(), 2u);
    EXPECT_EQ(r.lists.errors[0].code, kLexElementName);
    EXPECT_EQ(r.lists.errors[0].line, 3);
    EXPECT_EQ(r.lists.errors[1].code, kLexAttributeName);
    EXPECT_EQ(r.lists.errors[1].line, 3);
}

// 1100 bad tags would give 1100 errors, but the list stops at kMaxErrors, which is 1000 by the
// indices checked here. Its last slot holds kLexTooManyErrors, and recording then stops the lexer,
// so the final <a> is never reached. Without recording there is no cap and the <a> is lexed.
TEST(HtmlLexer, ErrorListStopsAtAThousand) {
    std::string page = "<p>";
    for (int i = 0; i < 1100; ++i) page += "<1>";
    page += "<a>";
    const Lexed r = Lex(page, true);
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(r.lists.errors.size(), HtmlLexerH::kMaxErrors);
    EXPECT_EQ(r.lists.errors[998].code, kLexElementName);
    EXPECT_EQ(r.lists.errors[999].code, kLexTooManyErrors);
    EXPECT_EQ(r.lists.tokens, (Tokens{{2, 76}}));  // stopped before the last tag
    EXPECT_EQ(Lex(page, false).lists.tokens, (Tokens{{2, 76}, {2, 1}}));
}

// Each known code has its own message; codes past the last one, such as 34, and negative codes
// share the unknown-error text.
TEST(HtmlLexer, ErrorTexts) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "エラーなし。"},
        {2, "エラーが多すぎる。"},
        {3, "文法エラー。"},
        {4, "文字参照の記述がおかしい。"},
        {14, "文字実体参照で文字列の終端に達した。"},
        {17, "要素名の記述がおかしい。"},
        {28, "URLの記述がおかしい。"},
        {31, "エスケープ機構で文字列の終端に達した。"},
        {32, "要素内容でマークアップ記号は使えない。"},
        {33, "属性値CDATAの記述がおかしい。"},
        {34, "不明なエラー。"},
        {-1, "不明なエラー。"},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(LexerErrorText(code), S(text)) << code;
}

// ---- calling order, limits and reuse --------------------------------------------

TEST(HtmlLexer, SourceRules) {
    HtmlLexerLists lists;
    HtmlLexerH lexer;
    lexer.SetLists(lists);
    const std::string page = "<p>x</p>";
    EXPECT_FALSE(lexer.SetSource(page.data(), 4, page.size()));  // longer than its buffer
    EXPECT_FALSE(lexer.Analyze(false));                          // no source
    EXPECT_TRUE(lexer.SetSource(page.data(), 1048576, page.size()));
    EXPECT_TRUE(lexer.Analyze(false));
    // One token each for <p>, x and </p>.
    EXPECT_EQ(lists.tokens.size(), 3u);
    EXPECT_FALSE(lexer.Analyze(false));  // every Analyze needs its own SetSource
    EXPECT_TRUE(lexer.SetSource(std::string_view()));
    EXPECT_TRUE(lexer.Analyze(false));  // an empty page
    // Neither SetSource nor Analyze empties the lists, so the three earlier tokens remain after
    // the empty page.
    EXPECT_EQ(lists.tokens.size(), 3u);

    // A lexer that never got SetLists accepts a source, but Analyze fails for lack of lists.
    HtmlLexerH noLists;
    EXPECT_TRUE(noLists.SetSource(page));
    EXPECT_FALSE(noLists.Analyze(false));
}

TEST(HtmlLexer, RecordingNeedsAnErrorList) {
    HtmlLexerLists lists;
    // Stale records are put in the error list to show they are removed even though nothing new is
    // recorded.
    lists.errors.resize(3);
    HtmlLexerH lexer;
    lexer.SetLists(lists);  // no error list: the old records go, none come
    ASSERT_TRUE(lexer.SetSource("x<1><p>"));
    EXPECT_TRUE(lexer.Analyze(true));
    EXPECT_TRUE(lists.errors.empty());
    // The leading x and the bad tag <1> pass without effect; only <p> gives a token.
    EXPECT_EQ(lists.tokens, (Tokens{{2, 76}}));
}

// Calling SetLists again empties every list while keeping its capacity, so a second page reuses
// the first page's storage.
TEST(HtmlLexer, ListsAreEmptiedAndReusedForTheNextPage) {
    HtmlLexerLists lists;
    HtmlLexerH lexer;
    const std::string first = "<a href=\"one\">first page</a>";
    const std::string second = "<img src=\"two\">";
    lexer.SetLists(lists, true);
    ASSERT_TRUE(lexer.SetSource(first));
    ASSERT_TRUE(lexer.Analyze(false));
    // The capacity is saved to show that the storage survives the emptying.
    const std::size_t tokenCapacity = lists.tokens.capacity();
    lexer.SetLists(lists, true);
    EXPECT_TRUE(lists.tokens.empty());
    EXPECT_TRUE(lists.texts.empty());
    EXPECT_GE(lists.tokens.capacity(), tokenCapacity);
    ASSERT_TRUE(lexer.SetSource(second));
    ASSERT_TRUE(lexer.Analyze(false));
    EXPECT_EQ(lists.tokens, (Tokens{{2, 51}, {3, 119}, {4, 0}}));
    EXPECT_EQ(ToStrings(lists.urls), Strings{"two"});
    // The second page has no text, so texts is empty rather than still holding "first page".
    EXPECT_TRUE(lists.texts.empty());
}

std::string LinkPage(std::size_t bytes) {
    std::string page = "<html><body><table>";
    for (int i = 0; page.size() < bytes; ++i)
        page += "<tr><td><a href=\"http://site" + std::to_string(i) + ".example/\">" + S("サイト") +
                std::to_string(i) + "</a></td></tr>\r\n";
    page += "</table></body></html>";
    return page;
}

// The pump runs once per full kPumpInterval passed before the last byte, which is why the page
// size less one is divided: an 8193-byte page would give 2 calls. Each row adds one URL and one
// text, so both lists stay the same length.
TEST(HtmlLexer, LetsEventsRunEvery4096Bytes) {
    const std::string page = LinkPage(1048576);
    int pumps = 0;
    HtmlLexerH lexer([&pumps] { ++pumps; });
    HtmlLexerLists lists;
    lexer.SetLists(lists);
    ASSERT_TRUE(lexer.SetSource(page.data(), page.size(), page.size()));
    ASSERT_TRUE(lexer.Analyze(false));
    EXPECT_EQ(static_cast<std::size_t>(pumps), (page.size() - 1) / TextLoopBuf2::kPumpInterval);
    EXPECT_GT(lists.urls.size(), 10000u);
    EXPECT_EQ(lists.urls.size(), lists.texts.size());
    EXPECT_EQ(lists.urls[12345], "http://site12345.example/");
    EXPECT_EQ(lists.texts[12345], S("サイト") + "12345");
}

// The injected clock moves two seconds per look, so the run gives up on the seventh look. Analyze
// then returns false and TimedOut is set, but the tokens and URLs found so far stay in the lists.
TEST(HtmlLexer, StopsAfterTheTimeLimitKeepingTheTokensFound) {
    const std::string page = LinkPage(200000);
    auto now = std::chrono::steady_clock::time_point();
    int calls = 0;
    HtmlLexerH lexer;
    lexer.SetClock([&] {
        ++calls;
        now += std::chrono::seconds(2);  // every look at the clock takes two seconds
        return now;
    });
    HtmlLexerLists lists;
    lexer.SetLists(lists);
    ASSERT_TRUE(lexer.SetSource(page));
    EXPECT_FALSE(lexer.Analyze(false));
    EXPECT_TRUE(lexer.TimedOut());
    EXPECT_EQ(calls, 7);  // the start, then 2, 4, ... 12 s: over 10 s
    EXPECT_FALSE(lists.tokens.empty());
    EXPECT_LT(lists.urls.size(), 1000u);
    // Every attribute value token kept after the stop points inside urls as far as it was filled,
    // so the partial result stays consistent.
    for (const LexerToken& t : lists.tokens) {
        if (t.kind == kTokenAttrValue) {
            EXPECT_LT(static_cast<std::size_t>(t.value), lists.urls.size());
        }
    }

    // With a limit that is not reached the whole page is read.
    lexer.SetTimeLimit(std::chrono::hours(1));
    // The lists and the source must be handed over again, because the timed-out Analyze used up
    // the source.
    lexer.SetLists(lists);
    ASSERT_TRUE(lexer.SetSource(page));
    EXPECT_TRUE(lexer.Analyze(false));
    EXPECT_FALSE(lexer.TimedOut());
    // The clock still adds two seconds per look, but the one-hour limit is far off, so the page is
    // read to its end.
    EXPECT_EQ(lists.tokens.back(), (LexerToken{7, 47}));
}

// The pump throws on its first call; Analyze stops with false instead of passing the exception on,
// and it keeps the tokens found before the throw.
TEST(HtmlLexer, AnExceptionFromTheEventPumpEndsWithFalse) {
    const std::string page = LinkPage(20000);
    HtmlLexerH lexer([] { throw std::runtime_error("window gone"); });
    HtmlLexerLists lists;
    lexer.SetLists(lists);
    ASSERT_TRUE(lexer.SetSource(page));
    EXPECT_FALSE(lexer.Analyze(false));
    EXPECT_FALSE(lists.tokens.empty());
    EXPECT_FALSE(lexer.Analyze(false));  // the source is forgotten
}

// ---- reader and names --------------------------------------------------------------

TEST(TextLoopBuf2, ClassesLineBreaksAndStepBack) {
    // The text visits each character class in order. \x81< reads as one double-byte character,
    // while \xB1, a half-width katakana, is a single byte in the same class. Reading past the end
    // keeps returning kClsEndOfText.
    const std::string text =
        "a1 \t'\"!?#/:>[_|@`{~\x01\x7F\r\n\r\n\x81<\xB1"
        "b";
    TextLoopBuf2 buf;
    buf.Reset(text.data(), text.size());
    const int expected[] = {kClsLetter,      kClsDigit,      kClsBlank,       kClsBlank,
                            kClsApostrophe,  kClsQuote,      kClsExclamation, kClsQuestion,
                            kClsHash,        kClsSlash,      kClsColon,       kClsGreater,
                            kClsLeftBracket, kClsUnderscore, kClsBar,         kClsAt,
                            kClsBackquote,   kClsLeftBrace,  kClsTilde,       kClsControl,
                            kClsControl,     kClsLineBreak,  kClsLineBreak,   kClsDoubleByte,
                            kClsDoubleByte,  kClsLetter,     kClsEndOfText,   kClsEndOfText};
    std::vector<int> got;
    std::vector<std::uint32_t> values;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        got.push_back(buf.Read());
        values.push_back(buf.CharValue());
    }
    EXPECT_EQ(got, std::vector<int>(std::begin(expected), std::end(expected)));
    EXPECT_EQ(values[3], std::uint32_t{' '});  // TAB reads as a space
    EXPECT_EQ(values[23], 0x813Cu);            // lead byte and "<" are one character
    EXPECT_EQ(values[24], 0xB1u);              // half-width katakana is one byte
    EXPECT_EQ(buf.Line(), 3);

    // CR LF is one character; stepping back over it does not count it twice.
    const std::string lines = "x\r\ny";
    // Reset starts a new text, and line counting starts again from 1.
    buf.Reset(lines.data(), lines.size());
    buf.Read();
    EXPECT_EQ(buf.Read(), kClsLineBreak);
    EXPECT_EQ(buf.Line(), 2);
    // Peek looks at the next byte without reading it and gives -1 at the end of the text, as the
    // last check shows.
    EXPECT_EQ(buf.Peek(), 'y');
    // StepBack goes back over the whole CR LF pair, so both of its bytes can be peeked again.
    buf.StepBack();
    EXPECT_EQ(buf.Peek(0), '\r');
    EXPECT_EQ(buf.Peek(1), '\n');
    EXPECT_EQ(buf.Read(), kClsLineBreak);
    EXPECT_EQ(buf.Line(), 2);
    EXPECT_EQ(buf.Read(), kClsLetter);
    EXPECT_EQ(buf.Peek(), -1);
}

// The pump runs at every 4096-byte boundary. Calling Abort from inside it on the second call makes
// the reader report the end of the text, after exactly 8192 of the 10000 bytes.
TEST(TextLoopBuf2, PumpsOnEvery4096ByteBoundaryAndCanAbort) {
    const std::string text(10000, 'x');
    int pumps = 0;
    TextLoopBuf2 buf;
    buf.SetPump([&] {
        if (++pumps == 2) buf.Abort();
    });
    buf.Reset(text.data(), text.size());
    std::size_t read = 0;
    while (buf.Read() != kClsEndOfText) ++read;
    EXPECT_EQ(pumps, 2);
    EXPECT_EQ(read, 8192u);
}

// Element and attribute lookups ignore case, but not every name is known: span is no element, and
// IMG is not looked up as an end tag. The Begins helpers answer per first letter, also ignoring
// case: 'e' begins no known element name and 't' no known attribute name.
TEST(HtmlNames, LookUpWithoutRegardToCase) {
    EXPECT_EQ(LookupElement("IFrame"), kElemIframe);
    EXPECT_EQ(LookupElement("plaintext"), kElemPlaintext);
    EXPECT_EQ(LookupElement("span"), kElemNone);
    EXPECT_EQ(LookupEndTagElement("IMG"), kElemNone);
    EXPECT_EQ(LookupEndTagElement("Td"), kElemTd);
    EXPECT_EQ(LookupAttribute("HTTP-EQUIV"), kAttrHttpEquiv);
    EXPECT_EQ(LookupAttribute("hrefx"), kAttrNone);
    EXPECT_TRUE(BeginsElementName('F'));
    EXPECT_FALSE(BeginsEndTagName('f'));
    EXPECT_FALSE(BeginsElementName('e'));
    EXPECT_TRUE(BeginsAttributeName('N'));
    EXPECT_FALSE(BeginsAttributeName('t'));
}

}  // namespace
}  // namespace kestrel
