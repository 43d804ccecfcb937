// robots.txt for one crawler: which groups count, which rule wins, how
// wildcards, "$" and percent-encoding compare, what a fetch's status means,
// and the run's cache that asks each site once even from several threads.
#include "core/check/robots_txt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/check/robots_txt_cache.h"
#include "core/net/url_parts.h"

namespace kestrel {
namespace {

// name becomes the suffix of each generated test's name, so it must be a valid test-name
// identifier and unique in the list.
struct Case {
    const char* name;
    const char* robots;
    const char* path;
    bool allowed;
};

class RobotsTxtCases : public ::testing::TestWithParam<Case> {};

TEST_P(RobotsTxtCases, DecidesThePath) {
    const Case& c = GetParam();
    // Each case parses one file and asks for one path, so no state carries over between cases.
    EXPECT_EQ(RobotsTxt::Parse(c.robots).Allows(c.path), c.allowed) << c.robots << " " << c.path;
}

// Googlebot has its own group here, so the star group's "Disallow: /" does not apply to it at all;
// only "/private/" is closed.
constexpr const char* kGooglebotAndStar =
    "User-agent: *\n"
    "Disallow: /\n"
    "\n"
    "User-agent: Googlebot\n"
    "Disallow: /private/\n";

// These cases cover group selection (agent case, product token, shared and repeated groups, rules
// before any agent), precedence (the longest pattern wins, and Allow wins a tie), "*" and "$", and
// percent-encoding. For example, "/%7Euser" and "/~user" compare equal because "~" is unreserved,
// while "%2F" is never read as a slash.
INSTANTIATE_TEST_SUITE_P(
    Rules, RobotsTxtCases,
    ::testing::Values(
        Case{"EmptyFileAllows", "", "/a.html", true},
        Case{"NoGroupForTheCrawlerAllows", "User-agent: Bingbot\nDisallow: /\n", "/a.html", true},
        Case{"StarGroupApplies", "User-agent: *\nDisallow: /links/\n", "/links/a.html", false},
        Case{"StarGroupLeavesOthers", "User-agent: *\nDisallow: /links/\n", "/linksx", true},
        Case{"GooglebotGroupWinsOverStar", kGooglebotAndStar, "/links.html", true},
        Case{"GooglebotGroupRules", kGooglebotAndStar, "/private/a", false},
        Case{"ProductTokenAnyCase", "user-AGENT: GOOGLEBOT/2.1\ndisallow: /x\n", "/x/y", false},
        Case{"OtherProductStartingAlikeIsNotGooglebot",
             "User-agent: Googlebot-Image\nDisallow: /\nUser-agent: *\nAllow: /\n", "/a", true},
        Case{"GooglebotGroupWithoutRulesAllows",
             "User-agent: *\nDisallow: /\n\nUser-agent: Googlebot\n", "/a", true},
        Case{"AgentLinesAcrossABlankLineAreOneGroup",
             "User-agent: Googlebot\n\nUser-agent: *\nDisallow: /\n", "/a", false},
        Case{"GroupsOfTheCrawlerCombine",
             "User-agent: Googlebot\nDisallow: /a\nUser-agent: Other\nDisallow: /\n"
             "User-agent: Googlebot\nDisallow: /b\n",
             "/b/c", false},
        Case{"SharedGroupOfSeveralAgents",
             "User-agent: Other\nUser-agent: Googlebot\nDisallow: /shared\n", "/shared/x", false},
        Case{"RulesBeforeAnyAgentIgnored", "Disallow: /\nUser-agent: *\nAllow: /a\n", "/b", true},
        Case{"LongestMatchWins", "User-agent: *\nDisallow: /a\nAllow: /a/b\n", "/a/b/c", true},
        Case{"LongerDisallowWins", "User-agent: *\nAllow: /a\nDisallow: /a/b\n", "/a/b", false},
        Case{"AllowWinsATie", "User-agent: *\nDisallow: /page\nAllow: /page\n", "/page", true},
        Case{"AllowWinsATieOfWildcards", "User-agent: *\nDisallow: /*.php\nAllow: /a*.php\n",
             "/ab.php", true},
        Case{"WildcardInTheMiddle", "User-agent: *\nDisallow: /*/links\n", "/x/y/links.html",
             false},
        Case{"WildcardNeedsTheRest", "User-agent: *\nDisallow: /*/links\n", "/links.html", true},
        Case{"DollarAnchorsTheEnd", "User-agent: *\nDisallow: /*.html$\n", "/a.html", false},
        Case{"DollarRefusesMore", "User-agent: *\nDisallow: /*.html$\n", "/a.html?x=1", true},
        Case{"QueryIsPartOfThePath", "User-agent: *\nDisallow: /*?sid=\n", "/a?sid=1", false},
        Case{"EmptyDisallowAllowsAll", "User-agent: *\nDisallow:\n", "/a", true},
        Case{"CommentsAndBlanksIgnored",
             "# top\n  User-agent : *  # everyone\n\tDisallow:\t/x # no\n", "/x", false},
        Case{"CrLfLines", "User-agent: *\r\nDisallow: /x\r\n", "/x", false},
        Case{"ByteOrderMark", "\xEF\xBB\xBFUser-agent: *\nDisallow: /x\n", "/x", false},
        Case{"SitemapKeepsTheGroup", "User-agent: *\nSitemap: http://a/s.xml\nDisallow: /x\n", "/x",
             false},
        Case{"EscapedUnreservedMatchesPlain", "User-agent: *\nDisallow: /%7Euser\n", "/~user/a",
             false},
        Case{"PlainMatchesEscapedUnreserved", "User-agent: *\nDisallow: /~user\n", "/%7euser/a",
             false},
        Case{"EscapeCaseIgnored", "User-agent: *\nDisallow: /a%2fb\n", "/a%2Fb", false},
        Case{"ReservedEscapeIsNoSlash", "User-agent: *\nDisallow: /a/b\n", "/a%2Fb", true},
        Case{"Utf8RuleMatchesEscapedPath", "User-agent: *\nDisallow: /日本\n",
             "/%E6%97%A5%E6%9C%AC/x", false},
        Case{"LonePercentMatchesItsEscape", "User-agent: *\nDisallow: /100%\n", "/100%25/a", false},
        Case{"MatchIsCaseSensitive", "User-agent: *\nDisallow: /Links\n", "/links", true},
        Case{"RobotsTxtAlwaysAllowed", "User-agent: *\nDisallow: /\n", "/robots.txt", true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(RobotsTxtTest, OnlyTheFirst500KiBAreRead) {
    // A rule that starts beyond the limit is never read, and the line cut by
    // the limit is dropped rather than read as a shorter, wider rule.
    std::string body = "User-agent: *\nDisallow: /early\n";
    // Each filler line is 101 bytes: "# ", 98 x's and a newline. The loop stops while there is
    // still room before the limit.
    const std::string filler = "# " + std::string(98, 'x') + "\n";
    while (body.size() + filler.size() < kRobotsTxtMaxBytes - 200) body += filler;
    // Padding so that the limit falls just after "Disallow: /cut".
    const std::string cutLine = "Disallow: /cut-here\n";
    // This comment line takes exactly the bytes left up to limit minus 14, so the limit falls
    // after the first 14 bytes of cutLine, which are "Disallow: /cut".
    body += "#" + std::string(kRobotsTxtMaxBytes - 14 - body.size() - 2, 'y') + "\n";
    ASSERT_EQ(body.size() + 14, kRobotsTxtMaxBytes);
    body += cutLine;  // crosses the limit
    body += "Disallow: /late\n";
    ASSERT_GT(body.size(), kRobotsTxtMaxBytes);
    const RobotsTxt rules = RobotsTxt::Parse(body);
    EXPECT_FALSE(rules.Allows("/early"));
    EXPECT_TRUE(rules.Allows("/late"));
    // The cut line would read as "Disallow: /cut", a wider rule than the real "/cut-here". It is
    // dropped, so "/cut" stays allowed and "/early" is the only rule kept.
    EXPECT_TRUE(rules.Allows("/cut"));
    EXPECT_EQ(rules.RuleCount(), 1u);
}

TEST(RobotsTxtTest, StatusDecidesWhetherTheFileCounts) {
    const std::string body = "User-agent: *\nDisallow: /\n";
    struct StatusCase {
        int download;
        std::optional<bool> allowsA;  // nullopt: unknown
    };
    // A 2xx body is applied. 3xx and 4xx give a file that allows everything, so "/a" is allowed
    // despite "Disallow: /". 5xx, negative codes and 0 give no rules at all, and the result is
    // unknown.
    for (const StatusCase& c : std::vector<StatusCase>{{200, false},
                                                       {203, false},
                                                       {301, true},  // more redirects than followed
                                                       {404, true},
                                                       {403, true},
                                                       {500, std::nullopt},
                                                       {503, std::nullopt},
                                                       {-1, std::nullopt},  // unreachable
                                                       {-2, std::nullopt},  // time-out
                                                       {-10, std::nullopt},
                                                       {0, std::nullopt}}) {
        const std::optional<RobotsTxt> rules = RobotsTxtFromDownload(c.download, body);
        // The presence of a value is checked first so that rules is only dereferenced when the
        // status produced rules.
        ASSERT_EQ(rules.has_value(), c.allowsA.has_value()) << c.download;
        if (rules) {
            EXPECT_EQ(rules->Allows("/a"), *c.allowsA) << c.download;
        }
    }
}

TEST(RobotsTxtTest, MakingAPathComparableTwiceChangesNothingMore) {
    // Each input mixes escapes, a lone or doubled "%", a bad escape, raw UTF-8 or a space. A
    // second pass must leave every result unchanged.
    for (const char* path : {"/a%7eb", "/%%61b", "/100%", "/%zz", "/日本 x", "/%2f%2F"}) {
        const std::string once = NormaliseRobotsPath(path);
        EXPECT_EQ(NormaliseRobotsPath(once), once) << path;
    }
    // "%7e" is decoded to "~" because it is unreserved. "%2f" stays escaped but with upper-case
    // hex, and the UTF-8 bytes of "日" are escaped in upper case.
    EXPECT_EQ(NormaliseRobotsPath("/%7e%2f日"), "/~%2F%E6%97%A5");
}

TEST(RobotsTxtTest, VerdictTexts) {
    for (const RobotsTxtVerdict v :
         {RobotsTxtVerdict::kAllowed, RobotsTxtVerdict::kDisallowed, RobotsTxtVerdict::kUnknown})
        EXPECT_EQ(RobotsTxtVerdictFromText(RobotsTxtVerdictText(v)), v);
    EXPECT_EQ(RobotsTxtVerdictText(RobotsTxtVerdict::kNotLookedAt), "");
    EXPECT_EQ(RobotsTxtVerdictText(RobotsTxtVerdict::kAllowed), "allowed");
    EXPECT_EQ(RobotsTxtVerdictText(RobotsTxtVerdict::kDisallowed), "disallowed");
    EXPECT_EQ(RobotsTxtVerdictText(RobotsTxtVerdict::kUnknown), "unknown");
}

TEST(RobotsTxtTest, SiteAddressesBySchemeHostAndPort) {
    // The host is lower-cased, the path, query and fragment are dropped, and a non-default port is
    // kept.
    EXPECT_EQ(RobotsTxtUrlOf("http://Example.JP/a/b.html?x=1#f"), "http://example.jp/robots.txt");
    EXPECT_EQ(RobotsTxtUrlOf("https://example.jp:8443/a"), "https://example.jp:8443/robots.txt");
    EXPECT_EQ(RobotsTxtUrlOf("http://127.0.0.1:81"), "http://127.0.0.1:81/robots.txt");
    // A scheme other than http or https, or text that is not a URL, yields no robots.txt address.
    EXPECT_FALSE(RobotsTxtUrlOf("ftp://example.jp/a"));
    EXPECT_FALSE(RobotsTxtUrlOf("not a url"));
    // A URL without a path gives "/". The query is kept because rules can match it, while the
    // fragment is dropped.
    EXPECT_EQ(PathAndQueryOf("http://example.jp"), "/");
    EXPECT_EQ(PathAndQueryOf("http://example.jp/a/b.html?x=1&y#frag"), "/a/b.html?x=1&y");
}

TEST(RobotsTxtCacheTest, EachSiteIsFetchedOnceAndJudgesEveryPageOfIt) {
    std::vector<std::string> asked;
    RobotsTxtCache cache([&](const std::string& url) {
        asked.push_back(url);
        if (url == "http://a.test/robots.txt")
            return RobotsTxtResponse{200, "User-agent: *\nDisallow: /no\n"};
        if (url == "http://b.test:81/robots.txt") return RobotsTxtResponse{503, ""};
        return RobotsTxtResponse{404, ""};
    });
    EXPECT_EQ(cache.Verdict("http://a.test/yes.html"), RobotsTxtVerdict::kAllowed);
    EXPECT_EQ(cache.Verdict("http://a.test/no/x.html"), RobotsTxtVerdict::kDisallowed);
    EXPECT_EQ(cache.Verdict("http://A.test/no"), RobotsTxtVerdict::kDisallowed);
    EXPECT_EQ(cache.Verdict("http://b.test:81/x"), RobotsTxtVerdict::kUnknown);
    EXPECT_EQ(cache.Verdict("http://b.test:81/y"), RobotsTxtVerdict::kUnknown);
    EXPECT_EQ(cache.Verdict("https://a.test/no"), RobotsTxtVerdict::kAllowed);  // another site
    EXPECT_EQ(cache.Verdict("nonsense"), RobotsTxtVerdict::kUnknown);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"http://a.test/robots.txt", "http://b.test:81/robots.txt",
                                        "https://a.test/robots.txt"}));
    EXPECT_EQ(cache.Fetches(), 3);
}

TEST(RobotsTxtCacheTest, ThreadsAskingForOneSiteShareOneFetch) {
    std::atomic<int> fetches{0};
    RobotsTxtCache cache([&](const std::string&) {
        ++fetches;
        // The 50 ms sleep keeps the first fetch running while the other seven threads ask, so they
        // all meet the fetch that is still in progress.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return RobotsTxtResponse{200, "User-agent: *\nDisallow: /no\n"};
    });
    std::vector<std::thread> threads;
    std::atomic<int> disallowed{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            if (cache.Verdict("http://a.test/no/" + std::to_string(i)) ==
                RobotsTxtVerdict::kDisallowed)
                ++disallowed;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(fetches.load(), 1);
    EXPECT_EQ(disallowed.load(), 8);
}

// An exception from the fetch reaches the caller and nothing is cached for the site, so the next
// Verdict fetches again and then uses the file it gets.
TEST(RobotsTxtCacheTest, AFetchThatThrowsLeavesTheSiteToTheNextAsker) {
    int calls = 0;
    RobotsTxtCache cache([&](const std::string&) -> RobotsTxtResponse {
        if (++calls == 1) throw std::runtime_error("stopped");
        return {200, "User-agent: *\nDisallow: /\n"};
    });
    EXPECT_THROW(cache.Verdict("http://a.test/x"), std::runtime_error);
    EXPECT_EQ(cache.Verdict("http://a.test/x"), RobotsTxtVerdict::kDisallowed);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace kestrel
