/*
 * Tests the charset detection helpers: the byte scanner that finds a charset= declaration in a
 * page, the Content-Type parameter reader, the UTF-8 validator, the label-to-code mapping, and
 * DiscernCharset, which combines them. Each helper returns one of the kCharset codes. None means
 * nothing usable was found; Other means a label was found but names none of Shift_JIS, EUC-JP or
 * UTF-8. The tables pin the scanner's exact byte rules: comments, the 4 KiB window and the nine
 * bytes a value needs after "=".
 */
#include "core/net/charset_detect.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace kestrel {
namespace {

// Pages end with enough bytes after a declaration for its 9-byte value.
const std::string kTail = "\n</head><body>x</body></html>\n";
// A byte that is neither valid UTF-8 nor part of a declaration.
const std::string kNotUtf8 = "\x82\xA0\x82\xA2";

// One row of the declaration table: a name printed on failure, the page bytes, and the code
// ScanCharsetDeclaration must return for them.
struct Case {
    const char* name;
    std::string page;
    int code;
};

// Besides labels, the rows pin the scanner's byte rules. A comment hides a declaration, and a
// stray "<" or "<!" does not swallow the byte after it. A failed match at one "c" resumes at the
// next "c". Blanks, tabs, newlines and either quote may surround "=". "charset" without "=" is not
// a declaration.
TEST(ScanCharsetDeclaration, ReadsTheDeclarationOfThePage) {
    const std::vector<Case> cases = {
        {"meta content Shift_JIS upper",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; CHARSET=Shift_JIS\">" + kTail,
         kCharsetShiftJis},
        {"EUC-JP", "<meta content=\"text/html; charset=EUC-JP\">" + kTail, kCharsetEucJp},
        {"x-euc-jp", "charset=x-euc-jp" + kTail, kCharsetEucJp},
        {"x-sjis", "charset=x-sjis\">" + kTail, kCharsetShiftJis},
        {"UTF-8", "<meta content=\"text/html; charset=UTF-8\">" + kTail, kCharsetUtf8},
        {"windows-1252 is other", "charset=windows-1252" + kTail, kCharsetOther},
        {"iso-8859-1 is other", "charset=iso-8859-1" + kTail, kCharsetOther},
        {"utf-16 is other", "charset=utf-16\">" + kTail, kCharsetOther},
        {"shift_jisx0213 reads as shift_jis", "charset=shift_jisx0213" + kTail, kCharsetShiftJis},
        {"none", "<html><head><title>t</title></head>" + kTail, kCharsetNone},
        {"inside a comment ignored", "<!-- charset=EUC-JP -->" + kTail, kCharsetNone},
        {"after a comment found", "<!-- x -->charset=EUC-JP" + kTail, kCharsetEucJp},
        {"comment needs three bytes in a row", "<!-- a --->charset=EUC-JP" + kTail, kCharsetNone},
        {"<c examined as c", "<charset=EUC-JP" + kTail, kCharsetEucJp},
        {"c token stops before another c", "cccharset=euc-jp" + kTail, kCharsetEucJp},
        {"<!c examined as c", "<!charset=euc-jp" + kTail, kCharsetEucJp},
        {"empty", "", kCharsetNone},
        // The mended forms.
        {"html5 meta charset quoted", "<meta charset=\"utf-8\">" + kTail, kCharsetUtf8},
        {"single quote and blanks", "<meta charset = 'Shift_JIS'>" + kTail, kCharsetShiftJis},
        {"blank before =", "<meta charset =EUC-JP>" + kTail, kCharsetEucJp},
        {"blank after =", "<meta charset= utf-8>" + kTail, kCharsetUtf8},
        {"tab and newline around =", "charset\t=\n\"euc-jp\"" + kTail, kCharsetEucJp},
        {"charset without = is no declaration", "charset is utf-8 here" + kTail, kCharsetNone},
        {"quoted unknown name is still other", "<meta charset=\"windows-1252\">" + kTail,
         kCharsetOther},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanCharsetDeclaration(c.page), c.code) << c.name;
}

TEST(ScanCharsetDeclaration, LooksOnlyAtTheFirst4KiB) {
    // A declaration starting at byte 4096 (0-based 4095) is still seen ...
    EXPECT_EQ(ScanCharsetDeclaration(std::string(4095, 'x') + "charset=euc-jp" + kTail),
              kCharsetEucJp);
    // ... one starting after the first 4097 bytes is not.
    EXPECT_EQ(ScanCharsetDeclaration(std::string(4097, 'x') + "charset=euc-jp" + kTail),
              kCharsetNone);
}

TEST(ScanCharsetDeclaration, RunningIntoTheEndGivesNone) {
    // The 9-byte value is cut by the end of the page.
    EXPECT_EQ(ScanCharsetDeclaration("charset=utf-8"), kCharsetNone);
    // Exactly nine bytes are enough.
    EXPECT_EQ(ScanCharsetDeclaration("charset=shift_jis"), kCharsetShiftJis);
    // An open comment runs to the end.
    EXPECT_EQ(ScanCharsetDeclaration("<!-- charset=euc-jp" + kTail), kCharsetNone);
}

// 5000 filler bytes hold one full 4097-byte stretch, so the callback passed as the second argument
// runs exactly once.
TEST(ScanCharsetDeclaration, LetsEventsRunEvery4097Bytes) {
    int calls = 0;
    ScanCharsetDeclaration(std::string(5000, 'x'), [&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

// An empty value still counts as a declared but unknown charset and gives Other. A name that only
// ends in charset, like xcharset, is not the parameter. Case and blanks around "=" do not matter.
TEST(CharsetFromContentType, ReadsTheCharsetParameter) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"text/html; charset=EUC-JP", kCharsetEucJp},
        {"text/html;charset=\"Shift_JIS\"", kCharsetShiftJis},
        {"text/html; Charset = utf-8", kCharsetUtf8},
        {"text/html; charset=windows-1252", kCharsetOther},
        {"text/html", kCharsetNone},
        {"", kCharsetNone},
        {"text/html; xcharset=utf-8", kCharsetNone},
        {"text/html; charset=", kCharsetOther},
    };
    for (const auto& [header, code] : cases)
        EXPECT_EQ(CharsetFromContentType(header), code) << header;
}

TEST(IsValidUtf8Text, AcceptsOnlyWellFormedUtf8) {
    EXPECT_TRUE(IsValidUtf8Text(""));
    EXPECT_TRUE(IsValidUtf8Text("plain ascii"));
    EXPECT_TRUE(IsValidUtf8Text("\xE3\x81\x82\xF0\x9F\x98\x80"));
    EXPECT_TRUE(IsValidUtf8Text("ab\xE3\x81"));  // cut off by the end
    EXPECT_FALSE(IsValidUtf8Text(kNotUtf8));
    EXPECT_FALSE(IsValidUtf8Text("\xC0\xAF"));          // overlong
    EXPECT_FALSE(IsValidUtf8Text("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8Text("\xF4\x90\x80\x80"));  // above U+10FFFF
    // A three-byte lead byte followed by an ASCII byte breaks the sequence.
    EXPECT_FALSE(IsValidUtf8Text("\xE3\x41\x82"));
    // A continuation byte with no lead byte before it.
    EXPECT_FALSE(IsValidUtf8Text("a\x80"));
}

// The page's declaration wins over the header, and the header is read only for an undeclared page.
// Only after both does valid UTF-8 decide. A declared Other is final, and an empty page gives None
// whatever the header says.
TEST(DiscernCharset, PageThenHeaderThenUtf8) {
    // Appending kNotUtf8 makes these pages invalid UTF-8, so only a declaration or a header can
    // name their charset.
    const std::string declared = "<meta charset=\"euc-jp\">" + kTail + kNotUtf8;
    const std::string undeclaredSjis = "<html>" + kNotUtf8 + kTail;
    const std::string undeclaredAscii = "<html><body>hello</body></html>";
    const std::string undeclaredUtf8 = "<html>\xE3\x81\x82</html>";
    const std::string declaredOther = "charset=windows-1252" + kTail;

    EXPECT_EQ(DiscernCharset(declared, "text/html; charset=utf-8"), kCharsetEucJp);
    EXPECT_EQ(DiscernCharset(undeclaredSjis, "text/html; charset=Shift_JIS"), kCharsetShiftJis);
    EXPECT_EQ(DiscernCharset(undeclaredSjis, "text/html"), kCharsetNone);
    EXPECT_EQ(DiscernCharset(undeclaredSjis, std::nullopt), kCharsetNone);
    EXPECT_EQ(DiscernCharset(undeclaredSjis, "text/html; charset=windows-1252"), kCharsetOther);
    // Pure ASCII is valid UTF-8, so an undeclared ASCII page becomes UTF-8 rather than None.
    EXPECT_EQ(DiscernCharset(undeclaredAscii, std::nullopt), kCharsetUtf8);
    EXPECT_EQ(DiscernCharset(undeclaredUtf8, "text/html"), kCharsetUtf8);
    EXPECT_EQ(DiscernCharset(declaredOther, "text/html; charset=utf-8"), kCharsetOther);
    EXPECT_EQ(DiscernCharset("", "text/html; charset=utf-8"), kCharsetNone);
}

// Names match without regard to case, with surrounding blanks and quotes dropped. An empty or
// shortened name gives Other, never None.
TEST(CharsetCodeFromName, ReadsTheLabelTable) {
    EXPECT_EQ(CharsetCodeFromName("SHIFT_JIS"), kCharsetShiftJis);
    EXPECT_EQ(CharsetCodeFromName("shift_ji"), kCharsetOther);
    EXPECT_EQ(CharsetCodeFromName("utf-8"), kCharsetUtf8);
    EXPECT_EQ(CharsetCodeFromName("utf8"), kCharsetUtf8);
    EXPECT_EQ(CharsetCodeFromName(" \"Windows-31J\" "), kCharsetShiftJis);
    EXPECT_EQ(CharsetCodeFromName("sjis2"), kCharsetOther);  // only the old names match as a start
    EXPECT_EQ(CharsetCodeFromName("windows-1252"), kCharsetOther);
    EXPECT_EQ(CharsetCodeFromName(""), kCharsetOther);
}

// Every standard label of the three encodings, in the page and in the header,
// in upper, mixed and lower case, bare, quoted and with blanks around "=".
TEST(CharsetLabels, EveryStandardLabelIsReadInPageAndHeader) {
    // Seventeen labels: eight for Shift_JIS, three for EUC-JP and six for UTF-8.
    const std::vector<std::pair<std::string, int>> labels = {
        {"csShiftJIS", kCharsetShiftJis},
        {"MS932", kCharsetShiftJis},
        {"MS_Kanji", kCharsetShiftJis},
        {"Shift-JIS", kCharsetShiftJis},
        {"Shift_JIS", kCharsetShiftJis},
        {"SJIS", kCharsetShiftJis},
        {"Windows-31J", kCharsetShiftJis},
        {"x-sjis", kCharsetShiftJis},
        {"csEUCPkdFmtJapanese", kCharsetEucJp},
        {"EUC-JP", kCharsetEucJp},
        {"x-euc-jp", kCharsetEucJp},
        {"Unicode-1-1-UTF-8", kCharsetUtf8},
        {"unicode11utf8", kCharsetUtf8},
        {"Unicode20UTF8", kCharsetUtf8},
        {"UTF-8", kCharsetUtf8},
        {"utf8", kCharsetUtf8},
        {"x-unicode20utf8", kCharsetUtf8},
    };
    // CharsetLabels must hold exactly as many labels as this list, so adding or removing one there
    // needs a matching change here.
    EXPECT_EQ(CharsetLabels().size(), labels.size());
    // Casting to unsigned char keeps tolower and toupper defined for bytes above 127.
    const auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    for (const auto& [label, code] : labels) {
        for (const std::string& spelled : {label, lower(label), upper(label)}) {
            // Four page forms: the http-equiv content attribute, a double-quoted charset, a
            // single-quoted charset with blanks around "=", and a bare unquoted value.
            const std::vector<std::string> pages = {
                "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + spelled +
                    "\">" + kTail,
                "<meta charset=\"" + spelled + "\">" + kTail,
                "<meta charset = '" + spelled + "' />" + kTail,
                "<meta charset=" + spelled + ">" + kTail,
            };
            for (const std::string& page : pages) {
                EXPECT_EQ(ScanCharsetDeclaration(page), code) << page;
                // With kNotUtf8 appended the UTF-8 fallback cannot decide, so the page's own
                // declaration must produce the code.
                EXPECT_EQ(DiscernCharset(page + kNotUtf8, std::nullopt), code) << page;
            }
            // The third form adds blanks around "=" and a later parameter, which must not become
            // part of the name.
            const std::vector<std::string> headers = {
                "text/html; charset=" + spelled,
                "text/html;charset=\"" + spelled + "\"",
                "text/html; charset = " + spelled + " ; q=1",
            };
            for (const std::string& header : headers) {
                EXPECT_EQ(CharsetFromContentType(header), code) << header;
                // This page has no declaration and is not valid UTF-8, so only the header can
                // supply the code.
                EXPECT_EQ(DiscernCharset("<html>" + kNotUtf8 + kTail, header), code) << header;
            }
        }
    }
}

// Near-miss names such as windows-31, sjis-open and euc-kr must stay Other, as must charsets
// outside the three.
TEST(CharsetLabels, OtherEncodingsStayOther) {
    for (const std::string label : {"windows-1252", "ISO-8859-1", "iso-2022-jp", "utf-16",
                                    "euc-kr", "sjis-open", "windows-31", "gb2312"}) {
        EXPECT_EQ(ScanCharsetDeclaration("<meta charset=\"" + label + "\">" + kTail),
                  kCharsetOther)
            << label;
        EXPECT_EQ(CharsetFromContentType("text/html; charset=" + label), kCharsetOther) << label;
    }
    // A label cut by the end of the page after its first nine bytes is read
    // as far as it goes; one longer than any label is other.
    EXPECT_EQ(ScanCharsetDeclaration("charset=windows-31j"), kCharsetShiftJis);
    // Without the trailing j the name is a different label, so a value cut by the end of the page
    // is matched exactly as far as it goes.
    EXPECT_EQ(ScanCharsetDeclaration("charset=windows-31"), kCharsetOther);
    EXPECT_EQ(ScanCharsetDeclaration("charset=" + std::string(40, 'x') + kTail), kCharsetOther);
}

}  // namespace
}  // namespace kestrel
