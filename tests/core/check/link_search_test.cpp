// The searches of the link check over the tokens of one page: links back,
// frame sources and inline-frame sources.
#include "core/check/link_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/html/html_lexer.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;

// The lexer's lists for one page (written in UTF-8, analysed as Shift_JIS).
struct Page {
    // The page is written in UTF-8, converted to Shift_JIS by S and analysed from those bytes. The
    // lexer is given the lists before the source, and both steps must succeed.
    explicit Page(const std::string& utf8Html) : sjis(S(utf8Html)) {
        HtmlLexerH lexer;
        lexer.SetLists(lists);
        EXPECT_TRUE(lexer.SetSource(sjis));
        EXPECT_TRUE(lexer.Analyze(false));
    }
    std::string sjis;
    HtmlLexerLists lists;
};

// Banner3Url holds an entity reference, so an img src written the same way can be matched against
// it. Banner 2 is left unset.
UserSite Site(const std::string& url) {
    UserSite site;
    site.SiteName = S("猫の森");
    site.SiteUrl = url;
    site.Banner1Url = "http://user/bn1.gif";
    site.Banner3Url = "http://user/b&amp;n3.gif";
    return site;
}

// Runs one search with an empty FoundLinks, checks that the returned count equals found.Count, and
// returns only the first Count entries.
std::vector<std::uint32_t> Bits(const std::string& html, const UserSite& site) {
    Page page(html);
    FoundLinks found;
    const std::int32_t count = Engine_SearchMutualLink(
        page.lists.tokens, page.lists.urls, page.lists.texts, LinkBackTarget(site), found);
    EXPECT_EQ(count, found.Count);
    return std::vector<std::uint32_t>(found.Bits.begin(), found.Bits.begin() + found.Count);
}

struct HrefCase {
    const char* siteUrl;
    const char* href;
    bool matches;
};

// Covers equivalence: a directory URL also matches index.html and index.htm. Host and file name
// are case-sensitive, relative hrefs never match, and escapes and references are decoded before
// comparing.
TEST(LinkSearchTest, HrefMatchesTheUserSiteWithIndexFileEquivalence) {
    const HrefCase cases[] = {
        {"http://user/", "http://user/", true},
        {"http://user/", "http://user/index.html", true},
        {"http://user/", "http://user/index.htm", true},
        {"http://user/", "http://user", false},
        {"http://user/", "http://USER/", false},
        {"http://user/", "/", false},
        {"http://user/", "index.html", false},
        {"http://user/", "http://user/index.HTML", false},
        {"http://user/", "http://user/%69ndex.html", true},    // escape decoded
        {"http://user/", "http://user/&#105;ndex.htm", true},  // reference decoded
        {"http://user/", "http://user/top.html", false},
        {"http://user/index.html", "http://user/", true},
        {"http://user/index.html", "http://user/index.html", true},
        {"http://user/index.html", "http://user/index.htm", false},
        {"http://user/index.htm", "http://user/", true},
        {"http://user/index.htm", "http://user/index.html", false},
        {"http://user/%7Eme/", "http://user/~me/", true},  // the site URL is decoded too
    };
    for (const HrefCase& c : cases) {
        // The anchor text is the site name, so a matching href yields exactly one kFoundText
        // entry.
        const std::string html = std::string("<a href=\"") + c.href + "\">猫の森</a>";
        const std::vector<std::uint32_t> expected =
            c.matches ? std::vector<std::uint32_t>{kFoundText} : std::vector<std::uint32_t>{};
        EXPECT_EQ(Bits(html, Site(c.siteUrl)), expected) << c.siteUrl << " / " << c.href;
    }
}

struct AnchorCase {
    const char* name;
    const char* html;
    std::vector<std::uint32_t> bits;
};

TEST(LinkSearchTest, RecordsHowEachAnchorToTheUserSiteIsMade) {
    // Each closed anchor to the user site adds one value: 1 for the site name in its text, 2 for
    // an img whose src is a user banner, 4 for an img with any other src. These combine, e.g. name
    // plus copied banner gives 1+4 = 5. Once an own banner is seen, later images are ignored.
    const AnchorCase cases[] = {
        {"site name", "<a href='http://user/'>猫の森</a>", {1}},
        {"name inside other text", "<p><a href='http://user/'>ようこそ猫の森へ</a>", {1}},
        {"name across unknown tags", "<a href='http://user/'>猫の<b>森</b></a>", {1}},
        {"other text only", "<a href='http://user/'>こちら</a>", {}},
        {"banner", "<a href='http://user/'><img src='http://user/bn1.gif'></a>", {2}},
        {"banner with a reference",
         "<a href='http://user/'><img src='http://user/b&amp;n3.gif'></a>",
         {2}},
        {"name and banner",
         "<a href='http://user/'>猫の森<img src='http://user/bn1.gif'></a>",
         {3}},
        {"copied banner", "<a href='http://user/'><img src='my/copy.gif'></a>", {4}},
        {"name and copied banner", "<a href='http://user/'><img src='copy.gif'>猫の森</a>", {5}},
        {"copied then own banner",
         "<a href='http://user/'><img src='copy.gif'><img src='http://user/bn1.gif'></a>",
         {6}},
        {"own banner then copied: later images are passed over",
         "<a href='http://user/'><img src='http://user/bn1.gif'><img src='copy.gif'></a>",
         {2}},
        {"src after another attribute",
         "<a href='http://user/'><img name=x src='http://user/bn1.gif'></a>",
         {2}},
        {"href after another attribute", "<a name=top href='http://user/'>猫の森</a>", {1}},
        {"text right after an image without src is passed over",
         "<a href='http://user/'><img alt=x>猫の森</a>",
         {}},
        {"image without src, text later", "<a href='http://user/'><img alt=x><p>猫の森</a>", {1}},
        {"unset banner field is no banner", "<a href='http://user/'><img src='http://'></a>", {4}},
        {"other site", "<a href='http://other/'>猫の森</a>", {}},
        {"never closed", "<a href='http://user/'>猫の森", {}},
        {"open anchor dropped by the next one",
         "<a href='http://user/'>猫の森<a href='http://user/'>x</a>",
         {}},
        {"each anchor judged by its own content",
         "<a href='http://user/'><img src='c.gif'></a><a href='http://user/'>猫の森</a>",
         {4, 1}},
        {"image before the anchor does not count",
         "<img src='http://user/bn1.gif'><a href='http://user/'>猫の森</a>",
         {1}},
        {"name in an anchor to another site does not count",
         "<a href='http://x/'>猫の森</a><a href='http://user/'>x</a>",
         {}},
        {"anchor without href", "<a name=x>猫の森</a><a href='http://user/'>猫の森</a>", {1}},
    };
    for (const AnchorCase& c : cases) {
        EXPECT_EQ(Bits(c.html, Site("http://user/")), c.bits) << c.name;
    }
}

TEST(LinkSearchTest, SiteNameMatchesOnlyOnCharacterBoundariesAndNeverWhenEmpty) {
    // "ア" is 83 41 in Shift_JIS: a site name "A" must not match its second byte.
    UserSite site = Site("http://user/");
    site.SiteName = "A";
    // The expected results show the name is compared byte for byte, case-sensitively, only at
    // character starts, and never when it is empty.
    EXPECT_EQ(Bits("<a href='http://user/'>ア</a>", site), std::vector<std::uint32_t>{});
    EXPECT_EQ(Bits("<a href='http://user/'>アA</a>", site), std::vector<std::uint32_t>{1});
    site.SiteName = "";
    EXPECT_EQ(Bits("<a href='http://user/'>anything</a>", site), std::vector<std::uint32_t>{});
    site.SiteName = "neko";
    EXPECT_EQ(Bits("<a href='http://user/'>NEKO</a>", site), std::vector<std::uint32_t>{});
}

TEST(LinkSearchTest, OnlyTheFirstTenLinksAreRecordedAndSearchesAdd) {
    std::string html;
    // Eleven matching anchors are written, but the search stops recording at ten.
    for (int i = 0; i < 11; ++i) html += "<a href='http://user/'>猫の森</a>";
    Page page(html);
    const LinkBackTarget target(Site("http://user/"));
    FoundLinks found;
    EXPECT_EQ(Engine_SearchMutualLink(page.lists.tokens, page.lists.urls, page.lists.texts, target,
                                      found),
              10);
    Page second("<a href='http://user/'>猫の森</a>");
    // After a Reset, one manually added entry stays first, so the search appends its text entry
    // after it and returns the total of 2.
    found.Reset();
    found.Add(kFoundBanner);
    EXPECT_EQ(Engine_SearchMutualLink(second.lists.tokens, second.lists.urls, second.lists.texts,
                                      target, found),
              2);
    EXPECT_EQ(found.Bits[0], kFoundBanner);
    EXPECT_EQ(found.Bits[1], kFoundText);
}

TEST(LinkSearchTest, AnIndexPastTheEndOfItsListStopsTheScanWithCountZero) {
    const LinkBackTarget target(Site("http://user/"));
    LexerStringList urls;
    urls.push_back("http://user/");
    LexerStringList texts;
    // Each token pairs a kind with an index into the url or text list. Here the text index 3
    // points past an empty list, and below the value index 7 points past a one-entry list.
    const LexerTokenList badText = {{kTokenStartTag, kElemA},
                                    {kTokenAttrName, kAttrHref},
                                    {kTokenAttrValue, 0},
                                    {kTokenText, 3}};
    const LexerTokenList badUrl = {
        {kTokenStartTag, kElemA}, {kTokenAttrName, kAttrHref}, {kTokenAttrValue, 7}};
    for (const LexerTokenList* tokens : {&badText, &badUrl}) {
        FoundLinks found;
        found.Add(kFoundText);
        // A bad index ends the scan with 0 and empties `found`, even though it already held an
        // entry.
        EXPECT_EQ(Engine_SearchMutualLink(*tokens, urls, texts, target, found), 0);
        EXPECT_EQ(found.Count, 0);
    }
    std::vector<std::string> sources = {"old"};
    const LexerTokenList badFrame = {
        {kTokenStartTag, kElemFrame}, {kTokenAttrName, kAttrSrc}, {kTokenAttrValue, 9}};
    // The frame and inline-frame searches likewise return 0 and clear the list they were given.
    EXPECT_EQ(Engine_SearchFrameLink(badFrame, urls, sources), 0);
    EXPECT_TRUE(sources.empty());
    const LexerTokenList badIFrame = {
        {kTokenStartTag, kElemIframe}, {kTokenAttrName, kAttrSrc}, {kTokenAttrValue, 9}};
    sources = {"old"};
    EXPECT_EQ(Engine_ProduceIFrameUrlInPage(badIFrame, urls, sources), 0);
    EXPECT_TRUE(sources.empty());
}

struct SourceCase {
    const char* name;
    const char* html;
    std::vector<std::string> frames;
    std::vector<std::string> iframes;
};

TEST(LinkSearchTest, FrameSourcesNeedSrcFirstInlineFrameSourcesDoNot) {
    const std::string longSrc(300, 'x');
    // A frame's src counts only as its first attribute, and a valueless src is skipped. An inline
    // frame's src may follow other attributes, but its search stops at the next start tag or at
    // text.
    const SourceCase cases[] = {
        {"frameset",
         "<frameset><frame src='a.html'><frame name=main src='main.html'><frame src='c.html' "
         "name=c></frameset>",
         {"a.html", "c.html"},
         {}},
        {"frame without a value", "<frame src><frame src='b.html'>", {"b.html"}, {}},
        {"iframe, src after name", "<iframe name=x src='y.html'></iframe>", {}, {"y.html"}},
        {"iframe, src first", "<iframe src='z.html' name=q></iframe>", {}, {"z.html"}},
        {"iframe without src", "<iframe name=x></iframe><p>text", {}, {}},
        {"iframe search ends at the next start tag",
         "<iframe name=x><iframe src='w.html'>",
         {},
         {"w.html"}},
        {"iframe search ends at text", "<iframe name=x>text<img src='i.gif'>", {}, {}},
        {"both kinds", "<frame src='f.html'><iframe src='i.html'>", {"f.html"}, {"i.html"}},
    };
    for (const SourceCase& c : cases) {
        Page page(c.html);
        // Each list starts with a stale entry, so matching the expected list also shows it was
        // replaced rather than added to.
        std::vector<std::string> frames = {"stale"};
        std::vector<std::string> iframes = {"stale"};
        EXPECT_EQ(Engine_SearchFrameLink(page.lists.tokens, page.lists.urls, frames),
                  static_cast<int>(c.frames.size()))
            << c.name;
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(Engine_ProduceIFrameUrlInPage(page.lists.tokens, page.lists.urls, iframes),
                  static_cast<int>(c.iframes.size()))
            << c.name;
        EXPECT_EQ(iframes, c.iframes) << c.name;
    }
}

TEST(LinkSearchTest, SourcesAreCutTo255Bytes) {
    const std::string longSrc(300, 'x');
    // Unquoted 300-byte values: both searches keep only the first 255 bytes of each source.
    Page page("<frame src=" + longSrc + "><iframe src=" + longSrc + ">");
    std::vector<std::string> frames;
    std::vector<std::string> iframes;
    ASSERT_EQ(Engine_SearchFrameLink(page.lists.tokens, page.lists.urls, frames), 1);
    ASSERT_EQ(Engine_ProduceIFrameUrlInPage(page.lists.tokens, page.lists.urls, iframes), 1);
    EXPECT_EQ(frames[0], std::string(255, 'x'));
    EXPECT_EQ(iframes[0], std::string(255, 'x'));
}

}  // namespace
}  // namespace kestrel
