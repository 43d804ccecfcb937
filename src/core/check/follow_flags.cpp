#include "core/check/follow_flags.h"

#include <array>

#include "core/text/codec.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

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

bool IsNameChar(char c) {
    return !IsBlank(c) && c != '=' && c != '>' && c != '/' && c != '<' && c != '"' && c != '\'';
}

// Finds text (ASCII, lower case) in page from pos without regard to case.
std::size_t FindNoCase(std::string_view page, std::string_view text, std::size_t pos) {
    while (pos < page.size()) {
        const std::size_t at = page.find('<', pos);
        if (at == std::string_view::npos) return at;
        if (StartsWithNoCase(page.substr(at), text)) return at;
        pos = at + 1;
    }
    return std::string_view::npos;
}

// One tag's attributes from pos (just after the element name) up to its '>'.
// Calls f(name, value) for each; returns the position after the tag.
template <typename F>
std::size_t ReadAttributes(std::string_view page, std::size_t pos, F f) {
    const std::size_t n = page.size();
    while (pos < n) {
        while (pos < n && (IsBlank(page[pos]) || page[pos] == '/')) ++pos;
        if (pos >= n) break;
        if (page[pos] == '>') return pos + 1;
        if (page[pos] == '<') return pos;  // a broken tag ends at the next one
        const std::size_t nameStart = pos;
        while (pos < n && IsNameChar(page[pos])) ++pos;
        if (pos == nameStart) {  // a stray quote
            ++pos;
            continue;
        }
        const std::string_view name = page.substr(nameStart, pos - nameStart);
        std::size_t look = pos;
        while (look < n && IsBlank(page[look])) ++look;
        if (look >= n || page[look] != '=') {
            f(name, std::string_view{});
            continue;
        }
        pos = look + 1;
        while (pos < n && IsBlank(page[pos])) ++pos;
        std::string_view value;
        if (pos < n && (page[pos] == '"' || page[pos] == '\'')) {
            const char quote = page[pos];
            const std::size_t end = page.find(quote, pos + 1);
            const std::size_t stop = end == std::string_view::npos ? n : end;
            value = page.substr(pos + 1, stop - pos - 1);
            pos = stop == n ? n : stop + 1;
        } else {
            const std::size_t valueStart = pos;
            while (pos < n && !IsBlank(page[pos]) && page[pos] != '>') ++pos;
            value = page.substr(valueStart, pos - valueStart);
        }
        f(name, value);
    }
    return n;
}

// An href as the lexer keeps it: line breaks dropped, blanks trimmed.
std::string CleanHref(std::string_view href) {
    std::string out;
    out.reserve(href.size());
    for (const char c : Trim(href)) {
        if (c != '\r' && c != '\n') out.push_back(c);
    }
    return out;
}

}  // namespace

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
    for (std::size_t p = 0; p < count; ++p) {
        if (tokens[p].kind != kTokenStartTag || tokens[p].value != kElemMeta) continue;
        bool robots = false;
        std::string_view content;
        bool hasContent = false;
        std::int32_t attribute = kAttrNone;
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
                robots = EqualsNoCase(name, "robots") || EqualsNoCase(name, "googlebot");
            } else if (attribute == kAttrContent) {
                content = value;
                hasContent = true;
            }
            attribute = kAttrNone;
        }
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
        if (colon != std::string_view::npos) word = word.substr(colon + 1);
        flags |= RobotsDirectiveFlags(word, {kFollowHeaderNoindex, kFollowHeaderNofollow});
    });
    return flags;
}

LinkBackAnchor FindLinkBackAnchor(std::string_view page, const LinkBackTarget& target) {
    LinkBackAnchor out;
    std::size_t pos = 0;
    const std::size_t n = page.size();
    while (pos < n) {
        const std::size_t lt = page.find('<', pos);
        if (lt == std::string_view::npos) break;
        const std::string_view rest = page.substr(lt);
        if (rest.starts_with("<!--")) {
            const std::size_t end = page.find("-->", lt + 4);
            if (end == std::string_view::npos) break;
            pos = end + 3;
            continue;
        }
        std::size_t nameEnd = lt + 1;
        while (nameEnd < n && IsNameChar(page[nameEnd])) ++nameEnd;
        const std::string_view name = page.substr(lt + 1, nameEnd - lt - 1);
        if (EqualsNoCase(name, "script") || EqualsNoCase(name, "style")) {
            const std::size_t end =
                FindNoCase(page, EqualsNoCase(name, "script") ? "</script" : "</style", nameEnd);
            if (end == std::string_view::npos) break;
            pos = end + 2;
            continue;
        }
        if (!EqualsNoCase(name, "a")) {
            pos = lt + 1;
            continue;
        }
        std::string_view href;
        std::string_view rel;
        bool hasHref = false;
        pos = ReadAttributes(page, nameEnd, [&](std::string_view attr, std::string_view value) {
            if (EqualsNoCase(attr, "href") && !hasHref) {
                href = value;
                hasHref = true;
            } else if (EqualsNoCase(attr, "rel")) {
                rel = value;
            }
        });
        if (!hasHref) continue;
        std::string clean = CleanHref(href);
        if (!target.MatchesHref(clean)) continue;
        out.found = true;
        out.href = std::move(clean);
        out.relFlags = RelFollowFlags(rel);
        return out;
    }
    return out;
}

std::string FollowFlagsText(std::uint32_t flags) {
    static constexpr std::array<std::pair<std::uint32_t, std::string_view>, 7> kWords = {{
        {kFollowRelNofollow, "nofollow"},
        {kFollowRelSponsored, "sponsored"},
        {kFollowRelUgc, "ugc"},
        {kFollowMetaNoindex, "meta noindex"},
        {kFollowMetaNofollow, "meta nofollow"},
        {kFollowHeaderNoindex, "header noindex"},
        {kFollowHeaderNofollow, "header nofollow"},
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
    if ((flags & kFollowAllFlags) == 0) return {};
    static const std::string kPrefix = Utf8ToSjis("\u3000\u3000\u203b ");  // "　　※ "
    return kPrefix + FollowFlagsText(flags);
}

}  // namespace kestrel
