// What search engines see of each checked partner's page, over a real local
// server: the address read after a 301, the canonical address by link
// element (relative) and by Link header, the site's robots.txt in its
// variants (a Googlebot group, the "*" group, Allow against Disallow,
// wildcards and "$", 404, 500, redirects), the anchor text of the link back,
// and one robots.txt request per site however many partners it has and
// however many pages are fetched at once.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/check/check_texts.h"
#include "core/check/link_check_run.h"
#include "core/check/partner_check_listener.h"
#include "core/support/link_check_fixture.h"

namespace kestrel {
namespace {

using test::CheckFixture;
using test::LocalHttpServer;
using test::Partner;
using test::S;
using test::U;

const char* const kHosts[] = {"g.test", "s.test", "w.test",  "n.test",
                              "e.test", "r.test", "r6.test", "c.test"};

// The link back, with nested tags and line breaks in its anchor.
const std::string kLinkBack =
    "<a rel=nofollow href='http://neko.example.jp/'>\n  <b>猫の</b>\n森 <img src=x.gif></a>";
// Has no nofollow and no nested tags, so its anchor text is exactly 猫の森 and it adds no nofollow
// note to the log.
const std::string kPlainLinkBack = "<a href='http://neko.example.jp/'>猫の森</a>";

// Keeps each result in the order OnPartnerChecked is called. The first two tests index these
// results by partner position, and they run with one job.
class Results final : public PartnerCheckListener {
public:
    void OnPartnerChecked(const PartnerCheckResult& r) override { all.push_back(r); }
    std::vector<PartnerCheckResult> all;
};

class SearchEngineFactsTest : public ::testing::Test {
protected:
    // All routes are registered here, before any Run, so every test sees the same site layout.
    SearchEngineFactsTest() : server(LocalHttpServer::Scheme::kHttp, "127.0.0.1", 16) {
        // robots.txt by the host asked for.
        server.Route("/robots.txt", [this](const httplib::Request& req, httplib::Response& res) {
            std::string host = req.get_header_value("Host");
            // The Host header carries the port, so "g.test:54321" becomes "g.test". Without this
            // the counters would be keyed by host and port, and the exact map compared in the
            // third test would not match.
            host = host.substr(0, host.find(':'));
            {
                // With four jobs, handlers can run at once on server threads, so every count goes
                // through the mutex.
                std::lock_guard lock(mutex);
                ++robotsRequests[host];
            }
            // "*" shuts out everything, but the Googlebot group shuts out only /links/. The
            // expected verdicts show that only the Googlebot group is applied.
            if (host == "g.test") {
                res.set_content(
                    "User-agent: *\nDisallow: /\n\nUser-agent: Googlebot\nDisallow: /links/\n",
                    "text/plain");
            } else if (host == "s.test") {
                // The leading comment line must be skipped for the "*" group to be found.
                res.set_content("# all crawlers\nUser-agent: *\nDisallow: /private\n",
                                "text/plain");
            } else if (host == "w.test") {
                res.set_content("User-agent: *\nDisallow: /*.php$\nAllow: /keep*.php\n",
                                "text/plain");
            } else if (host == "e.test") {
                // A server error gives kUnknown, not kAllowed.
                res.status = 500;
            } else if (host == "r.test") {
                // After one redirect, /moved-robots.txt shuts Googlebot out of the whole site, so
                // r.test/ok.html is disallowed.
                res.status = 301;
                res.set_header("Location", "/moved-robots.txt");
            } else if (host == "r6.test") {
                // From here the chain is /hop1 … /hop6 and then /moved-robots.txt: seven redirects
                // in all before the file is reached.
                res.status = 302;
                res.set_header("Location", "/hop1");
            } else {
                // n.test and c.test land here. A missing robots.txt gives kAllowed.
                res.status = 404;
            }
        });
        // Served for any host. Only the r.test and r6.test redirects lead here.
        server.Page("/moved-robots.txt", "User-agent: Googlebot\nDisallow: /\n", "text/plain");
        for (int hop = 1; hop <= 6; ++hop) {
            // hop1 to hop5 each point to the next hop, and hop6 points to the moved file.
            server.Redirect("/hop" + std::to_string(hop),
                            hop < 6 ? "/hop" + std::to_string(hop + 1) : "/moved-robots.txt");
        }
        Serve("/links/a.html", kLinkBack);
        Serve("/links/b.html", kPlainLinkBack);
        Serve("/ok.html", kPlainLinkBack);
        Serve("/private/p.html", kPlainLinkBack);
        Serve("/a.php", kPlainLinkBack);
        Serve("/keep1.php", kPlainLinkBack);
        // The relative "../canon/x.html" resolves against /dir/ to /canon/x.html, as the second
        // test expects.
        Serve("/dir/tag.html", kPlainLinkBack, "<link rel=canonical href='../canon/x.html'>");
        // The canonical address is the page itself, so the log gets no "canonical" note for it.
        Serve("/self.html", kPlainLinkBack, "<link rel=canonical href='/self.html'>");
        Serve("/new.html", kLinkBack);
        // The partner is given /old.html. Its finalUrl must become /new.html, and the anchor text
        // and nofollow come from kLinkBack there.
        server.Redirect("/old.html", "/new.html", 301);
        // Has a canonical link but no link back, to show that page facts are kept without one.
        Serve("/nolink.html", "<a href='http://inu/'>犬</a>", "<link rel=canonical href='/x'>");
        // The canonical address comes only from the Link header. It points to another scheme and
        // is expected back verbatim.
        server.Route("/header.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Link", "<https://c.test/from-header.html>; rel=\"canonical\"");
            res.set_content(S("<html><body>" + kPlainLinkBack + "</body></html>"),
                            "text/html; charset=Shift_JIS");
        });
    }

    // Converts the page with S() so the bytes match the Shift_JIS charset it is served with.
    void Serve(const std::string& path, const std::string& body, const std::string& head = "") {
        server.Page(path, S("<html><head>" + head + "</head><body>" + body + "</body></html>"),
                    "text/html; charset=Shift_JIS");
    }

    FetchLimits Limits() const {
        FetchLimits limits = test::ShortCheckLimits();
        for (const char* host : kHosts)
            limits.resolve.push_back(std::string(host) + ":" + std::to_string(server.Port()) +
                                     ":127.0.0.1");
        return limits;
    }
    std::string Url(const std::string& host, const std::string& path) const {
        return "http://" + host + ":" + std::to_string(server.Port()) + path;
    }

    struct Outcome {
        std::vector<PartnerCheckResult> results;
        std::vector<std::string> log;
    };
    // Each call builds a fresh CheckFixture, but robotsRequests lives on the test object and
    // survives between calls. The clock is fixed so that log lines do not vary. The EXPECT on
    // kDone does not stop the test, so results are still returned when it fails.
    Outcome Run(const std::vector<Partner>& partners, int jobs) {
        CheckFixture f(Limits());
        f.SetPartners(partners);
        LinkCheckRun run(f.Store, f.Order, f.Site, f.Net, f.Log);
        run.SetClock([] { return test::LocalNoon(2024, 5, 6); });
        run.SetJobs(jobs);
        Results results;
        run.AddPartnerListener(&results);
        run.ResetStop();
        EXPECT_EQ(run.Engine_MutualLinkCheck(LinkCheckMode::kAllRows), LinkCheckRunResult::kDone);
        return {std::move(results.all), f.Utf8Log()};
    }

    std::mutex mutex;
    std::map<std::string, int> robotsRequests;
    // Members are destroyed in reverse order, so the server and its handler threads go before the
    // map and mutex they touch.
    LocalHttpServer server;  // after what its handlers use
};

// One partner per row. Its name is host plus path, which is what appears in the log.
struct Expected {
    std::string host;
    std::string path;
    RobotsTxtVerdict robots;
};

TEST_F(SearchEngineFactsTest, RobotsTxtVariantsDecideEachPage) {
    const std::vector<Expected> cases = {
        {"g.test", "/links/a.html", RobotsTxtVerdict::kDisallowed},  // the Googlebot group
        {"g.test", "/ok.html", RobotsTxtVerdict::kAllowed},          // "*" does not count
        {"s.test", "/private/p.html", RobotsTxtVerdict::kDisallowed},
        {"s.test", "/ok.html", RobotsTxtVerdict::kAllowed},
        {"w.test", "/a.php", RobotsTxtVerdict::kDisallowed},        // "*" and "$"
        {"w.test", "/keep1.php", RobotsTxtVerdict::kAllowed},       // the longer Allow
        {"n.test", "/private/p.html", RobotsTxtVerdict::kAllowed},  // 404
        {"e.test", "/ok.html", RobotsTxtVerdict::kUnknown},         // 500
        {"r.test", "/ok.html", RobotsTxtVerdict::kDisallowed},      // one redirect followed
        {"r6.test", "/ok.html", RobotsTxtVerdict::kAllowed},        // six: not followed
    };
    std::vector<Partner> partners;
    // For example, "g.test" + "/links/a.html" gives the log name g.test/links/a.html.
    for (const Expected& c : cases)
        partners.push_back({.name = c.host + c.path, .url = Url(c.host, c.path)});
    const Outcome out = Run(partners, 1);
    ASSERT_EQ(out.results.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PartnerCheckResult& r = out.results[i];
        EXPECT_EQ(r.searchEngine.robotsTxt, cases[i].robots) << cases[i].host << cases[i].path;
        // A disallowing robots.txt does not change whether the link back is found.
        EXPECT_TRUE(r.FoundLinkBack()) << cases[i].host << cases[i].path;
        // None of these pages redirect, so the final address equals the one asked for.
        EXPECT_EQ(r.finalUrl, Url(cases[i].host, cases[i].path));
    }
    // The Googlebot group of g.test was read for the first page, the second
    // page of the site asked no more; nofollow and the disallowing file are
    // named under the partner's line, which is the same as without them.
    EXPECT_EQ(robotsRequests["g.test"], 1);
    const std::vector<std::string>& log = out.log;
    ASSERT_GE(log.size(), 3u);
    // log[0] is the run-start line. Each partner line follows, with any note on the next line.
    EXPECT_EQ(log[1], "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) g.test/links/a.html");
    // The first partner uses kLinkBack, with rel=nofollow, and is disallowed, so both facts are
    // named on one note line.
    EXPECT_EQ(log[2], "　　※ nofollow, robots.txt");
    // ok.html is allowed and uses the plain link, so no note line follows it.
    EXPECT_EQ(log[3], "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0002) g.test/ok.html");
}

TEST_F(SearchEngineFactsTest, FinalAndCanonicalAddressesAndTheAnchorText) {
    const Outcome out = Run({{.name = "tag", .url = Url("c.test", "/dir/tag.html")},
                             {.name = "header", .url = Url("c.test", "/header.html")},
                             {.name = "self", .url = Url("c.test", "/self.html")},
                             {.name = "moved", .url = Url("c.test", "/old.html")},
                             {.name = "none", .url = Url("c.test", "/nolink.html")},
                             {.name = "gone", .url = Url("c.test", "/missing.html")}},
                            1);
    ASSERT_EQ(out.results.size(), 6u);
    const PartnerCheckResult& tag = out.results[0];
    EXPECT_EQ(tag.finalUrl, Url("c.test", "/dir/tag.html"));
    // The relative canonical link is resolved to a full address that includes the port.
    EXPECT_EQ(tag.searchEngine.canonicalUrl, Url("c.test", "/canon/x.html"));
    EXPECT_EQ(tag.searchEngine.anchorText, "猫の森");
    EXPECT_EQ(tag.searchEngine.robotsTxt, RobotsTxtVerdict::kAllowed);
    // Kept as sent in the Link header, with its own scheme and host.
    EXPECT_EQ(out.results[1].searchEngine.canonicalUrl, "https://c.test/from-header.html");
    EXPECT_EQ(out.results[2].searchEngine.canonicalUrl, Url("c.test", "/self.html"));

    const PartnerCheckResult& moved = out.results[3];
    // url keeps the address the partner gave. finalUrl and httpStatus describe the page reached
    // after the 301.
    EXPECT_EQ(moved.url, Url("c.test", "/old.html"));
    EXPECT_EQ(moved.finalUrl, Url("c.test", "/new.html"));
    EXPECT_EQ(moved.httpStatus, 200);
    EXPECT_EQ(moved.searchEngine.canonicalUrl, "");
    // Traced from kLinkBack: the tags are dropped, the leading break and spaces are trimmed, and
    // the break between "猫の" and "森" becomes one space. The space before <img> is trimmed too,
    // giving "猫の 森".
    EXPECT_EQ(moved.searchEngine.anchorText, "猫の 森");

    // Without the link back: the page's facts, no anchor text, no extra line.
    const PartnerCheckResult& none = out.results[4];
    EXPECT_FALSE(none.FoundLinkBack());
    EXPECT_EQ(none.searchEngine.canonicalUrl, Url("c.test", "/x"));
    EXPECT_EQ(none.searchEngine.anchorText, "");
    // Only the partner line is written: no note, even though its canonical address differs from
    // the page.
    EXPECT_EQ(none.lines.size(), 1u);
    // A page that was not read: nothing looked at.
    const PartnerCheckResult& gone = out.results[5];
    EXPECT_EQ(gone.finalUrl, "");
    // /missing.html is not routed, so nothing is read and robots.txt is not judged for it.
    EXPECT_EQ(gone.searchEngine.robotsTxt, RobotsTxtVerdict::kNotLookedAt);

    // Six c.test partners share a single robots.txt request.
    EXPECT_EQ(robotsRequests["c.test"], 1);
    // tag and header get a canonical note because their canonical address differs from the page.
    // self does not. moved gets only nofollow, from kLinkBack.
    const std::vector<std::string> expectedLog = {
        U(CheckTexts().RunStart),
        "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) tag",
        "　　※ canonical",
        "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0002) header",
        "　　※ canonical",
        "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0003) self",
        "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0004) moved",
        "　　※ nofollow",
    };
    ASSERT_GE(out.log.size(), expectedLog.size());
    // Only the first eight lines are compared. The lines for "none" and "gone" are not checked
    // here.
    EXPECT_EQ(std::vector<std::string>(out.log.begin(), out.log.begin() + 8), expectedLog);
}

TEST_F(SearchEngineFactsTest, OneRobotsTxtRequestPerSiteWithManyPartnersAndJobs) {
    for (const int jobs : {1, 4}) {
        // The counts persist on the fixture across Run calls, so each job count starts from zero.
        robotsRequests.clear();
        std::vector<Partner> partners;
        // Gives eighteen partners, six per site, interleaved g, s, e. Both g.test pages lie under
        // /links/, so they are disallowed for Googlebot.
        for (int i = 0; i < 6; ++i) {
            partners.push_back({.name = "g" + std::to_string(i),
                                .url = Url("g.test", i % 2 ? "/links/a.html" : "/links/b.html")});
            partners.push_back({.name = "s" + std::to_string(i), .url = Url("s.test", "/ok.html")});
            partners.push_back({.name = "e" + std::to_string(i), .url = Url("e.test", "/ok.html")});
        }
        const Outcome out = Run(partners, jobs);
        ASSERT_EQ(out.results.size(), partners.size());
        for (const PartnerCheckResult& r : out.results) {
            const RobotsTxtVerdict expected =
                r.url.find("g.test") != std::string::npos   ? RobotsTxtVerdict::kDisallowed
                : r.url.find("e.test") != std::string::npos ? RobotsTxtVerdict::kUnknown
                                                            : RobotsTxtVerdict::kAllowed;
            EXPECT_EQ(r.searchEngine.robotsTxt, expected) << r.url << " jobs " << jobs;
        }
        // Each site is asked exactly once, and no other host at all. e.test is asked once even
        // though it answered 500, so a failed fetch is not retried for later partners.
        EXPECT_EQ(robotsRequests,
                  (std::map<std::string, int>{{"e.test", 1}, {"g.test", 1}, {"s.test", 1}}))
            << "jobs " << jobs;
    }
}

}  // namespace
}  // namespace kestrel
