/*
 * Decides whether one crawler may fetch a path on a site, from that site's robots.txt body. Parse
 * splits the body into lines, strips comments, and groups consecutive user-agent lines. It keeps
 * the Allow and Disallow rules of the groups naming the crawler's product token, or else those of
 * "*". Rule paths and the asked path both go through NormaliseRobotsPath so their percent-encoding
 * compares alike. Allows then picks, among the rules that Matches accepts, the longest, and Allow
 * wins a tie. RobotsTxtFromDownload turns an HTTP status into rules, an empty rule set, or no
 * answer.
 */
#include "core/check/robots_txt.h"

#include <algorithm>

#include "core/text/sjis.h"

namespace kestrel {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// Only spaces and tabs are trimmed; line breaks never reach here because Parse splits on them
// first.
std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Returns -1 for a non-hex character, which callers test with >= 0 before combining two digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The RFC 3986 unreserved set: an escape of one of these is decoded, since "%7E" and "~" name the
// same path.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Writes an upper-case escape, so 0x2F becomes "%2F" and 0x0A becomes "%0A".
void AppendEscape(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
}

// The user-agent value's product token: its leading letters, '_' and '-'.
std::string_view ProductToken(std::string_view value) {
    std::size_t n = 0;
    while (n < value.size()) {
        const char c = value[n];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-')) break;
        ++n;
    }
    // "Googlebot/2.1" gives "Googlebot"; a value starting with any other character gives an empty
    // token, which Parse never matches.
    return value.substr(0, n);
}

// pattern (normalised) matches the start of path (normalised).
bool Matches(std::string_view pattern, std::string_view path) {
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos) {  // most rules: a plain prefix
        // Without '*', a final '$' demands equality: "/a$" matches "/a" but not "/ab".
        if (pattern.ends_with('$')) return path == pattern.substr(0, pattern.size() - 1);
        return path.starts_with(pattern);
    }
    // The literal text before the first '*' must begin path, a cheap rejection before the position
    // search.
    if (!path.starts_with(pattern.substr(0, star))) return false;
    // The positions in path that the pattern read so far can end at, in
    // increasing order: Google's and the RFC's reading of '*' and '$'.
    std::vector<std::size_t> ends{0};
    std::vector<std::size_t> next;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A '$' counts as an anchor only when it is the pattern's last character; elsewhere it is
        // compared literally.
        if (c == '$' && i + 1 == pattern.size()) {
            return std::find(ends.begin(), ends.end(), path.size()) != ends.end();
        }
        if (c == '*') {
            // After '*' every position from the earliest one reached up to the path's end is
            // reachable; ends stays sorted, so front() is the earliest.
            const std::size_t from = ends.front();
            ends.clear();
            for (std::size_t p = from; p <= path.size(); ++p) ends.push_back(p);
            continue;
        }
        next.clear();
        for (const std::size_t p : ends) {
            // Each reachable position advances by one when the path byte equals the pattern byte,
            // and the others drop out.
            if (p < path.size() && path[p] == c) next.push_back(p + 1);
        }
        if (next.empty()) return false;
        ends.swap(next);
    }
    // The whole pattern was consumed with some position left, so it matched a prefix; the rest of
    // the path does not matter.
    return true;
}

}  // namespace

// The default branch yields an empty text for kNotLookedAt or any other value.
std::string_view RobotsTxtVerdictText(RobotsTxtVerdict verdict) {
    switch (verdict) {
        case RobotsTxtVerdict::kAllowed:
            return "allowed";
        case RobotsTxtVerdict::kDisallowed:
            return "disallowed";
        case RobotsTxtVerdict::kUnknown:
            return "unknown";
        default:
            return {};
    }
}

RobotsTxtVerdict RobotsTxtVerdictFromText(std::string_view text) {
    if (text == "allowed") return RobotsTxtVerdict::kAllowed;
    if (text == "disallowed") return RobotsTxtVerdict::kDisallowed;
    if (text == "unknown") return RobotsTxtVerdict::kUnknown;
    return RobotsTxtVerdict::kNotLookedAt;
}

// Examples: "%7e" becomes "~", "%2f" becomes "%2F", a space becomes "%20", and "%zz" becomes
// "%25zz", because the lone '%' is escaped and the two letters are copied.
std::string NormaliseRobotsPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // An escape needs two more bytes after the '%', so a '%' in the last two positions is
        // escaped as "%25".
        if (c == '%' && i + 2 < path.size() && HexValue(path[i + 1]) >= 0 &&
            HexValue(path[i + 2]) >= 0) {
            const auto v =
                static_cast<unsigned char>(HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]));
            if (IsUnreserved(v)) {
                out.push_back(static_cast<char>(v));
            } else {
                AppendEscape(out, v);
            }
            i += 2;
        } else if (c <= 0x20 || c >= 0x7F || c == '%') {  // a '%' that begins no escape too
            AppendEscape(out, c);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// The result's m_rules is empty when no group names the agent or "*", and Allows then permits
// everything.
RobotsTxt RobotsTxt::Parse(std::string_view body, std::string_view agent) {
    if (body.size() > kRobotsTxtMaxBytes) {
        // Only whole lines of the part that is read.
        body = body.substr(0, kRobotsTxtMaxBytes);
        const std::size_t lastBreak = body.find_last_of("\r\n");
        body = lastBreak == std::string_view::npos ? std::string_view{} : body.substr(0, lastBreak);
    }
    // A UTF-8 byte order mark would otherwise become part of the first key, and that line would be
    // lost.
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);

    std::vector<Rule> agentRules;
    std::vector<Rule> starRules;
    bool agentNamed = false;    // some group names the crawler
    bool starNamed = false;     // some group is for "*"
    bool inAgentLines = false;  // the last record was a user-agent line
    bool groupIsAgent = false;
    bool groupIsStar = false;
    bool inGroup = false;

    std::size_t pos = 0;
    while (pos < body.size()) {
        std::size_t end = pos;  // a plain loop: find_first_of looks the set up for every byte
        while (end < body.size() && body[end] != '\n' && body[end] != '\r') ++end;
        std::string_view line = body.substr(pos, end - pos);
        // Skipping one break byte leaves an empty line for each "\r\n"; that line has no colon and
        // is dropped below.
        pos = end + 1;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::size_t colon = line.find(':');
        // A line without a colon, such as a blank one, neither holds a rule nor ends a run of
        // user-agent lines.
        if (colon == std::string_view::npos) continue;
        const std::string_view key = TrimSpace(line.substr(0, colon));
        const std::string_view value = TrimSpace(line.substr(colon + 1));
        if (EqualsNoCase(key, "user-agent")) {
            // The first user-agent line after a rule starts a new group, while consecutive
            // user-agent lines add to the same group.
            if (!inAgentLines) {
                groupIsAgent = false;
                groupIsStar = false;
            }
            inAgentLines = true;
            inGroup = true;
            // Any value beginning with '*' names the star group, even with text after the '*'.
            if (value.starts_with('*')) {
                groupIsStar = true;
                starNamed = true;
            } else {
                const std::string_view token = ProductToken(value);
                // The token is compared without regard to case, so "googlebot" names "Googlebot".
                if (!token.empty() && EqualsNoCase(token, agent)) {
                    groupIsAgent = true;
                    agentNamed = true;
                }
            }
            continue;
        }
        const bool allow = EqualsNoCase(key, "allow");
        if (!allow && !EqualsNoCase(key, "disallow")) continue;  // sitemap, crawl-delay ...
        // Only Allow and Disallow end the run of user-agent lines; keys such as sitemap are
        // skipped above and leave the group open.
        inAgentLines = false;
        if (!inGroup || value.empty()) continue;  // a rule outside groups, or one of no path
        if (!groupIsAgent && !groupIsStar) continue;
        Rule rule{NormaliseRobotsPath(value), allow};
        // A group naming both the agent and "*" copies its rule into both lists, so either
        // selection below sees it.
        if (groupIsAgent && groupIsStar) starRules.push_back(rule);
        (groupIsAgent ? agentRules : starRules).push_back(std::move(rule));
    }
    RobotsTxt out;
    // Groups naming the agent replace the star groups entirely, even when they hold no rules.
    if (agentNamed) {
        out.m_rules = std::move(agentRules);
    } else if (starNamed) {
        out.m_rules = std::move(starRules);
    }
    return out;
}

// Example: with "Disallow: /a" and "Allow: /a/b", the path "/a/b/c" is allowed because the longer
// pattern wins, while "/a/x" is disallowed.
bool RobotsTxt::Allows(std::string_view pathAndQuery) const {
    if (m_rules.empty()) return true;
    const std::string path = NormaliseRobotsPath(pathAndQuery);
    // The robots.txt file itself is always allowed, whatever the rules say.
    if (path == "/robots.txt") return true;
    std::size_t bestLength = 0;
    bool matched = false;
    bool allowed = true;
    for (const Rule& rule : m_rules) {
        const std::size_t length = rule.pattern.size();
        // A rule that cannot change the result is skipped before matching: it is shorter than the
        // best match, or it ties with a match that already allows.
        if (matched && (length < bestLength || (length == bestLength && allowed))) continue;
        if (!Matches(rule.pattern, path)) continue;
        if (!matched || length > bestLength) {
            allowed = rule.allow;
        } else {
            allowed = allowed || rule.allow;  // a tie: Allow wins
        }
        matched = true;
        bestLength = length;
    }
    // With no matching rule, allowed keeps its starting value, true.
    return allowed;
}

std::optional<RobotsTxt> RobotsTxtFromDownload(int download, std::string_view body,
                                               std::string_view agent) {
    // Any other value, including 1xx, 5xx and negative failures, gives nullopt, which callers read
    // as unknown.
    if (download >= 200 && download <= 299) return RobotsTxt::Parse(body, agent);
    if (download >= 300 && download <= 499) return RobotsTxt{};
    return std::nullopt;
}

}  // namespace kestrel
