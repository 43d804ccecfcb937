// What a partner's page says of its canonical address, and the text of the
// anchor that links back, read from the page's Shift_JIS text.
#include "core/check/page_facts.h"

#include <gtest/gtest.h>

#include <string>

#include "core/check/follow_flags.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;

// Each case pairs a page with the canonical href expected from it. A rel may hold canonical among
// other tokens. Tag, attribute and rel value match in any case. &amp; is decoded, and blanks and
// line breaks inside the href are dropped. The nullopt cases show what does not count: a link
// inside a script, an empty or missing href, a link in the body, and an anchor rather than a link
// element.
TEST(PageFactsTest, CanonicalLinkInTheHead) {
    struct Case {
        const char* page;
        std::optional<std::string> href;
    };
    for (const Case& c : std::vector<Case>{
             {"<head><link rel=canonical href='/a.html'></head>", "/a.html"},
             {"<HEAD><LINK HREF=\"http://x/b?p=1&amp;q=2\" REL=\"Canonical\"></HEAD>",
              "http://x/b?p=1&q=2"},
             {"<link rel='alternate canonical' href=' /c\n.html '>", "/c.html"},
             {"<link rel=stylesheet href=s.css><link rel=canonical href=/d>", "/d"},
             {"<!-- <link rel=canonical href=/commented> --><link rel=canonical href=/e>", "/e"},
             {"<script>'<link rel=canonical href=/in-script>'</script>", std::nullopt},
             {"<link rel=canonical href=''>", std::nullopt},
             {"<link rel=canonical>", std::nullopt},
             {"<body><link rel=canonical href=/in-body></body>", std::nullopt},
             {"<a rel=canonical href=/anchor>x</a>", std::nullopt},
         }) {
        // Streaming the page makes a failure name the case that broke.
        EXPECT_EQ(CanonicalHrefInPage(c.page), c.href) << c.page;
    }
}

TEST(PageFactsTest, CanonicalInLinkHeader) {
    EXPECT_EQ(CanonicalInLinkHeader("<https://x.jp/a>; rel=\"canonical\""), "https://x.jp/a");
    // Of several comma-separated links, the one whose rel holds canonical is chosen, and the rel
    // is matched in any case.
    EXPECT_EQ(CanonicalInLinkHeader("<https://x.jp/p.css>; rel=preload; as=style, "
                                    "<https://x.jp/b>; rel=\"Canonical\""),
              "https://x.jp/b");
    // No blank is needed after the semicolon.
    EXPECT_EQ(CanonicalInLinkHeader("<https://x.jp/c>;rel=canonical"), "https://x.jp/c");
    // The comma inside the quoted title must not split the header into two links, and canonical
    // may be one of several rel tokens.
    EXPECT_EQ(CanonicalInLinkHeader("<https://x.jp/d>; title=\"a, b\"; rel=\"x canonical\""),
              "https://x.jp/d");
    // No canonical rel, an empty header and an unclosed angle bracket all give no address.
    EXPECT_EQ(CanonicalInLinkHeader("<https://x.jp/e>; rel=alternate"), std::nullopt);
    EXPECT_EQ(CanonicalInLinkHeader(""), std::nullopt);
    EXPECT_EQ(CanonicalInLinkHeader("<https://x.jp/f"), std::nullopt);
}

TEST(PageFactsTest, CanonicalUrlResolvesAgainstTheFinalAddressAndPrefersThePage) {
    const std::string header = "</from-header>; rel=canonical";
    EXPECT_EQ(CanonicalUrlOf("<link rel=canonical href='../top.html'>", header,
                             "http://x.jp/dir/sub/page.html"),
              "http://x.jp/dir/top.html");
    // With no link in the page, the header's root-relative path keeps the scheme, host and port
    // 8443 of the final address.
    EXPECT_EQ(CanonicalUrlOf("<p>none</p>", header, "https://x.jp:8443/a/b"),
              "https://x.jp:8443/from-header");
    // Neither the page nor the header names one, so the result is empty.
    EXPECT_EQ(CanonicalUrlOf("<p>none</p>", "", "http://x.jp/"), "");
    // An empty canonical never differs. Host case, a missing root slash and a fragment are not
    // differences, but a query or another scheme is.
    EXPECT_FALSE(CanonicalDiffers("", "http://x.jp/"));
    EXPECT_FALSE(CanonicalDiffers("http://X.jp", "http://x.jp/"));
    EXPECT_FALSE(CanonicalDiffers("http://x.jp/a#top", "http://x.jp/a"));
    EXPECT_TRUE(CanonicalDiffers("http://x.jp/a", "http://x.jp/a?x=1"));
    EXPECT_TRUE(CanonicalDiffers("https://x.jp/a", "http://x.jp/a"));
}

// The text of the first anchor of page, found as the check finds it.
std::string AnchorOf(const std::string& utf8Page) {
    // Pages reach the check in Shift_JIS, so the UTF-8 test text is converted first.
    const std::string page = S(utf8Page);
    const std::size_t at = page.find("<a");
    // The text starts just after the '>' that closes the first "<a" tag.
    const std::size_t end = page.find('>', at);
    return AnchorTextAt(page, end + 1);
}

// Tags are dropped, each run of white space becomes one blank, and blanks at either end are
// trimmed.
TEST(PageFactsTest, AnchorTextLeavesTagsOutAndMakesWhiteSpaceOneBlank) {
    EXPECT_EQ(AnchorOf("<a href=x>猫の森</a>"), "猫の森");
    EXPECT_EQ(AnchorOf("<a href=x>\n  <b>猫の</b><span class='x'>森</span>\n\t へ </a>"),
              "猫の森 へ");
    // A <br> in either form and case becomes a blank between words.
    EXPECT_EQ(AnchorOf("<a href=x>猫<br>の<BR/>森</a>"), "猫 の 森");
    // Named, hex and decimal entities are decoded. &nbsp; becomes U+00A0, not a plain blank.
    EXPECT_EQ(AnchorOf("<a href=x>A &amp; B&nbsp;&#x732B;&#29483;</a>"), "A & B\u00a0猫猫");
    // An image's alt text is not anchor text.
    EXPECT_EQ(AnchorOf("<a href=x><img src=b.gif alt='banner'></a>"), "");
    // The contents of comments and scripts are left out.
    EXPECT_EQ(AnchorOf("<a href=x>one<!-- <b>hidden</b> --> two<script>x()</script></a>"),
              "one two");
    // A second "<a" ends the first anchor's text.
    EXPECT_EQ(AnchorOf("<a href=x>open <a href=y>next</a>"), "open");
    // A '<' that opens no tag stays as text. An upper-case closing tag with a blank before its '>'
    // still ends the text.
    EXPECT_EQ(AnchorOf("<a href=x>1 < 2 </A >after"), "1 < 2");
    // With no closing tag, the text runs to the end of the page.
    EXPECT_EQ(AnchorOf("<a href=x>no end"), "no end");
}

std::size_t Chars(const std::string& utf8) {
    std::size_t chars = 0;
    // Counts characters by counting bytes that are not UTF-8 continuation bytes (10xxxxxx). "猫" is
    // three bytes and counts as one.
    for (const char c : utf8) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return chars;
}

TEST(PageFactsTest, AnchorTextIsCutAt200Characters) {
    std::string solid;
    for (int i = 0; i < 300; ++i) solid += "猫";
    // 300 characters are cut to kAnchorTextMaxChars, and the cut is a prefix of the source.
    const std::string cut = AnchorOf("<a href=x>" + solid + "</a>");
    EXPECT_EQ(Chars(cut), kAnchorTextMaxChars);
    EXPECT_TRUE(solid.starts_with(cut));
    // A cut that would end in a blank leaves the blank out.
    std::string spaced;
    // "猫 " 150 times is 300 characters. The 200th is a blank, so it is dropped and 199 remain.
    for (int i = 0; i < 150; ++i) spaced += "猫 ";
    const std::string out = AnchorOf("<a href=x>" + spaced + "</a>");
    EXPECT_EQ(Chars(out), kAnchorTextMaxChars - 1);
    EXPECT_TRUE(out.starts_with("猫 猫 "));
    EXPECT_TRUE(out.ends_with("猫"));
}

TEST(PageFactsTest, TheCollectorKeepsTheTextOfTheFirstAnchorLinkingBack) {
    UserSite site;
    site.SiteName = S("猫の森");
    site.SiteUrl = "http://neko.example.jp/";
    const LinkBackTarget target(site);
    const std::string page =
        S("<a href='http://inu/'>犬</a><p><a rel=nofollow\n href='http://neko.example.jp/'>\n"
          "  <b>猫の</b>\n森</a>");
    const LinkBackAnchor anchor = FindLinkBackAnchor(page, target);
    ASSERT_TRUE(anchor.found);
    // textStart points into the page, so AnchorTextAt gives the same normal text. The "\n" after
    // </b> becomes the single blank in "猫の 森".
    EXPECT_EQ(AnchorTextAt(page, anchor.textStart), "猫の 森");
    // Looking the anchor up by the site URL lands on the same text position.
    const LinkBackAnchor byHref = FindAnchorByHref(page, "http://neko.example.jp/");
    ASSERT_TRUE(byHref.found);
    EXPECT_EQ(byHref.textStart, anchor.textStart);
}

}  // namespace
}  // namespace kestrel
