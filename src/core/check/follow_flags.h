#pragma once
// Follow flags: whether a partner's link back passes anything on to the user
// site. Three sources mark a link as not followed:
//   - the anchor of the link back carries rel with nofollow, sponsored or ugc;
//   - the page has <meta name="robots"> (or name="googlebot") whose content
//     holds noindex or nofollow;
//   - the response had an X-Robots-Tag header with noindex or nofollow.
// The flags are decided from what the link check already has: the token lists
// of the page (the meta elements), the page's Shift_JIS text (the lexer keeps
// no rel attribute, so the anchors are read once more for it) and the header.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/check/link_search.h"
#include "core/html/lexer_string_list.h"
#include "core/html/lexer_tokens.h"

namespace kestrel {

enum FollowFlag : std::uint32_t {
    kFollowRelNofollow = 1,
    kFollowRelSponsored = 2,
    kFollowRelUgc = 4,
    kFollowMetaNoindex = 8,
    kFollowMetaNofollow = 16,
    kFollowHeaderNoindex = 32,
    kFollowHeaderNofollow = 64,
};
inline constexpr std::uint32_t kFollowAllFlags = 127;

// What the result line names besides the follow flags (never stored as
// follow flags): the site's robots.txt disallows the page, and the page
// names another canonical address.
enum ResultLineFlag : std::uint32_t {
    kFollowRobotsTxt = 128,
    kFollowCanonical = 256,
};
inline constexpr std::uint32_t kResultLineAllFlags = kFollowAllFlags | 384;

// The rel flags of a rel value: space-separated tokens in any case and order.
std::uint32_t RelFollowFlags(std::string_view rel);

// The flags of the page's robots meta elements, over the lexer's token lists:
// a meta element whose name is robots or googlebot (any case) and whose
// content lists noindex, nofollow or none (none = both), separated by commas
// or blanks.
std::uint32_t MetaRobotsFlags(const LexerTokenList& tokens, const LexerStringList& values);

// The flags of an X-Robots-Tag header value (several headers joined by
// commas). A value may name a user agent first ("googlebot: noindex").
std::uint32_t RobotsHeaderFlags(std::string_view header);

// The first anchor of the page whose href points at the user site: its href
// as written (blanks trimmed), the flags of its rel and where its content
// begins in the page (just after the start tag).
struct LinkBackAnchor {
    bool found = false;
    std::string href;
    std::uint32_t relFlags = 0;
    std::size_t textStart = 0;
};
LinkBackAnchor FindLinkBackAnchor(std::string_view page, const LinkBackTarget& target);

// The same from the lexer's lists, which the check has anyway: the first href
// of an anchor that points at the user site, as the lexer keeps it. An href
// without references or escapes that is no start of the user site's URL (with
// "index.html") cannot point at it and is passed over without decoding.
class LinkBackUrlFinder final {
public:
    explicit LinkBackUrlFinder(const UserSite& site);
    std::optional<std::string_view> First(const LexerTokenList& tokens,
                                          const LexerStringList& urls) const;
    const LinkBackTarget& Target() const { return m_target; }

private:
    bool CanMatch(std::string_view href) const;

    LinkBackTarget m_target;
    std::string m_longest;  // the site URL with "index.html" when it names no file
    bool m_plain = false;   // the site URL holds no references or escapes
};
// The first anchor of the page whose cleaned href is href, found by looking
// for href in the page first; not found when there is none.
LinkBackAnchor FindAnchorByHref(std::string_view page, std::string_view href);

// The follow flags of one partner, gathered page by page as the link check
// analyses them (the partner's page, then the frames or inline frames it
// follows): the robots meta elements and the X-Robots-Tag header of every
// page, and the rel of the first anchor that links back, with its href and text.
class FollowFlagsCollector final {
public:
    explicit FollowFlagsCollector(const UserSite& site) : m_finder(site) {}

    // Before a partner.
    void Reset();
    // One analysed page: the lexer's lists, its Shift_JIS text and the
    // response's X-Robots-Tag headers.
    void AddPage(const LexerTokenList& tokens, const LexerStringList& urls,
                 const LexerStringList& values, std::string_view page, std::string_view robotsTag);

    std::uint32_t Flags() const { return m_flags; }
    // The href of the first anchor linking back (empty when none was found).
    const std::string& LinkUrl() const { return m_linkUrl; }
    // The text of that anchor (UTF-8, AnchorTextAt; empty when none was found).
    const std::string& AnchorText() const { return m_anchorText; }
    const LinkBackTarget& Target() const { return m_finder.Target(); }

private:
    LinkBackUrlFinder m_finder;
    std::uint32_t m_flags = 0;
    bool m_anchorFound = false;
    std::string m_linkUrl;
    std::string m_anchorText;
};

// The flags as words: "nofollow, sponsored, ugc, noindex" style, each word once,
// in a fixed order; the source is given by a prefix ("meta ", "header "); then
// "robots.txt" and "canonical" for the result-line flags. Empty for no flags.
std::string FollowFlagsText(std::uint32_t flags);

// The extra line of the result log under a partner's line, Shift_JIS:
// "　　※ " followed by FollowFlagsText. Empty for no flags.
std::string FollowFlagsLogLine(std::uint32_t flags);

}  // namespace kestrel
