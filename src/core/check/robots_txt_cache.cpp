/*
 * Caches one robots.txt verdict source per robots.txt address for a whole run, across threads.
 * Verdict marks an address as in progress under the mutex, then fetches and parses outside the
 * lock so other sites are not held up. Afterwards it stores the result and wakes every waiter on
 * the shared condition variable. Threads asking for an address that is still in progress wait for
 * it rather than fetching again.
 */
#include "core/check/robots_txt_cache.h"

#include "core/net/url_parts.h"

namespace kestrel {

std::optional<std::string> RobotsTxtCache::RobotsUrlOf(std::string_view url) {
    return RobotsTxtUrlOf(url);
}

// An address whose fetch is still running also counts as known.
bool RobotsTxtCache::Knows(const std::string& robotsUrl) const {
    std::lock_guard lock(m_mutex);
    return m_sites.contains(robotsUrl);
}

// Counts fetch attempts, including ones whose fetch threw.
int RobotsTxtCache::Fetches() const {
    std::lock_guard lock(m_mutex);
    return m_fetches;
}

RobotsTxtVerdict RobotsTxtCache::Verdict(std::string_view url) {
    const std::optional<std::string> robotsUrl = RobotsTxtUrlOf(url);
    const std::optional<std::string> path = PathAndQueryOf(url);
    // A URL without a robots.txt address or a path cannot be judged.
    if (!robotsUrl || !path) return RobotsTxtVerdict::kUnknown;

    const auto judge = [&path](const Entry& e) {
        if (!e.rules) return RobotsTxtVerdict::kUnknown;
        return e.rules->Allows(*path) ? RobotsTxtVerdict::kAllowed : RobotsTxtVerdict::kDisallowed;
    };
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const auto it = m_sites.find(*robotsUrl);
            // The entry is looked up again after every wake, because a failed fetch erases it;
            // this thread then breaks out and fetches the file itself.
            if (it == m_sites.end()) break;
            if (it->second.ready) return judge(it->second);
            m_ready.wait(lock);  // another thread fetches it
        }
        // The placeholder, with ready false, makes later askers wait instead of fetching.
        m_sites.emplace(*robotsUrl, Entry{});
        ++m_fetches;
    }
    Entry entry;
    try {
        // The fetch runs without the lock; any exception it throws goes to the handler below.
        const RobotsTxtResponse response = m_fetch(*robotsUrl);
        entry.rules = RobotsTxtFromDownload(response.download, response.body, m_agent);
    } catch (...) {
        {
            std::lock_guard lock(m_mutex);
            m_sites.erase(*robotsUrl);
        }
        m_ready.notify_all();
        throw;
    }
    entry.ready = true;
    // The verdict is taken from the local entry before it is moved into the map.
    const RobotsTxtVerdict verdict = judge(entry);
    {
        std::lock_guard lock(m_mutex);
        m_sites[*robotsUrl] = std::move(entry);
    }
    m_ready.notify_all();
    return verdict;
}

}  // namespace kestrel
