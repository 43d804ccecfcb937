#pragma once
// The link check of one partner as values: what the check reads of the
// partner (PartnerToCheck) and everything it found and decided
// (PartnerCheckResult). The engine (core/check/link_check_engine.h) makes a
// result from a partner and a page source without touching the document; the
// run (core/check/link_check_run.h) applies the result to the document in one
// place, appends its lines to the result log and hands it to its listeners
// (the check history stores it).
//
//     PartnerCheckResult r = engine.Check(PartnerAtRow(store, order, row), internet);
//     r.outcome, r.stateBefore -> r.stateAfter, r.kindAfter, r.readCode,
//     r.httpStatus, r.links, r.followFlags, r.lines ...

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/check/found_links.h"
#include "core/check/page_renderer.h"
#include "core/check/robots_txt.h"
#include "core/list/display_order.h"
#include "core/list/vadodediz_data_set.h"
#include "core/net/page_source.h"

namespace kestrel {

// The partner fields the check reads, with where the partner is.
struct PartnerToCheck {
    int row = 0;   // the list row of the run (1-based)
    PartnerId id;  // the partner's record in the store
    std::string entryId;
    std::string siteName;
    std::string siteUrl;
    std::string linkUrl;
    TopSub topSub = kTopSubNone;
    bool checkEnable = false;
    LinkState state = kLinkStateNone;
    LinkKind kind = kLinkKindNone;
    bool hasCompleteDate = false;  // CompleteDate is not empty
};

// The partner shown at list row `row` (the owner thread only); all fields
// empty when the row shows no record.
PartnerToCheck PartnerAtRow(const VadodedizDataSource& store, const DisplayOrder& order, int row);

// The page a partner is checked on, by its TopSub: the top page and both
// SiteUrl, the sub page LinkUrl, anything else none (empty).
std::string_view PartnerPageUrl(const PartnerToCheck& partner);

// Which case of the check decided the partner (the engine's step that did).
enum class CheckOutcome : std::uint8_t {
    kNoDecision,        // CheckEnable off: nothing decided, no line
    kListed,            // Engine_ReflectToVadodedizList: 掲載, the kind kept
    kListedInFrame,     // Engine_ReflectToVadodedizListAboutIFrame: 掲載, IF- kind
    kNotListed,         // Engine_ReflectToVadodedizListNotFoundLink: the state table
    kAccessFailure,     // Engine_SetAccessFailure: 不明
    kRedirectRefused,   // an access failure by a refused redirect: 不明
    kAnalyzeFailure,    // Engine_SetAnalyzeFailure: 不明
    kTimeOut,           // Engine_DisplayTenkenTimeOut: no change
    kDocumentNotFound,  // Engine_DisplayTenkenNotFoundDocument: no change
    kEmptyDocument,     // Engine_DisplayTenkenEmptyDocument: no change
    kDifferentCharset,  // Engine_DisplayTenkenDifferentCharset: no change
    kProcessError,      // Engine_DisplayTenkenProcessError: no change
};

// What the search engines would make of the partner's page (read when the
// page itself was read; its final address is PartnerCheckResult::finalUrl).
struct SearchEngineFacts {
    // The page's canonical copy (core/check/page_facts.h), UTF-8, resolved
    // against the final address; empty when the page names none.
    std::string canonicalUrl;
    // May the page be crawled under its site's robots.txt
    // (core/check/robots_txt.h); kNotLookedAt when no page was read.
    RobotsTxtVerdict robotsTxt = RobotsTxtVerdict::kNotLookedAt;
    // The text of the first link back's anchor, UTF-8 (AnchorTextAt); empty
    // when no link back was found.
    std::string anchorText;
    bool rendered = false;  // the page was rendered before the search
};

struct PartnerCheckResult {
    // The partner as it was checked.
    PartnerToCheck partner;
    std::string url;  // the page checked (PartnerPageUrl)

    // The read of that page.
    ReadResult readCode = kReadNotRead;  // 0 when the check failed before it
    int httpStatus = 0;                  // of the partner's own page; 0 when none
    std::string finalUrl;  // the address read after redirects (as url); empty when not read

    // The decision.
    CheckOutcome outcome = CheckOutcome::kNoDecision;
    LinkState stateBefore = kLinkStateNone;
    LinkState stateAfter = kLinkStateNone;
    LinkKind kindBefore = kLinkKindNone;
    LinkKind kindAfter = kLinkKindNone;
    // The CompleteDate the record gets (today, for a new link back of a
    // partner without one); empty: the date is left alone.
    std::string completeDate;

    // What the pages held.
    FoundLinks links;               // the links back the decision looked at
    std::string linkUrl;            // the href of the link back, as written; empty without one
    std::uint32_t followFlags = 0;  // FollowFlag bits; 0 without a link back
    SearchEngineFacts searchEngine;
    // The second look at a page built by scripts; searchEngine.rendered is
    // set when the rendered document was searched.
    RenderStatus render = RenderStatus::kNotRendered;

    // The result-log lines of the partner: its line (none for kNoDecision)
    // and, when the link back was found with follow flags, a disallowing
    // robots.txt or another canonical address, the line that names them.
    std::vector<std::string> lines;

    // A new result for partner: nothing decided, the states as they are.
    static PartnerCheckResult For(PartnerToCheck partner);

    // The record is written back (the check's rule): the listed and unclear
    // cases always, the not-listed case when the state changed.
    bool WritesRecord() const;
    // The written record differs from the one before (state, kind or date).
    bool ChangesRecord() const;
    // The partner's page (or a frame of it) holds a link back of its kind.
    bool FoundLinkBack() const {
        return outcome == CheckOutcome::kListed || outcome == CheckOutcome::kListedInFrame;
    }
};

// The result-log line of a result (empty for kNoDecision), Shift_JIS,
// formatted from the before-label, the outcome, the kind, the entry ID and
// the site name.
std::string PartnerResultLine(const PartnerCheckResult& result);
// What the extra line names of a result: its follow flags, and, when the link
// back was found, kFollowRobotsTxt for a disallowing robots.txt and
// kFollowCanonical for a canonical address other than the final one.
std::uint32_t ResultLineFlags(const PartnerCheckResult& result);
// PartnerResultLine, the line of the second look when there was one, and,
// when ResultLineFlags is not 0, the line that names them.
std::vector<std::string> PartnerResultLines(const PartnerCheckResult& result);

}  // namespace kestrel
