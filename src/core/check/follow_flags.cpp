/*
 * Works out why a link back may pass no credit: rel words on the anchor, robots meta tags and a
 * robots header value each become bits in one flag word. LinkBackUrlFinder walks the lexer's
 * tokens for the first anchor href that matches the user site. FindAnchorByHref then finds that
 * anchor in the raw page to read its rel and where its text begins. FollowFlagsCollector adds up
 * flags over the pages of one partner and keeps the first anchor found. FollowFlagsText and
 * FollowFlagsLogLine turn the bits into display text.
 */
#include "core/check/follow_flags.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "core/check/page_facts.h"
#include "core/check/tag_reader.h"
#include "core/text/codec.h"
#include "core/text/sjis.h"
#include "core/url/url_utils.h"

namespace kestrel {
namespace {

using tags::IsNameChar;
using tags::ReadAttributes;

// Vertical tab is not counted as a blank.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Calls f on every word of s, words being separated by blanks or the given
// extra separators.
template <typename F>
void ForEachWord(std::string_view s, std::string_view separators, F f) {
    // Each pass skips the separators, then takes the run up to the next one. Empty words are never
    // passed, so "noindex,,nofollow" gives exactly two words.
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (IsBlank(s[i]) || separators.find(s[i]) != std::string_view::npos))
            ++i;
        std::size_t end = i;
        while (end < s.size() && !IsBlank(s[end]) &&
               separators.find(s[end]) == std::string_view::npos)
            ++end;
        if (end > i) f(s.substr(i, end - i));
        i = end;
    }
}

// The noindex/nofollow flags of a robots directive list.
struct RobotsBits {
    std::uint32_t noindex;
    std::uint32_t nofollow;
};

// Words are split on blanks, commas and semicolons and matched without regard to case. "none" sets
// both bits, and unknown words such as "noarchive" add nothing.
std::uint32_t RobotsDirectiveFlags(std::string_view content, RobotsBits bits) {
    std::uint32_t flags = 0;
    ForEachWord(content, ",;", [&](std::string_view word) {
        if (EqualsNoCase(word, "noindex")) {
            flags |= bits.noindex;
        } else if (EqualsNoCase(word, "nofollow")) {
            flags |= bits.nofollow;
        } else if (EqualsNoCase(word, "none")) {
            flags |= bits.noindex | bits.nofollow;
        }
    });
    return flags;
}

// A text that decodes to something else ("&" begins a reference, "%" an
// escape). A plain loop: find_first_of would look the set up for every byte.
bool HasReferenceOrEscape(std::string_view s) {
    for (const char c : s) {
        if (c == '&' || c == '%') return true;
    }
    return false;
}

// An href as the lexer keeps it: line breaks dropped, blanks trimmed.
std::string CleanHref(std::string_view href) {
    // Line breaks are dropped anywhere in the value, not only at its ends; " /a\n/b " becomes
    // "/a/b".
    std::string out;
    out.reserve(href.size());
    for (const char c : Trim(href)) {
        if (c != '\r' && c != '\n') out.push_back(c);
    }
    return out;
}

}  // namespace

// Only blanks separate rel words, so rel="noopener nofollow" sets just kFollowRelNofollow.
std::uint32_t RelFollowFlags(std::string_view rel) {
    std::uint32_t flags = 0;
    ForEachWord(rel, "", [&](std::string_view word) {
        if (EqualsNoCase(word, "nofollow")) {
            flags |= kFollowRelNofollow;
        } else if (EqualsNoCase(word, "sponsored")) {
            flags |= kFollowRelSponsored;
        } else if (EqualsNoCase(word, "ugc")) {
            flags |= kFollowRelUgc;
        }
    });
    return flags;
}

std::uint32_t MetaRobotsFlags(const LexerTokenList& tokens, const LexerStringList& values) {
    std::uint32_t flags = 0;
    const std::size_t count = tokens.size();
    // Only meta start tags are read; their attributes follow as name and value token pairs.
    for (std::size_t p = 0; p < count; ++p) {
        if (tokens[p].kind != kTokenStartTag || tokens[p].value != kElemMeta) continue;
        bool robots = false;
        std::string_view content;
        bool hasContent = false;
        std::int32_t attribute = kAttrNone;
        // The inner scan ends at the first token that is neither an attribute name nor a value,
        // which is the end of this tag. A value index outside values also ends it.
        for (std::size_t q = p + 1; q < count; ++q) {
            const LexerToken& t = tokens[q];
            if (t.kind == kTokenAttrName) {
                attribute = t.value;
                continue;
            }
            if (t.kind != kTokenAttrValue) break;
            if (t.value < 0 || static_cast<std::size_t>(t.value) >= values.size()) break;
            const std::string_view value = values[static_cast<std::size_t>(t.value)];
            if (attribute == kAttrName) {
                const std::string_view name = Trim(value);
                // A later name attribute replaces the verdict of an earlier one.
                robots = EqualsNoCase(name, "robots") || EqualsNoCase(name, "googlebot");
            } else if (attribute == kAttrContent) {
                content = value;
                hasContent = true;
            }
            // This reset means a value with no name token before it matches no attribute.
            attribute = kAttrNone;
        }
        // A meta tag adds flags only when it has both a robots or googlebot name and a content
        // attribute.
        if (robots && hasContent)
            flags |= RobotsDirectiveFlags(content, {kFollowMetaNoindex, kFollowMetaNofollow});
    }
    return flags;
}

std::uint32_t RobotsHeaderFlags(std::string_view header) {
    std::uint32_t flags = 0;
    ForEachWord(header, ",", [&](std::string_view word) {
        // "googlebot:" and "googlebot:noindex" name the agent the rest is for.
        const std::size_t colon = word.rfind(':');
        // "googlebot:noindex" gives "noindex"; a bare "googlebot:" leaves an empty word, which
        // adds nothing.
        if (colon != std::string_view::npos) word = word.substr(colon + 1);
        flags |= RobotsDirectiveFlags(word, {kFollowHeaderNoindex, kFollowHeaderNofollow});
    });
    return flags;
}

namespace {

// The anchors of the page, outside comments, scripts and styles: calls
// take(href, rel, textStart) with the href cleaned as the lexer keeps it and
// where the anchor's content begins (offset by base), until it returns true.
// False when no anchor was taken.
template <typename Take>
bool ScanAnchors(std::string_view page, Take take, std::size_t base = 0) {
    bool taken = false;
    // The callback returns where ScanTags resumes. Other tags resume one byte past '<', and npos
    // stops the scan.
    tags::ScanTags(page, 0, [&](std::size_t lt, std::size_t nameEnd, std::string_view name) {
        if (!EqualsNoCase(name, "a")) return lt + 1;
        std::string_view href;
        std::string_view rel;
        bool hasHref = false;
        const std::size_t end =
            ReadAttributes(page, nameEnd, [&](std::string_view attr, std::string_view value) {
                // The first href wins and the last rel wins.
                if (EqualsNoCase(attr, "href") && !hasHref) {
                    href = value;
                    hasHref = true;
                } else if (EqualsNoCase(attr, "rel")) {
                    rel = value;
                }
            });
        // base shifts textStart, so a scan of a tag cut out of a page still reports page offsets.
        if (hasHref && take(CleanHref(href), rel, base + end)) {
            taken = true;
            return std::string_view::npos;
        }
        return end;
    });
    return taken;
}

// The anchor tag that begins before `at`, when `at` lies inside one.
std::optional<std::size_t> AnchorStartBefore(std::string_view page, std::size_t at) {
    // rfind also accepts a '<' at `at` itself. If a '>' lies between that '<' and `at`, then `at`
    // is outside the tag.
    const std::size_t lt = page.rfind('<', at);
    if (lt == std::string_view::npos) return std::nullopt;
    if (page.find('>', lt) < at) return std::nullopt;
    // Needs "<a" (or "<A") followed by a blank, so "<abbr" and a bare "<a>" are not taken.
    if (lt + 2 >= page.size() || LowerAsciiChar(page[lt + 1]) != 'a' || !IsBlank(page[lt + 2]))
        return std::nullopt;
    return lt;
}

}  // namespace

// Default-constructed out reports not found when no anchor's cleaned href matches.
LinkBackAnchor FindLinkBackAnchor(std::string_view page, const LinkBackTarget& target) {
    LinkBackAnchor out;
    ScanAnchors(page, [&](std::string href, std::string_view rel, std::size_t textStart) {
        if (!target.MatchesHref(href)) return false;
        out = {true, std::move(href), RelFollowFlags(rel), textStart};
        return true;
    });
    return out;
}

// m_longest is the site URL, with "index.html" appended when the URL has no file name. m_plain
// holds when the site URL has no '&' or '%'.
LinkBackUrlFinder::LinkBackUrlFinder(const UserSite& site)
    : m_target(site),
      m_longest(site.SiteUrl + (CommonFuncs_IsFileNameForUrl(site.SiteUrl) ? "" : "index.html")),
      m_plain(!HasReferenceOrEscape(site.SiteUrl)) {}

bool LinkBackUrlFinder::CanMatch(std::string_view href) const {
    // This prefilter rejects an href that is not a prefix of m_longest before MatchesHref runs.
    // Any '&' or '%' on either side skips the shortcut, because decoding could change the text.
    if (!m_plain || HasReferenceOrEscape(href)) return true;
    return std::string_view(m_longest).starts_with(href);
}

std::optional<std::string_view> LinkBackUrlFinder::First(const LexerTokenList& tokens,
                                                         const LexerStringList& urls) const {
    bool inAnchor = false;
    std::int32_t attribute = kAttrNone;
    // A start tag sets inAnchor, and any other token kind, such as text or an end tag, clears it.
    // Attribute tokens therefore count only right after an a start tag.
    for (const LexerToken& t : tokens) {
        switch (t.kind) {
            case kTokenStartTag:
                inAnchor = t.value == kElemA;
                attribute = kAttrNone;
                break;
            case kTokenAttrName:
                attribute = t.value;
                break;
            case kTokenAttrValue:
                if (inAnchor && attribute == kAttrHref && t.value >= 0 &&
                    static_cast<std::size_t>(t.value) < urls.size()) {
                    const std::string_view url = urls[static_cast<std::size_t>(t.value)];
                    if (CanMatch(url) && m_target.MatchesHref(url)) return url;
                }
                // The reset stops the href name from applying to a later value.
                attribute = kAttrNone;
                break;
            default:
                inAnchor = false;
                break;
        }
    }
    return std::nullopt;
}

// The tokens give the href only as the lexer cleaned it, so the raw page is searched for the tag
// that holds it.
LinkBackAnchor FindAnchorByHref(std::string_view page, std::string_view href) {
    LinkBackAnchor out;
    const auto take = [&](std::string clean, std::string_view rel, std::size_t textStart) {
        if (clean != href) return false;
        out = {true, std::move(clean), RelFollowFlags(rel), textStart};
        return true;
    };
    // Where the href is written as the lexer keeps it, straight to its tag.
    const std::boyer_moore_horspool_searcher searcher(href.begin(), href.end());
    // An empty href skips this loop and goes straight to the full scan.
    for (auto it = std::search(page.begin(), page.end(), searcher);
         !href.empty() && it != page.end(); it = std::search(it + 1, page.end(), searcher)) {
        const std::size_t at = static_cast<std::size_t>(it - page.begin());
        const std::optional<std::size_t> lt = AnchorStartBefore(page, at);
        if (!lt) continue;
        // The cut tag runs to the first '>' after the hit, or to the end of the page.
        const std::size_t end = page.find('>', at);
        const std::string_view tag = page.substr(
            *lt, end == std::string_view::npos ? std::string_view::npos : end - *lt + 1);
        // Passing *lt as base keeps textStart relative to the whole page.
        if (ScanAnchors(tag, take, *lt)) return out;
    }
    // Otherwise (line breaks inside the value ...) every anchor in turn.
    ScanAnchors(page, take);
    return out;
}

void FollowFlagsCollector::Reset() {
    // Returns the collector to its state before any page, ready for another partner.
    m_flags = 0;
    m_anchorFound = false;
    m_linkUrl.clear();
    m_anchorText.clear();
}

void FollowFlagsCollector::AddPage(const LexerTokenList& tokens, const LexerStringList& urls,
                                   const LexerStringList& values, std::string_view page,
                                   std::string_view robotsTag) {
    // Meta and header flags are added from every page, even after the anchor was found.
    m_flags |= MetaRobotsFlags(tokens, values);
    m_flags |= RobotsHeaderFlags(robotsTag);
    if (m_anchorFound) return;
    const std::optional<std::string_view> url = m_finder.First(tokens, urls);
    if (!url) return;
    // The finder matched on lexer tokens; the raw page is still needed for the anchor's rel and
    // the offset of its text.
    LinkBackAnchor anchor = FindAnchorByHref(page, *url);
    if (!anchor.found) return;
    m_anchorFound = true;
    m_linkUrl = std::move(anchor.href);
    m_anchorText = AnchorTextAt(page, anchor.textStart);
    m_flags |= anchor.relFlags;
}

std::string FollowFlagsText(std::uint32_t flags) {
    // The table order fixes the word order. For example, rel nofollow plus meta noindex gives
    // "nofollow, meta noindex". Bits not in the table are ignored.
    static constexpr std::array<std::pair<std::uint32_t, std::string_view>, 9> kWords = {{
        {kFollowRelNofollow, "nofollow"},
        {kFollowRelSponsored, "sponsored"},
        {kFollowRelUgc, "ugc"},
        {kFollowMetaNoindex, "meta noindex"},
        {kFollowMetaNofollow, "meta nofollow"},
        {kFollowHeaderNoindex, "header noindex"},
        {kFollowHeaderNofollow, "header nofollow"},
        {kFollowRobotsTxt, "robots.txt"},
        {kFollowCanonical, "canonical"},
    }};
    std::string out;
    for (const auto& [bit, word] : kWords) {
        if ((flags & bit) == 0) continue;
        if (!out.empty()) out += ", ";
        out += word;
    }
    return out;
}

std::string FollowFlagsLogLine(std::uint32_t flags) {
    // Gives an empty line when none of the kResultLineAllFlags bits are set.
    if ((flags & kResultLineAllFlags) == 0) return {};
    // The prefix is converted to Shift_JIS only once, on first use.
    static const std::string kPrefix = Utf8ToSjis("\u3000\u3000\u203b ");  // "　　※ "
    return kPrefix + FollowFlagsText(flags);
}

}  // namespace kestrel
