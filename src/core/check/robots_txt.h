#pragma once
// robots.txt as RFC 9309 reads it, for one crawler: may a page of the site be
// crawled?
//
//     const RobotsTxt rules = RobotsTxt::Parse(body);        // for "Googlebot"
//     rules.Allows("/private/a.html?x=1");                    // path and query
//
// The groups that name the crawler's product token (any case) are used, all
// of them together; when none does, the groups of "*"; when there is neither,
// everything is allowed. Of the rules that match the path, the longest (in
// octets) wins, and Allow wins a tie; "*" matches any run of characters and
// a "$" at a rule's end anchors it at the path's end. Percent-encoding is
// made alike on both sides before comparing: an escaped unreserved character
// is unescaped, other escapes are upper-cased, and octets outside printable
// ASCII (and a '%' that begins no escape) are escaped. Only the first kRobotsTxtMaxBytes of a file are read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

inline constexpr std::size_t kRobotsTxtMaxBytes = 500 * 1024;
// Redirects followed to reach a robots.txt.
inline constexpr long kRobotsTxtMaxRedirects = 5;
// The crawler the check asks for.
inline constexpr std::string_view kRobotsTxtAgent = "Googlebot";

// Whether search engines may crawl a partner's page, by its site's robots.txt.
enum class RobotsTxtVerdict : std::uint8_t {
    kNotLookedAt = 0,  // no page was read, so no robots.txt was asked
    kAllowed = 1,
    kDisallowed = 2,
    kUnknown = 3,  // the robots.txt could not be read (5xx, unreachable)
};

// "allowed", "disallowed", "unknown"; empty for kNotLookedAt.
std::string_view RobotsTxtVerdictText(RobotsTxtVerdict verdict);
// The verdict of such a text (an unknown text: kNotLookedAt).
RobotsTxtVerdict RobotsTxtVerdictFromText(std::string_view text);

class RobotsTxt final {
public:
    // Everything allowed (no file, or a file without rules for the crawler).
    RobotsTxt() = default;
    // The rules of body (only its first kRobotsTxtMaxBytes; a line cut there
    // is dropped) for the crawler named by agent.
    static RobotsTxt Parse(std::string_view body, std::string_view agent = kRobotsTxtAgent);

    // The path and query of a page ("/a/b?x=1") may be crawled.
    bool Allows(std::string_view pathAndQuery) const;
    std::size_t RuleCount() const { return m_rules.size(); }

private:
    struct Rule {
        std::string pattern;  // percent-encoding made alike; may hold '*' and a final '$'
        bool allow = false;
    };
    std::vector<Rule> m_rules;
};

// What a fetch of robots.txt means: the download result (an HTTP status, or
// a negative failure of core/net/fetch_limits.h) and the body. 2xx: its
// rules; 3xx (more redirects than followed) and 4xx: no rules, everything
// allowed; anything else (5xx, no answer): unknown (nullopt).
std::optional<RobotsTxt> RobotsTxtFromDownload(int download, std::string_view body,
                                               std::string_view agent = kRobotsTxtAgent);

// Path made comparable (the percent-encoding rule above); public for tests.
std::string NormaliseRobotsPath(std::string_view path);

}  // namespace kestrel
