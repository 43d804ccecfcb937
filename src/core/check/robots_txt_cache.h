#pragma once
// The robots.txt files of one link-check run: each site's (scheme, host and
// port) is fetched once, at the first page of the site that is checked, and
// every page of the site is then judged by it.
//
//     RobotsTxtCache cache([&net](const std::string& url) {
//         const Internet::FetchedText t =
//             net.FetchText(url, kRobotsTxtMaxBytes + 1, kRobotsTxtMaxRedirects);
//         return RobotsTxtResponse{t.download, t.body};
//     });
//     RobotsTxtVerdict v = cache.Verdict(finalUrl);
//
// Safe for several threads: a thread that asks for a site whose file another
// thread is fetching waits for that fetch instead of making its own. An
// exception thrown by the fetch (a stopped run) goes to the thread that made
// it, and the site is fetched anew by the next one that asks.

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/check/robots_txt.h"

namespace kestrel {

// A fetch of a robots.txt: the download result (an HTTP status or a negative
// failure) and the body.
struct RobotsTxtResponse {
    int download = -1;
    std::string body;
};

class RobotsTxtCache final {
public:
    using Fetch = std::function<RobotsTxtResponse(const std::string& robotsUrl)>;

    explicit RobotsTxtCache(Fetch fetch, std::string agent = std::string(kRobotsTxtAgent))
        : m_fetch(std::move(fetch)), m_agent(std::move(agent)) {}
    RobotsTxtCache(const RobotsTxtCache&) = delete;
    RobotsTxtCache& operator=(const RobotsTxtCache&) = delete;

    // May the page at url be crawled: kAllowed, kDisallowed, or kUnknown when
    // its robots.txt could not be read or url is no http(s) address.
    RobotsTxtVerdict Verdict(std::string_view url);

    // The robots.txt address the run asks for url (nullopt for no http(s)
    // address), and whether that file was asked for already.
    static std::optional<std::string> RobotsUrlOf(std::string_view url);
    bool Knows(const std::string& robotsUrl) const;
    // How many fetches were made.
    int Fetches() const;

private:
    struct Entry {
        bool ready = false;
        std::optional<RobotsTxt> rules;  // nullopt: could not be read
    };

    Fetch m_fetch;
    std::string m_agent;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::map<std::string, Entry, std::less<>> m_sites;  // by robots.txt address
    int m_fetches = 0;
};

}  // namespace kestrel
