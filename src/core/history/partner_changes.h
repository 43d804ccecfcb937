#pragma once
// The changes of a partner between two checks: the link back lost or found,
// the page failing or answering again, the follow flags, the robots.txt
// verdict, the page's final URL and the text of the link back.
//
// The changes are decided over `CheckFacts`, the few facts of one check they
// need; `CheckFactsOf` makes them from a stored history check. A partner with
// no earlier check has only `found` (when its link back was found). The
// changes of a run come in the order of its checks (grid order), the changes
// of one partner in the order of `ChangeKind`.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/history/check_history_store.h"

namespace kestrel {

enum class ChangeKind : std::uint8_t {
    kLost,
    kFound,
    kPageError,
    kPageRecovered,
    kNofollowAdded,
    kNofollowRemoved,
    kNoindexAdded,
    kNoindexRemoved,
    kRobotsBlocked,
    kRobotsAllowed,
    kRedirected,
    kAnchorChanged,
};
inline constexpr int kChangeKindCount = 12;

// "lost", "found", "page-error", ... as the tools print them.
std::string_view ChangeKindName(ChangeKind kind);

// What one check tells about a partner, as far as changes go.
struct CheckFacts {
    bool found = false;       // the link back was found
    bool pageFailed = false;  // no page: fetch failed, or HTTP 400 and above
    bool nofollow = false;    // the link back is not followed (rel, meta, header)
    bool noindex = false;     // the page asks not to be indexed (meta, header)
    int readCode = 0;
    int httpStatus = 0;
    std::uint32_t flags = 0;
    std::string linkUrl;  // the href of the link back found
    // Known only when the check looked: robots.txt disallowed the page, the
    // page's URL after redirects, the text of the link back.
    std::optional<bool> robotsBlocked;
    std::optional<std::string> finalUrl;
    std::optional<std::string> anchorText;
};

// The facts of a stored check.
CheckFacts CheckFactsOf(const HistoryCheck& check);

// The verdict of a stored robots.txt text: "disallowed" blocked, "allowed"
// not, anything else ("unknown", "" when not looked at) unknown.
std::optional<bool> RobotsBlockedOf(std::string_view robotsTxt);

// Whether a read result and HTTP status mean that there was no page.
bool PageFailed(int readCode, int httpStatus);

// One change of one partner; texts are Shift_JIS.
struct PartnerChange {
    std::size_t check = 0;  // index of the partner's check in the run
    ChangeKind kind = ChangeKind::kLost;
    std::string before;  // what the earlier check saw ("" for nothing)
    std::string after;   // what this check saw
};

// The changes from previous (none: never checked before) to current, appended
// to out with the index `check`.
void AppendPartnerChanges(const std::optional<CheckFacts>& previous, const CheckFacts& current,
                          std::size_t check, std::vector<PartnerChange>& out);

// The changes of a run's checks, each with its partner's previous check.
std::vector<PartnerChange> ChangesOfRun(std::span<const HistoryRunCheck> checks);

// How a check's page went: "HTTP 503", or the read's failure ("time-out",
// "access-failure", ...) when no status came.
std::string PageStatusText(int readCode, int httpStatus);

}  // namespace kestrel
