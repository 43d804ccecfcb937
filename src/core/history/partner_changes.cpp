/*
 * Compares each check of a run with the same partner's previous check and lists what changed.
 * CheckFactsOf reduces a stored HistoryCheck to the facts compared, AppendPartnerChanges adds one
 * PartnerChange per differing fact, and ChangesOfRun walks the run's checks in their given order,
 * tagging each change with the check's position in that list. A fact a check did not record, such
 * as an empty robots verdict, final URL or anchor text, never produces a change.
 */
#include "core/history/partner_changes.h"

#include <array>

#include "core/check/follow_flags.h"
#include "core/net/page_source.h"

namespace kestrel {
namespace {

// ChangeKindName indexes this array by ChangeKind's value, so the names must stay in the enum's
// order.
constexpr std::array<std::string_view, kChangeKindCount> kKindNames = {
    "lost",           "found",           "page-error",
    "page-recovered", "nofollow-added",  "nofollow-removed",
    "noindex-added",  "noindex-removed", "robots-blocked",
    "robots-allowed", "redirected",      "anchor-changed",
};

// Any one of these flags makes the link nofollow, so a switch from rel sponsored to rel ugc alone
// is no change.
constexpr std::uint32_t kNofollowFlags = kFollowRelNofollow | kFollowRelSponsored | kFollowRelUgc |
                                         kFollowMetaNofollow | kFollowHeaderNofollow;
constexpr std::uint32_t kNoindexFlags = kFollowMetaNoindex | kFollowHeaderNoindex;

// Gives the same words that RobotsBlockedOf accepts, so a change's texts match the stored
// verdicts.
std::string RobotsText(bool blocked) {
    return blocked ? "disallowed" : "allowed";
}

}  // namespace

std::string_view ChangeKindName(ChangeKind kind) {
    return kKindNames[static_cast<std::size_t>(kind)];
}

bool PageFailed(int readCode, int httpStatus) {
    // An HTTP error status fails the page whatever the read code, e.g. a successful read with
    // status 404.
    if (httpStatus >= 400) return true;
    // A page that came but is empty or in an unknown charset is still a page.
    return readCode != kReadSuccess && readCode != kReadEmpty && readCode != kReadNoCharset;
}

std::string PageStatusText(int readCode, int httpStatus) {
    // A page that answered is described by its status, e.g. "HTTP 200", whatever its read code.
    if (httpStatus > 0) return "HTTP " + std::to_string(httpStatus);
    switch (readCode) {
        case kReadNotRead:
            return "not-read";
        case kReadBadUrl:
            return "bad-url";
        case kReadTimeOut:
            return "time-out";
        case kReadRedirectRefused:
            return "redirect-refused";
        case kReadSuccess:
            return "ok";
        default:
            return "access-failure";
    }
}

// Both "unknown" and the empty text of older checks give no verdict, which AppendPartnerChanges
// treats as nothing to compare.
std::optional<bool> RobotsBlockedOf(std::string_view robotsTxt) {
    if (robotsTxt == "disallowed") return true;
    if (robotsTxt == "allowed") return false;
    return std::nullopt;
}

CheckFacts CheckFactsOf(const HistoryCheck& check) {
    CheckFacts f;
    f.found = check.found;
    f.pageFailed = PageFailed(check.readCode, check.httpStatus);
    f.nofollow = (check.flags & kNofollowFlags) != 0;
    f.noindex = (check.flags & kNoindexFlags) != 0;
    f.readCode = check.readCode;
    f.httpStatus = check.httpStatus;
    f.flags = check.flags;
    f.linkUrl = check.linkUrl;
    // The search-engine facts: an empty text is a check that did not look (or
    // one recorded before they were kept), which gives no change.
    f.robotsBlocked = RobotsBlockedOf(check.robotsTxt);
    // These are left unset when empty, so an unread page or an older check is skipped in the
    // redirect and anchor comparisons.
    if (!check.finalUrl.empty()) f.finalUrl = check.finalUrl;
    if (!check.anchorText.empty()) f.anchorText = check.anchorText;
    return f;
}

void AppendPartnerChanges(const std::optional<CheckFacts>& previous, const CheckFacts& current,
                          std::size_t check, std::vector<PartnerChange>& out) {
    const auto add = [&](ChangeKind kind, std::string before, std::string after) {
        out.push_back({check, kind, std::move(before), std::move(after)});
    };
    // A partner's first check has nothing to compare it with: only a found link is reported, as
    // kFound from empty to its URL, and a first miss adds nothing.
    if (!previous) {
        if (current.found) add(ChangeKind::kFound, "", current.linkUrl);
        return;
    }
    const CheckFacts& before = *previous;
    if (before.found && !current.found) add(ChangeKind::kLost, before.linkUrl, "");
    if (!before.found && current.found) add(ChangeKind::kFound, "", current.linkUrl);
    // A failure in either direction is reported with both status texts, e.g. "HTTP 200" to "HTTP
    // 404" for kPageError.
    if (before.pageFailed != current.pageFailed) {
        add(current.pageFailed ? ChangeKind::kPageError : ChangeKind::kPageRecovered,
            PageStatusText(before.readCode, before.httpStatus),
            PageStatusText(current.readCode, current.httpStatus));
    }
    // The follow flags are known only where the link back was found.
    if (before.found && current.found) {
        if (before.nofollow != current.nofollow) {
            add(current.nofollow ? ChangeKind::kNofollowAdded : ChangeKind::kNofollowRemoved,
                FollowFlagsText(before.flags), FollowFlagsText(current.flags));
        }
        if (before.noindex != current.noindex) {
            add(current.noindex ? ChangeKind::kNoindexAdded : ChangeKind::kNoindexRemoved,
                FollowFlagsText(before.flags), FollowFlagsText(current.flags));
        }
    }
    // Both verdicts must be known, so allowed, then unknown, then disallowed gives no change at
    // either step.
    if (before.robotsBlocked && current.robotsBlocked &&
        *before.robotsBlocked != *current.robotsBlocked) {
        add(*current.robotsBlocked ? ChangeKind::kRobotsBlocked : ChangeKind::kRobotsAllowed,
            RobotsText(*before.robotsBlocked), RobotsText(*current.robotsBlocked));
    }
    // A page that failed has no final URL worth comparing.
    if (!before.pageFailed && !current.pageFailed && before.finalUrl && current.finalUrl &&
        *before.finalUrl != *current.finalUrl) {
        add(ChangeKind::kRedirected, *before.finalUrl, *current.finalUrl);
    }
    if (before.found && current.found && before.anchorText && current.anchorText &&
        *before.anchorText != *current.anchorText) {
        add(ChangeKind::kAnchorChanged, *before.anchorText, *current.anchorText);
    }
}

std::vector<PartnerChange> ChangesOfRun(std::span<const HistoryRunCheck> checks) {
    std::vector<PartnerChange> out;
    // i is the position in checks and becomes each change's check index, so one check may appear
    // in several changes, in the order AppendPartnerChanges adds them.
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const HistoryRunCheck& c = checks[i];
        std::optional<CheckFacts> previous;
        if (c.previous) previous = CheckFactsOf(*c.previous);
        AppendPartnerChanges(previous, CheckFactsOf(c.check), i, out);
    }
    return out;
}

}  // namespace kestrel
