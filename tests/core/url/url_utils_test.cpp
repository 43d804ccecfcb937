/*
 * Pins down, row by row, the URL helpers: taking the root or directory of a URL, resolving a link
 * against a page, swapping the last path segment, recognising page file names, decoding escapes
 * and character references, prefix and wildcard comparison, and the own-site test. Each table row
 * pairs an input with the flag-and-text result, or the bool, the helper must return. SCOPED_TRACE
 * labels each failure with its input, so a failing row can be found within its table. The last two
 * tests check which helpers write their id into the shared current-function slot and which leave
 * it alone.
 */
#include "core/url/url_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "core/support/sjis_literal.h"
#include "core/util/function_id.h"

namespace kestrel {
namespace {
using test::S;

// One row of a single-input table: the text handed to the helper and the flag-and-text pair it
// must return.
struct UrlCase {
    std::string input;
    FlagText expected;
};

// The root is everything up to and including the third slash, whatever comes before it: "a/b/c/d"
// has slashes after a, b and c, so its root is "a/b/c/". With fewer than three slashes the call
// fails with empty text, and that includes a bare scheme.
TEST(GetRootForUrl, CutsAfterTheThirdSlash) {
    const UrlCase cases[] = {
        {"http://host/dir/page.html", {true, "http://host/"}},
        {"http://host/b", {true, "http://host/"}},
        {"http://host/", {true, "http://host/"}},
        {"https://host/a/b", {true, "https://host/"}},
        {"a/b/c/d", {true, "a/b/c/"}},
        {"http://host", {false, ""}},
        {"HTTP://", {false, ""}},
        {"http://", {false, ""}},
        {"HTTPS://", {false, ""}},
        {"", {false, ""}},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(CommonFuncs_GetRootForUrl(c.input), c.expected);
    }
}

// Row for the two-input helpers: the base URL, the link or file name applied to it, and the
// expected result.
struct RelativeCase {
    std::string base;
    std::string link;
    FlagText expected;
};

TEST(ChangeRelativeUrl, ResolvesLinksAgainstThePage) {
    const std::string deep = "http://host/x/y/p.html";
    const std::string page = "http://host/x/p.html";
    const RelativeCase cases[] = {
        // Absolute links are taken as they are, http and https alike.
        {page, "http://other/a.html", {true, "http://other/a.html"}},
        {page, "HTTP://other/", {true, "HTTP://other/"}},
        {page, "https://other/", {true, "https://other/"}},
        {page, "HTTPS://other/", {true, "HTTPS://other/"}},
        {"", "https://other/", {true, "https://other/"}},
        // The rows of the link table.
        {deep, "", {false, ""}},
        {deep, ".", {true, "http://host/x/y/"}},
        {deep, "/", {true, "http://host/"}},
        {deep, "a", {true, "http://host/x/y/a"}},
        {deep, "//other/i.html", {true, "http://other/i.html"}},
        {deep, "./", {true, "http://host/x/y/"}},
        {deep, "./a.html", {true, "http://host/x/y/a.html"}},
        {deep, "/top.html", {true, "http://host/top.html"}},
        {deep, "menu.html", {true, "http://host/x/y/menu.html"}},
        {deep, "http:", {true, "http:"}},
        {deep, "http", {true, "http://host/x/y/http"}},
        {deep, "https", {true, "http://host/x/y/https"}},
        {deep, "?q=1", {true, "http://host/x/y/?q=1"}},
        // Up-level links.
        {deep, "../../z.html", {true, "http://host/z.html"}},
        {deep, "..", {true, "http://host/x/"}},
        {deep, "../", {true, "http://host/x/"}},
        {deep, "../a/b.html", {true, "http://host/x/a/b.html"}},
        {deep, "../..", {true, "http://host/"}},
        {deep, "../../", {true, "http://host/"}},
        {deep, "../.", {true, "http://host/x/."}},
        {deep, "../../../", {true, "http://"}},
        {page, "..x", {false, ""}},
        {page, "...", {false, ""}},
        {page, "../..x", {false, ""}},
        // Climbing above the host reaches into the scheme, then fails.
        {"http://host/p.html", "../z.html", {true, "http://z.html"}},
        {"http://host/p.html", "../../z.html", {true, "http:/z.html"}},
        {"http://host/p.html", "../../../z.html", {false, ""}},
        // A base without a path has the directory "http://".
        {"http://host", "menu.html", {true, "http://menu.html"}},
        // Unusable bases.
        {"http://", "a.html", {false, "a.html"}},
        {"HTTP://", "a.html", {false, "a.html"}},
        {"https://", "a.html", {false, "a.html"}},
        {"", "a.html", {false, "a.html"}},
        {"ftp://host/", "a.html", {false, ""}},
        {"http:/", "a.html", {false, ""}},
        {"http:abcdefg", "a.html", {false, ""}},
        // https pages resolve like http ones and keep their scheme.
        {"https://host/x/y/p.html", "../z.html", {true, "https://host/x/z.html"}},
        {"https://host/x/p.html", "/top.html", {true, "https://host/top.html"}},
        {"https://host/x/p.html", "menu.html", {true, "https://host/x/menu.html"}},
        {"https://host/x/p.html", "//other/i.html", {true, "https://other/i.html"}},
        {"HTTPS://host/x/p.html", "//other/i.html", {true, "https://other/i.html"}},
        {"HTTP://host/x/p.html", "//other/i.html", {true, "http://other/i.html"}},
        // Japanese path segments pass through untouched.
        {"http://host/" + S("日本") + "/p.html",
         "a.html",
         {true, "http://host/" + S("日本") + "/a.html"}},
    };
    for (const RelativeCase& c : cases) {
        SCOPED_TRACE(c.base + " | " + c.link);
        EXPECT_EQ(CommonFuncs_ChangeRelativeUrl(c.base, c.link), c.expected);
    }
}

TEST(ChangeFileNameForUrl, ReplacesTheLastSegment) {
    const RelativeCase cases[] = {
        {"http://host/x.html", "y.html", {true, "http://host/y.html"}},
        {"HTTPS://host/x.html", "y.html", {true, "HTTPS://host/y.html"}},
        {"http://host/a/", "", {true, "http://host/a/"}},
        {"http://host", "", {true, "http://"}},
        {"http:a", "y", {false, "y"}},
        {"", "y", {false, "y"}},
        {"ftp://host/x.html", "y.html", {false, "y.html"}},
        {"http:abcdefg", "y", {false, "y"}},
    };
    for (const RelativeCase& c : cases) {
        SCOPED_TRACE(c.base + " | " + c.link);
        EXPECT_EQ(CommonFuncs_ChangeFileNameForUrl(c.base, c.link), c.expected);
    }
}

// Only a lowercase ".htm" or ".html" at the very end counts. An uppercase extension, a query after
// the extension, a dot in a folder name, or a bare "index.html" with no path is refused.
TEST(IsFileNameForUrl, AcceptsOnlyHtmAndHtmlPages) {
    const struct {
        std::string url;
        bool expected;
    } cases[] = {
        {"http://host/index.html", true},
        {"http://host/a.htm", true},
        {"a/b.c.html", true},
        {"http://host/", false},
        {"http://host/dir.old/", false},
        {"http://host/a.", false},
        {"http://host/INDEX.HTML", false},
        {"http://host/page.php", false},
        {"http://host/html", false},
        {"index.html", false},
        {"", false},
        {"http://host/a.html?x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(CommonFuncs_IsFileNameForUrl(c.url), c.expected);
    }
}

// Every row goes through both the traced helper and DecodeUrlReferences, which must give the same
// result. The flag turns false when some "%" or "&" cannot be decoded, but the text is still
// returned, with those bytes copied and the rest decoded: in "%zz%41" the bad escape stays and
// "%41" becomes "A". Decoding is a single pass, so an "&" made from "%26" does not start a new
// reference.
TEST(ConvertUrlWithReferenceAndEsc, DecodesReferencesAndEscapes) {
    const UrlCase cases[] = {
        {"a%41&amp;b", {true, "aA&b"}},
        {"50%", {false, "50%"}},
        {"a&b", {false, "a&b"}},
        {"", {true, ""}},
        {"plain", {true, "plain"}},
        {"%7e%7E", {true, "~~"}},
        {"%4", {false, "%4"}},
        {"%zz%41", {false, "%zzA"}},
        {"&#x41;&#66;", {true, "AB"}},
        {"&hellip;", {true, "\x20\x26"}},
        {"&#1234567;x", {false, "&#1234567;x"}},
        {"&AMP;", {false, "&AMP;"}},
        {"&&amp;", {false, "&&"}},  // the first "&" reaches ";" through the second
        {"a&b&amp;", {false, "a&b&"}},
        {"&amp", {false, "&amp"}},
        {"&;%", {false, "&;%"}},
        {"%26amp;", {true, "&amp;"}},  // decoded once, not twice
        {"&#0;", {true, std::string(1, '\0')}},
        {S("日本") + "%41", {true, S("日本") + "A"}},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(CommonFuncs_ConvertUrlWithReferenceAndEsc(c.input), c.expected);
        EXPECT_EQ(DecodeUrlReferences(c.input), c.expected);
    }
}

// The input is 200000 "&" bytes with no ";" to close any of them; the result must still come back
// false, with the text copied byte for byte.
TEST(ConvertUrlWithReferenceAndEsc, LongTextsOfUnclosedReferences) {
    // Many "&" without any ";" are copied unchanged.
    const std::string text(200000, '&');
    const FlagText result = DecodeUrlReferences(text);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.text, text);
}

// Row for the two-text predicates: the two URLs and the expected answer.
struct CompareCase {
    std::string a;
    std::string b;
    bool expected;
};

// Two texts match when the shorter one is a prefix of the longer, so an empty text matches
// anything, and the comparison keeps case. A side holding a "%" is decoded before comparing, which
// is why "a&amp;b%20" matches "a&b " and "a&amp;b" does not. A "*" on either side, including one
// that decoding produced, acts as a wildcard, under the length limits given in the row comments.
TEST(CompareUrl, PrefixesAndWildcards) {
    const CompareCase cases[] = {
        {"http://host", "http://host/", true},
        {"http://host/", "http://host/links/index.html", true},
        {"http://host/links/index.html", "http://host/", true},
        {"http://host/x", "http://host/y", false},
        {"", "http://host/", true},
        {"http://HOST/", "http://host/", false},
        // Decoding happens only in a text that holds a "%".
        {"http://host/%7Euser/", "http://host/~user/", true},
        {"http://host/~user/", "http://host/%7euser/", true},
        {"http://host/a&amp;b%20", "http://host/a&b ", true},
        {"http://host/a&amp;b", "http://host/a&b", false},
        // Wildcards on either side.
        {"http://*.host/", "http://sub.host/", true},
        {"http://sub.host/", "http://*.host/", true},
        {"http://*.example/", "http://sub.example/links/", true},
        {"http://*/", "http://sub.host/", false},  // only one byte after "*"
        {"http://*.host/", "https://sub.host/", false},
        {"http://*.host/", "http://sub.other/", false},
        {"http://*.host/", "http://x", false},       // too short
        {"http://*.a", "http://sub.a", true},        // exactly two bytes after "*"
        {"http://*.a", "http://.a", false},          // the other text is too short
        {"http://*.host/", "http://*.host/", true},  // both patterns: prefix rule
        {"*ab", "zzab", true},
        {"%2A.host/x", "sub.host/x", true},  // a decoded "*" is a wildcard
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.a + " | " + c.b);
        EXPECT_EQ(CommonFuncs_CompareUrl(c.a, c.b), c.expected);
    }
}

TEST(IsOwnSiteLink, SkipsShortRelativeAndOwnLinks) {
    const std::string site = "http://my.site/index.html";
    const CompareCase cases[] = {
        {site, "http:/", true},  // six bytes or fewer
        {site, "a.html", true},
        {site, "mailto:someone@example.jp", true},
        {site, "HTTP://other/", true},  // the scheme test is case-sensitive
        {site, "./links/partner.html", true},
        {site, "http://my.site/", true},
        {site, "http://my.site/links/", true},
        {site, "http://my.site", true},
        {site, "http://other.site/", false},
        {site, "https://other.site/", false},
        {site, "https://my.site/", false},  // another scheme is another place
        {"https://my.site/", "https://my.site/x.html", true},
        {"https://my.site/", "http://other.site/", false},
        {"http://*.my.site/", "http://www.my.site/top.html", true},
        // A site URL that does not qualify owns nothing.
        {"", "http://other.site/", false},
        {"http://", "http://other.site/", false},
        {"HTTP://my.site/", "http://my.site/", false},
        {"ftp://my.site/", "http://my.site/", false},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.a + " | " + c.b);
        EXPECT_EQ(CommonFuncs_IsOwnSiteLink(c.a, c.b), c.expected);
    }
}

TEST(GetUrlDirectory, CutsAfterTheLastSlash) {
    const UrlCase cases[] = {
        {"http://host/x/p.html", {true, "http://host/x/"}},
        {"http://host/", {true, "http://host/"}},
        {"HTTP://host/x/", {true, "HTTP://host/x/"}},
        {"https://host/a/b.html", {true, "https://host/a/"}},
        {"http://host", {false, "http://host"}},
        {"http://a/", {true, "http://a/"}},
        {"http:///", {false, "http:///"}},
        {"https://", {false, "https://"}},
        {"ftp://host/x/", {false, "ftp://host/x/"}},
        {"host/x/y.html", {false, "host/x/y.html"}},
        {"", {false, ""}},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(GetUrlDirectory(c.input), c.expected);
    }
}

TEST(HasUrlBody, LongerThanABareScheme) {
    EXPECT_FALSE(CommonFuncs_HasUrlBody(""));
    EXPECT_FALSE(CommonFuncs_HasUrlBody("http://"));
    EXPECT_FALSE(CommonFuncs_HasUrlBody("https://"));
    EXPECT_FALSE(CommonFuncs_HasUrlBody("12345678"));
    EXPECT_TRUE(CommonFuncs_HasUrlBody("http://a/"));
}

// Leading zeros are accepted, but an empty text, a trailing space, a sign or full-width digits
// each make the check fail.
TEST(IsDigitString, OnlyAsciiDigits) {
    EXPECT_FALSE(CommonFuncs_IsDigitString(""));
    EXPECT_TRUE(CommonFuncs_IsDigitString("025"));
    EXPECT_TRUE(CommonFuncs_IsDigitString("0"));
    EXPECT_FALSE(CommonFuncs_IsDigitString("25 "));
    EXPECT_FALSE(CommonFuncs_IsDigitString("-25"));
    EXPECT_FALSE(CommonFuncs_IsDigitString(S("２５")));
}

// Each traced helper must leave its own id in the slot; the slot is reset to kFnNone before every
// call, so the id seen afterwards can only come from that call.
TEST(UrlFunctionIds, TracedFunctionsRecordTheirIds) {
    const struct {
        int id;
        // The lambdas capture nothing, so each converts to this plain function pointer.
        void (*call)();
    } cases[] = {
        {kFnCommonFuncsGetRootForUrl, [] { CommonFuncs_GetRootForUrl("http://h/"); }},
        {kFnCommonFuncsChangeRelativeUrl, [] { CommonFuncs_ChangeRelativeUrl("http://h/", "a"); }},
        {kFnCommonFuncsChangeFileNameForUrl,
         [] { CommonFuncs_ChangeFileNameForUrl("http://h/", "a"); }},
        {kFnCommonFuncsIsFileNameForUrl, [] { CommonFuncs_IsFileNameForUrl("http://h/"); }},
        {kFnCommonFuncsConvertUrlWithReferenceAndEsc,
         [] { CommonFuncs_ConvertUrlWithReferenceAndEsc("a"); }},
        {kFnCommonFuncsCompareUrl, [] { CommonFuncs_CompareUrl("a", "b"); }},
    };
    for (const auto& c : cases) {
        SetCurrentFunctionId(kFnNone);
        c.call();
        EXPECT_EQ(CurrentFunctionId(), c.id);
    }
}

// DecodeUrlReferences gives the same results as the traced decoder, yet neither it nor the other
// three helpers here may touch the slot.
TEST(UrlFunctionIds, UntracedFunctionsLeaveTheIdAlone) {
    SetCurrentFunctionId(kFnNone);
    CommonFuncs_HasUrlBody("http://host/");
    CommonFuncs_IsDigitString("25");
    DecodeUrlReferences("a%41&amp;");
    CommonFuncs_IsOwnSiteLink("http://host/", "a.html");
    EXPECT_EQ(CurrentFunctionId(), kFnNone);
}

}  // namespace
}  // namespace kestrel
