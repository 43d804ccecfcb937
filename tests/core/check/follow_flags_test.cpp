// Follow flags over small pages: rel values, robots meta elements and the
// X-Robots-Tag header.
#include "core/check/follow_flags.h"

#include <gtest/gtest.h>

#include <string>

#include "core/html/html_lexer.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;
using test::U;

// The partner site every case looks for. Its URL is the link-back target, and its name is
// converted by S, the same way the pages are built.
UserSite Site() {
    UserSite site;
    site.SiteName = S("猫の森");
    site.SiteUrl = "http://neko.example.jp/";
    return site;
}

// One page and the anchor expected from it: whether it is found, the href as reported with
// surrounding blanks trimmed, and the rel flags ORed together.
struct RelCase {
    const char* html;
    bool found;
    const char* href;
    std::uint32_t flags;
};

// Each case is checked along two paths that must agree on found, href and flags.
// FindLinkBackAnchor scans the page text directly; the check's own path takes the lexer's URL
// first and then its tag.
TEST(FollowFlagsTest, TheRelOfTheFirstLinkBackInAnyCaseAndOrder) {
    const RelCase cases[] = {
        {"<a href='http://neko.example.jp/'>x</a>", true, "http://neko.example.jp/", 0},
        {"<A HREF=\"http://neko.example.jp/\" REL=\"NoFollow\">x</A>", true,
         "http://neko.example.jp/", kFollowRelNofollow},
        {"<a rel='ugc  Sponsored nofollow' href='http://neko.example.jp/index.html'>x</a>", true,
         "http://neko.example.jp/index.html",
         kFollowRelNofollow | kFollowRelSponsored | kFollowRelUgc},
        {"<a\nrel=nofollow href=\"http://neko.example.jp/\">x</a>", true, "http://neko.example.jp/",
         kFollowRelNofollow},
        {"<a href='  http://neko.example.jp/ ' rel='noopener external'>x</a>", true,
         "http://neko.example.jp/", 0},
        // rel on other links, or words that only contain the flag, do not count
        {"<a href='http://other/' rel='nofollow'>o</a><a href='http://neko.example.jp/'>x</a>",
         true, "http://neko.example.jp/", 0},
        {"<a href='http://neko.example.jp/' rel='nofollowx ugc2'>x</a>", true,
         "http://neko.example.jp/", 0},
        // commented out, inside a script, or a different element: no link back
        {"<!-- <a href='http://neko.example.jp/' rel='nofollow'>x</a> -->", false, "", 0},
        {"<script>var s=\"<a href='http://neko.example.jp/' rel=nofollow>\";</script>", false, "",
         0},
        {"<abbr href='http://neko.example.jp/' rel='nofollow'>x</abbr>", false, "", 0},
        {"<a href='http://neko.example.jp/other.html' rel='nofollow'>x</a>", false, "", 0},
        // a Japanese text before the link does not break the scan
        {"<p>猫のリンク</p><a rel=sponsored href=\"http://neko.example.jp/\">y</a>", true,
         "http://neko.example.jp/", kFollowRelSponsored},
    };
    // Target and finder are built from the same site, so both paths look for the same URL.
    const LinkBackTarget target(Site());
    const LinkBackUrlFinder finder(Site());
    for (const RelCase& c : cases) {
        const std::string page = S(c.html);
        const LinkBackAnchor a = FindLinkBackAnchor(page, target);
        EXPECT_EQ(a.found, c.found) << c.html;
        EXPECT_EQ(a.href, c.href) << c.html;
        EXPECT_EQ(a.relFlags, c.flags) << c.html;

        // The way a check finds it: the lexer's href first, then its tag.
        HtmlLexerLists lists;
        HtmlLexerH lexer;
        lexer.SetLists(lists);
        ASSERT_TRUE(lexer.SetSource(page));
        ASSERT_TRUE(lexer.Analyze(false));
        // First gives the first lexed URL that points at the site; an empty optional means this
        // path sees no link back.
        const std::optional<std::string_view> url = finder.First(lists.tokens, lists.urls);
        ASSERT_EQ(url.has_value(), c.found) << c.html;
        if (!url) continue;
        // The href found by the lexer is looked up again in the raw page to read the rel of the
        // tag it came from.
        const LinkBackAnchor b = FindAnchorByHref(page, *url);
        EXPECT_TRUE(b.found) << c.html;
        EXPECT_EQ(b.href, c.href) << c.html;
        EXPECT_EQ(b.relFlags, c.flags) << c.html;
    }
}

// For every href form, the lexer-side finder must answer yes exactly when MatchesHref does on the
// same lexed URL. Which forms match is not fixed here, only that the two agree.
TEST(FollowFlagsTest, TheUrlFinderAgreesWithTheTargetOnEveryHrefForm) {
    struct FinderCase {
        const char* siteUrl;
        const char* href;
    };
    const FinderCase cases[] = {
        {"http://neko.example.jp/", "http://neko.example.jp/"},
        {"http://neko.example.jp/", "http://neko.example.jp/index.htm"},
        {"http://neko.example.jp/", "http://neko.example.jp/index.html"},
        {"http://neko.example.jp/", "http://neko.example.jp/index.html#top"},
        {"http://neko.example.jp/", "http://neko.example.jp"},
        {"http://neko.example.jp/", "http://neko.example.jp/%69ndex.html"},
        {"http://neko.example.jp/", "http://neko&#46;example.jp/"},
        {"http://neko.example.jp/", "http://inu.example.jp/"},
        {"http://neko.example.jp/top.html", "http://neko.example.jp/top.html"},
        {"http://neko.example.jp/top.html", "http://neko.example.jp/"},
        {"http://neko.example.jp/a%20b/", "http://neko.example.jp/a b/"},
        {"http://neko.example.jp/a%20b/", "http://neko.example.jp/a%20b/"},
    };
    for (const FinderCase& c : cases) {
        UserSite site;
        site.SiteUrl = c.siteUrl;
        const LinkBackUrlFinder finder(site);
        // A page with exactly one anchor, so lists.urls[0] is its href.
        const std::string page = std::string("<a href='") + c.href + "'>x</a>";
        HtmlLexerLists lists;
        HtmlLexerH lexer;
        lexer.SetLists(lists);
        ASSERT_TRUE(lexer.SetSource(page));
        ASSERT_TRUE(lexer.Analyze(false));
        ASSERT_EQ(lists.urls.size(), 1u) << c.href;
        EXPECT_EQ(finder.First(lists.tokens, lists.urls).has_value(),
                  LinkBackTarget(site).MatchesHref(lists.urls[0]))
            << c.siteUrl << " " << c.href;
    }
}

// The same URL text outside an href, in the text and in an alt, must be skipped. The anchor whose
// href breaks across a line must still be found, with the ugc flag from its rel.
TEST(FollowFlagsTest, AnHrefWrittenOtherwiseThanTheLexerKeepsItIsStillFound) {
    // The same text first in the page's words, then in another attribute;
    // the href itself is broken over two lines.
    const std::string page =
        S("<p>http://neko.example.jp/</p><img alt='http://neko.example.jp/' src='x.gif'>"
          "<a rel=ugc href='http://neko.\nexample.jp/'>猫の森</a>");
    const LinkBackAnchor a = FindAnchorByHref(page, "http://neko.example.jp/");
    EXPECT_TRUE(a.found);
    EXPECT_EQ(a.relFlags, kFollowRelUgc);
    EXPECT_FALSE(FindAnchorByHref(page, "http://other/").found);
    // An unclosed quote before it does not stop the scan.
    const LinkBackAnchor b =
        FindAnchorByHref(S("<a title='x href='http://neko.example.jp/'>x</a><a rel=sponsored "
                           "href=\"http://neko.example.jp/\">y</a>"),
                         "http://neko.example.jp/");
    EXPECT_TRUE(b.found);
    EXPECT_EQ(b.relFlags, kFollowRelSponsored);
}

// Converts html with S, lexes it and reads the robots flags from the token and value lists. EXPECT
// is used instead of ASSERT because gtest's ASSERT cannot be used in a function that returns a
// value.
std::uint32_t MetaFlags(const std::string& html) {
    const std::string sjis = S(html);
    HtmlLexerLists lists;
    HtmlLexerH lexer;
    lexer.SetLists(lists);
    EXPECT_TRUE(lexer.SetSource(sjis));
    EXPECT_TRUE(lexer.Analyze(false));
    return MetaRobotsFlags(lists.tokens, lists.values);
}

// The names robots and googlebot both count, and case is ignored. none sets both flags. name and
// content must be on the same element, http-equiv does not count, and the flags of several
// elements combine.
TEST(FollowFlagsTest, RobotsMetaElements) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"<meta name='robots' content='noindex'>", kFollowMetaNoindex},
        {"<META NAME=\"ROBOTS\" CONTENT=\"NOFOLLOW, NOINDEX\">",
         kFollowMetaNoindex | kFollowMetaNofollow},
        {"<meta content='index,nofollow' name='googlebot'>", kFollowMetaNofollow},
        {"<meta name='robots' content='none'>", kFollowMetaNoindex | kFollowMetaNofollow},
        {"<meta name='robots' content='index, follow'>", 0},
        {"<meta name='description' content='noindex nofollow'>", 0},
        {"<meta http-equiv='robots' content='noindex'>", 0},
        {"<meta name='robots'><meta content='noindex'>", 0},
        {"<head><meta name='robots' content='noarchive'>"
         "<meta name='googlebot' content='noindex'></head>",
         kFollowMetaNoindex},
    };
    for (const auto& [html, flags] : cases) EXPECT_EQ(MetaFlags(html), flags) << html;
}

// An empty header gives no flags. Bot-name prefixes are ignored, so flags meant for different bots
// combine. none means noindex and nofollow.
TEST(FollowFlagsTest, RobotsHeader) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"", 0},
        {"noindex", kFollowHeaderNoindex},
        {"NoFollow", kFollowHeaderNofollow},
        {"noarchive, nosnippet", 0},
        {"none", kFollowHeaderNoindex | kFollowHeaderNofollow},
        {"googlebot: noindex, otherbot: nofollow", kFollowHeaderNoindex | kFollowHeaderNofollow},
        {"unavailable_after: 25 Jun 2010 15:00:00 PST", 0},
    };
    for (const auto& [header, flags] : cases) EXPECT_EQ(RobotsHeaderFlags(header), flags) << header;
}

// Zero flags give empty text and no log line. Several flags are listed rel first, then meta, then
// header.
TEST(FollowFlagsTest, TextAndResultLogLine) {
    EXPECT_EQ(FollowFlagsText(0), "");
    EXPECT_EQ(FollowFlagsLogLine(0), "");
    EXPECT_EQ(FollowFlagsText(kFollowMetaNoindex | kFollowRelNofollow | kFollowHeaderNofollow),
              "nofollow, meta noindex, header nofollow");
    // U turns the log line back into UTF-8 for the comparison; the line is indented with two
    // full-width spaces before the mark.
    EXPECT_EQ(U(FollowFlagsLogLine(kFollowRelNofollow)), "　　※ nofollow");
}

}  // namespace
}  // namespace kestrel
