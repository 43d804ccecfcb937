/*
 * Turns a list row into the values a check reads, starts a result for them, decides whether that
 * result is written back, and formats its result-log lines. The engine fills a result created by
 * For. WritesRecord and ChangesRecord then judge the record. PartnerResultLines joins the outcome
 * line, the render line and the follow-flags line in that order. All wording comes from
 * CheckTexts().
 */
#include "core/check/partner_check_result.h"

#include "core/check/check_texts.h"
#include "core/check/follow_flags.h"
#include "core/check/page_facts.h"
#include "core/check/result_lines.h"

namespace kestrel {

PartnerToCheck PartnerAtRow(const VadodedizDataSource& store, const DisplayOrder& order, int row) {
    PartnerToCheck p;
    p.row = row;
    const std::int32_t index = order.IndexOfRow(store, row);
    // A row that shows no record leaves only row set, so every other field keeps its default and
    // PartnerPageUrl returns empty.
    if (index < 0) return p;
    p.id = store.IdAt(index);
    p.entryId = std::string(store.TextAt(kSlotEntryId, index));
    p.siteName = std::string(store.TextAt(kSlotSiteName, index));
    p.siteUrl = std::string(store.TextAt(kSlotSiteUrl, index));
    p.linkUrl = std::string(store.TextAt(kSlotLinkUrl, index));
    const VadodedizNumbers& n = store.NumbersAt(index);
    // The stored numbers are cast straight to the enum types.
    p.topSub = static_cast<TopSub>(n.TopSub);
    p.checkEnable = n.CheckEnable != 0;
    p.state = static_cast<LinkState>(n.LinkState);
    p.kind = static_cast<LinkKind>(n.LinkKind);
    // Only whether the CompleteDate text is empty is kept, not the date itself.
    p.hasCompleteDate = !store.TextAt(kSlotCompleteDate, index).empty();
    return p;
}

// The returned view points into the partner's own strings, so it is valid only while that partner
// lives unchanged.
std::string_view PartnerPageUrl(const PartnerToCheck& partner) {
    switch (partner.topSub) {
        case kTopSubTop:
        case kTopSubBoth:
            return partner.siteUrl;
        case kTopSubSub:
            return partner.linkUrl;
        default:
            return {};
    }
}

PartnerCheckResult PartnerCheckResult::For(PartnerToCheck partner) {
    PartnerCheckResult r;
    // The url is copied before the partner is moved into r, because the view refers to the
    // partner's strings, which the move leaves in an unspecified state.
    r.url = std::string(PartnerPageUrl(partner));
    // Before and after start equal, so a kNotListed result writes nothing unless the engine
    // changes stateAfter.
    r.stateBefore = r.stateAfter = partner.state;
    r.kindBefore = r.kindAfter = partner.kind;
    r.partner = std::move(partner);
    return r;
}

// Listed and unclear outcomes always write. Not-listed writes only on a state change. kNoDecision
// and the display-only outcomes (time-out, not found, empty, charset, process error) never write.
bool PartnerCheckResult::WritesRecord() const {
    switch (outcome) {
        case CheckOutcome::kListed:
        case CheckOutcome::kListedInFrame:
        case CheckOutcome::kAccessFailure:
        case CheckOutcome::kRedirectRefused:
        case CheckOutcome::kAnalyzeFailure:
            return true;
        case CheckOutcome::kNotListed:
            return stateAfter != stateBefore;
        default:
            return false;
    }
}

// A non-empty completeDate counts as a change even when state and kind are unchanged.
bool PartnerCheckResult::ChangesRecord() const {
    return WritesRecord() &&
           (stateAfter != stateBefore || kindAfter != kindBefore || !completeDate.empty());
}

namespace {

// Appends "(id) " and the site name to the given prefix. For example, a prefix, entry "A1" and
// site "Foo" give prefix + "(A1) Foo".
std::string WithIdAndName(const PartnerCheckResult& r, std::string text) {
    text += Engine_GetEntryIdString(r.partner.entryId);
    text += r.partner.siteName;
    return text;
}

// The not-listed line's state text, by the state the partner keeps or gets.
const std::string& NotListedStateText(LinkState after) {
    const LinkCheckTexts& t = CheckTexts();
    switch (after) {
        case kLinkStateNew:
            return t.StateNew;
        case kLinkStateApplied:
            return t.StateApplied;
        default:
            return t.StateNotListed;
    }
}

// Display-only lines put the code and name into fixed columns. An empty site name is shown as the
// NoTitle text.
std::string DisplayOnlyLine(const PartnerCheckResult& r, const std::string& code) {
    std::string_view name = r.partner.siteName;
    if (name.empty()) name = CheckTexts().NoTitle;
    return Engine_PrepareTenkenDisplayString(code, EntryIdText(r.partner.entryId), name);
}

}  // namespace

std::string PartnerResultLine(const PartnerCheckResult& r) {
    const LinkCheckTexts& t = CheckTexts();
    switch (r.outcome) {
        case CheckOutcome::kNoDecision:
            return {};
        case CheckOutcome::kListed:
            return WithIdAndName(
                r, Engine_GetBeforeLinkStateString(r.stateBefore) + t.Listed[r.kindAfter & 3]);
        case CheckOutcome::kListedInFrame:
            return WithIdAndName(
                r, Engine_GetBeforeLinkStateString(r.stateBefore) + t.IfListed[r.kindAfter & 3]);
        case CheckOutcome::kNotListed: {
            const std::int32_t kind = r.kindAfter;
            const std::string& kindLabel =
                (kind >= kLinkKindText && kind <= kLinkKindBoth) ? t.KindLabel[kind] : t.KindBlank;
            return WithIdAndName(r, Engine_GetBeforeLinkStateString(r.stateBefore) +
                                        NotListedStateText(r.stateAfter) + kindLabel +
                                        t.KindSeparator);
        }
        case CheckOutcome::kAccessFailure:
            return WithIdAndName(r,
                                 Engine_GetBeforeLinkStateString(r.stateBefore) + t.AccessFailure);
        case CheckOutcome::kRedirectRefused:
            return WithIdAndName(
                r, Engine_GetBeforeLinkStateString(r.stateBefore) + t.RedirectRefused);
        case CheckOutcome::kAnalyzeFailure:
            return WithIdAndName(r,
                                 Engine_GetBeforeLinkStateString(r.stateBefore) + t.AnalyzeFailure);
        case CheckOutcome::kTimeOut:
            return DisplayOnlyLine(r, t.CodeTimeOut);
        case CheckOutcome::kDocumentNotFound:
            return DisplayOnlyLine(r, t.CodeNotFound);
        case CheckOutcome::kEmptyDocument:
            return DisplayOnlyLine(r, t.CodeEmpty);
        case CheckOutcome::kDifferentCharset:
            return DisplayOnlyLine(r, t.CodeDifferentCharset);
        case CheckOutcome::kProcessError:
            return DisplayOnlyLine(r, t.CodeProcessError);
    }
    // Reached only for an outcome value outside the listed enumerators.
    return {};
}

namespace {

// The line of the second look; empty without one.
std::string RenderLine(const PartnerCheckResult& r) {
    const LinkCheckTexts& t = CheckTexts();
    switch (r.render) {
        case RenderStatus::kNotRendered:
            return {};
        case RenderStatus::kRendered:
            // A rendered page reports found or not found according to the final decision, so a
            // link back found only after rendering reads as found.
            return r.FoundLinkBack() ? t.RenderedFound : t.RenderedNotFound;
        case RenderStatus::kTimedOut:
            return t.RenderTimedOut;
        case RenderStatus::kFailed:
            return t.RenderFailed;
    }
    return {};
}

}  // namespace

std::uint32_t ResultLineFlags(const PartnerCheckResult& r) {
    // Starts from the engine's follow flags. The robots.txt and canonical bits are added only when
    // the link back was found, so an unfound link back never reports them.
    std::uint32_t flags = r.followFlags;
    if (r.FoundLinkBack()) {
        if (r.searchEngine.robotsTxt == RobotsTxtVerdict::kDisallowed) flags |= kFollowRobotsTxt;
        // CanonicalDiffers is false for an empty canonical, so a page naming none adds no bit.
        if (CanonicalDiffers(r.searchEngine.canonicalUrl, r.finalUrl)) flags |= kFollowCanonical;
    }
    return flags;
}

// Each part is skipped when empty or zero. A kNoDecision result with no render and no flags gives
// an empty vector.
std::vector<std::string> PartnerResultLines(const PartnerCheckResult& r) {
    std::vector<std::string> lines;
    std::string line = PartnerResultLine(r);
    if (!line.empty()) lines.push_back(std::move(line));
    if (std::string render = RenderLine(r); !render.empty()) lines.push_back(std::move(render));
    if (const std::uint32_t flags = ResultLineFlags(r); flags != 0)
        lines.push_back(FollowFlagsLogLine(flags));
    return lines;
}

}  // namespace kestrel
