/*
 * Checks one partner. `Check` resets the per-partner state, reads the page and maps the read code
 * to an outcome. On a successful read, `CheckDocument` tokenises the page and searches it for the
 * link back: first in its frames, else in the page itself, then in its inline frames. It then
 * decides the state and kind. If the page holds a script and a renderer is set, a not-listed
 * decision gets a second look at the rendered page. The token lists, `m_found` and the follow-flag
 * collector are engine members shared by every step and reused across partners, so each partner
 * starts by resetting them and ends by clearing the lists.
 */
#include "core/check/link_check_engine.h"

#include <exception>

#include "core/check/page_facts.h"
#include "core/text/codec.h"
#include "core/url/url_utils.h"
#include "core/util/function_id.h"

namespace kestrel {
namespace {

// The rule of a link kind (0-3) on the bits of one recorded link.
bool KindMatches(std::int32_t kind, std::uint32_t bits) {
    // The bits are masked to text (1) and banner (2) before comparing. So text needs text without
    // a banner: bits 5 (text and another image) give 5&3 = 1 and match, while bits 3 do not.
    // Banner matches 2 or 6. Both accepts text with a banner (3) or text with another image (5).
    // DlBanner only needs the other-image bit.
    switch (kind) {
        case kLinkKindText:
            return (bits & 3u) == kFoundText;
        case kLinkKindBanner:
            return (bits & 3u) == kFoundBanner;
        case kLinkKindDlBanner:
            return (bits & kFoundOtherImage) != 0;
        case kLinkKindBoth:
            return (bits & 3u) == 3u || (bits & 5u) == 5u;
        default:
            return false;
    }
}

bool AnyLinkMatches(const FoundLinks& found, std::int32_t kind) {
    // Only the first Count entries are looked at; FoundLinks keeps at most ten.
    for (std::int32_t n = 0; n < found.Count; ++n) {
        if (KindMatches(kind, found.Bits[static_cast<std::size_t>(n)])) return true;
    }
    return false;
}

// The display-only cases: the outcome, with the function id of the step.
void DisplayOnly(PartnerCheckResult& r, CheckOutcome outcome, FunctionId id) {
    // State and kind are left as `PartnerCheckResult::For` set them, so these outcomes change
    // nothing in the record.
    SetCurrentFunctionId(id);
    r.outcome = outcome;
}

}  // namespace

LinkCheckEngine::LinkCheckEngine(const UserSite& site) : m_follow(site) {}

PartnerCheckResult LinkCheckEngine::Check(const PartnerToCheck& partner, PageSource& source) {
    // The engine serves partner after partner, so the collector, the found links and the script
    // flag from the previous partner are dropped here.
    PartnerCheckResult r = PartnerCheckResult::For(partner);
    m_follow.Reset();
    m_found.Reset();
    m_pageHoldsScript = false;
    try {
        r.readCode = source.ReadPage(r.url);
        r.httpStatus = source.PageStatus();
        // The final and canonical addresses are noted only for a page that was read; for every
        // other read code `finalUrl` stays as `For` left it.
        if (r.readCode == kReadSuccess) NotePageAddresses(r, source);
        switch (r.readCode) {
            case kReadAccessFailure:
                Engine_SetAccessFailure(r);
                break;
            case kReadRedirectRefused:
                SetUnclear(r, CheckOutcome::kRedirectRefused);
                break;
            case kReadTimeOut:
                DisplayOnly(r, CheckOutcome::kTimeOut, kFnEngineDisplayTenkenTimeOut);
                break;
            case kReadStatusZero:
            case kReadStatusOdd:
            case kReadStatus1xx:
            case kReadStatus3xx:
            case kReadStatus4xx:
            case kReadStatus5xx:
                DisplayOnly(r, CheckOutcome::kDocumentNotFound,
                            kFnEngineDisplayTenkenNotFoundDocument);
                break;
            case kReadNoCharset:
                DisplayOnly(r, CheckOutcome::kDifferentCharset,
                            kFnEngineDisplayTenkenDifferentCharset);
                break;
            case kReadSuccess:
                CheckDocument(r, source);
                // The second look needs three things: the raw page gave no link back, a renderer
                // is set, and `m_pageHoldsScript` (set in `CheckDocument` from the raw page) is
                // true.
                if (r.outcome == CheckOutcome::kNotListed && m_renderer && m_pageHoldsScript)
                    SecondLook(r);
                break;
            default:
                DisplayOnly(r, CheckOutcome::kEmptyDocument, kFnEngineDisplayTenkenEmptyDocument);
                break;
        }
        r.links = m_found;
        // Flags, link URL and anchor text are copied only when a link back was found, so a partner
        // without one carries no follow flags.
        if (r.FoundLinkBack()) {
            // The flags of a page without the link back say nothing about it.
            r.followFlags = m_follow.Flags();
            r.linkUrl = m_follow.LinkUrl();
            r.searchEngine.anchorText = m_follow.AnchorText();
        }
        // The robots.txt verdict is asked for the final address, which `NotePageAddresses` only
        // fills after a successful read.
        if (r.readCode == kReadSuccess && m_robots)
            r.searchEngine.robotsTxt = m_robots->Verdict(r.finalUrl);
        r.lines = PartnerResultLines(r);
        Engine_ClearTokenLists();
    } catch (const std::exception&) {
        // Any `std::exception` replaces the whole result. A fresh result keeps only the partner,
        // the read code, the HTTP status and the final address, so nothing decided before the
        // failure reaches the record.
        Engine_ClearTokenLists();
        // Nothing of the partner changes: only the P-error line.
        PartnerCheckResult failed = PartnerCheckResult::For(std::move(r.partner));
        failed.readCode = r.readCode;
        failed.httpStatus = r.httpStatus;
        failed.finalUrl = r.finalUrl;
        DisplayOnly(failed, CheckOutcome::kProcessError, kFnEngineDisplayTenkenProcessError);
        failed.lines = PartnerResultLines(failed);
        return failed;
    }
    return r;
}

void LinkCheckEngine::NotePageAddresses(PartnerCheckResult& r, PageSource& source) const {
    const std::string_view address = source.PageFinalUrl();
    // The requested URL stands in as the final address when the source reports none. The canonical
    // address is then resolved against it from the page text and its Link header.
    r.finalUrl = address.empty() ? r.url : std::string(address);
    r.searchEngine.canonicalUrl =
        CanonicalUrlOf(source.Page(), source.PageLinkHeader(), r.finalUrl);
}

void LinkCheckEngine::CheckDocument(PartnerCheckResult& r, PageSource& source) {
    m_pageHoldsScript = PageHoldsScript(source.Page());
    // A page the lexer cannot take is an analysis failure, which makes the state 不明.
    if (!Tokenise(source)) {
        Engine_SetAnalyzeFailure(r);
        return;
    }
    m_found.Reset();
    // A page with frames is decided only from its frame sources; its own anchors are never
    // searched. Link kinds are then judged by `Engine_ReflectToVadodedizList` on the partner's
    // current kind, as for a plain page.
    if (Engine_SearchFrameLink() > 0) {
        const SourceOutcome outcome = FollowSources(source, r.url, m_frameSources);
        if (!outcome.fetched) {
            Engine_SetAccessFailure(r);
        } else if (!outcome.analysed) {
            Engine_SetAnalyzeFailure(r);
        } else if (!Engine_ReflectToVadodedizList(r)) {
            Engine_ReflectToVadodedizListNotFoundLink(r);
        }
        return;
    }
    Engine_SearchMutualLink();
    // A link back in the page itself decides the partner; inline frames are looked at only when it
    // has none.
    if (Engine_ReflectToVadodedizList(r)) return;
    if (Engine_ProduceIFrameUrlInPage(m_iframeSources) == 0) {
        Engine_ReflectToVadodedizListNotFoundLink(r);
        return;
    }
    // Only links inside the inline frames can then give the listed-in-frame outcome.
    m_found.Reset();  // the page's own links are dropped
    const SourceOutcome outcome = FollowSources(source, r.url, m_iframeSources);
    if (!outcome.fetched) {
        Engine_SetAccessFailure(r);
    } else if (!outcome.analysed) {
        Engine_SetAnalyzeFailure(r);
    } else {
        Engine_ReflectToVadodedizListAboutIFrame(r);
    }
}

LinkCheckEngine::SourceOutcome LinkCheckEngine::FollowSources(
    PageSource& source, const std::string& url, const std::vector<std::string>& sources) {
    SourceOutcome outcome;
    for (const std::string& s : sources) {
        const std::string target = CommonFuncs_ChangeRelativeUrl(url, s).text;
        if (source.ReadPage(target) != kReadSuccess) continue;
        outcome.fetched = true;
        if (Tokenise(source)) {
            outcome.analysed = true;
            Engine_SearchMutualLink();
        }
        Engine_ClearTokenLists();
    }
    return outcome;
}

bool LinkCheckEngine::Tokenise(PageSource& source) {
    return Tokenise(source.Page(), source.PageRobotsTag());
}

bool LinkCheckEngine::Tokenise(std::string_view page, std::string_view robotsTag) {
    SetCurrentFunctionId(kFnEngineLoadTokenList);
    // The lexer is pointed at the engine's lists each time, so every page fills the same four
    // lists.
    m_lexer.SetLists(m_tokens, m_urls, m_values, m_texts);
    if (!m_lexer.SetSource(page)) return false;
    if (!m_lexer.Analyze(false)) return false;
    // The follow flags of a page are gathered only after it was analysed. Every frame and
    // inline-frame page tokenised here adds its meta and header flags too.
    m_follow.AddPage(m_tokens, m_urls, m_values, page, robotsTag);
    return true;
}

void LinkCheckEngine::SecondLook(PartnerCheckResult& r) {
    // Clears the lists left by the raw page before the rendered one is tokenised into them.
    Engine_ClearTokenLists();
    const RenderedPage rendered = m_renderer->Render(r.url);
    r.render = rendered.status;
    // With no rendered document, the not-listed decision of the raw page is kept, with only the
    // render status noted.
    if (rendered.status != RenderStatus::kRendered) return;  // the raw decision stands
    r.searchEngine.rendered = true;
    // The engine searches Shift_JIS text; the response's headers were
    // already taken from the raw page.
    const std::string page = Utf8ToSjis(rendered.html);
    // An empty X-Robots-Tag is passed so the header's flags, already added from the raw read, are
    // not counted again.
    if (!Tokenise(page, {})) return;
    // Only links in the rendered document count. If `Engine_ReflectToVadodedizList` finds none,
    // `r` keeps its earlier not-listed outcome.
    m_found.Reset();
    Engine_SearchMutualLink();
    Engine_ClearTokenLists();
    Engine_ReflectToVadodedizList(r);
}

std::int32_t LinkCheckEngine::Engine_SearchMutualLink() {
    return kestrel::Engine_SearchMutualLink(m_tokens, m_urls, m_texts, m_follow.Target(), m_found);
}

int LinkCheckEngine::Engine_SearchFrameLink() {
    return kestrel::Engine_SearchFrameLink(m_tokens, m_urls, m_frameSources);
}

int LinkCheckEngine::Engine_ProduceIFrameUrlInPage(std::vector<std::string>& out) {
    return kestrel::Engine_ProduceIFrameUrlInPage(m_tokens, m_urls, out);
}

void LinkCheckEngine::SetListed(PartnerCheckResult& r, LinkKind kind, CheckOutcome outcome) {
    r.outcome = outcome;
    r.stateAfter = kLinkStateListed;
    r.kindAfter = kind;
    Engine_SetCompleteDate(r);
}

bool LinkCheckEngine::Engine_ReflectToVadodedizList(PartnerCheckResult& r) {
    SetCurrentFunctionId(kFnEngineReflectToVadodedizList);
    // A partner with checking disabled is never decided here; the caller keeps whatever `r`
    // already holds.
    if (!r.partner.checkEnable) return false;
    const std::int32_t kind = r.kindAfter;
    // A kind outside text..both (the inline-frame kinds among them) cannot be confirmed from the
    // page itself, so it gives false.
    if (kind < kLinkKindText || kind > kLinkKindBoth || !AnyLinkMatches(m_found, kind))
        return false;
    SetListed(r, r.kindAfter, CheckOutcome::kListed);
    return true;
}

void LinkCheckEngine::Engine_ReflectToVadodedizListNotFoundLink(PartnerCheckResult& r) {
    SetCurrentFunctionId(kFnEngineReflectToVadodedizListNotFoundLink);
    if (!r.partner.checkEnable) return;
    // Examples: 新規, 申請 and 未掲載 are kept as they are, and no state becomes 新規. 掲載, 不明 and any other
    // value fall back to 未掲載. The outcome becomes not-listed in every case except disabled
    // checking.
    LinkState newState = kLinkStateNotListed;
    switch (r.stateAfter) {
        case kLinkStateNew:
        case kLinkStateApplied:
        case kLinkStateNotListed:
            newState = r.stateAfter;
            break;
        case kLinkStateNone:
            newState = kLinkStateNew;
            break;
        default:  // 掲載, 不明 and any unknown state
            break;
    }
    r.outcome = CheckOutcome::kNotListed;
    r.stateAfter = newState;
}

bool LinkCheckEngine::Engine_ReflectToVadodedizListAboutIFrame(PartnerCheckResult& r) {
    SetCurrentFunctionId(kFnEngineReflectToVadodedizListAboutIFrame);
    if (!r.partner.checkEnable) return false;
    // Masking to the low two bits reduces the partner's kind to its base kind. The listed kind is
    // that base offset by `kLinkKindIfText`, so a text link found in an inline frame records the
    // inline-frame text kind.
    const std::int32_t base = r.kindAfter & 3;
    if (!AnyLinkMatches(m_found, base)) {
        Engine_ReflectToVadodedizListNotFoundLink(r);
        return false;
    }
    SetListed(r, static_cast<LinkKind>(base + kLinkKindIfText), CheckOutcome::kListedInFrame);
    return true;
}

void LinkCheckEngine::Engine_SetAnalyzeFailure(PartnerCheckResult& r) {
    SetCurrentFunctionId(kFnEngineSetAnalyzeFailure);
    SetUnclear(r, CheckOutcome::kAnalyzeFailure);
}

void LinkCheckEngine::Engine_SetAccessFailure(PartnerCheckResult& r) {
    SetCurrentFunctionId(kFnEngineSetAccessFailure);
    SetUnclear(r, CheckOutcome::kAccessFailure);
}

void LinkCheckEngine::SetUnclear(PartnerCheckResult& r, CheckOutcome outcome) {
    r.outcome = outcome;
    // The kind after is left untouched; only the state becomes 不明.
    r.stateAfter = kLinkStateUnclear;
}

void LinkCheckEngine::Engine_SetCompleteDate(PartnerCheckResult& r) {
    SetCurrentFunctionId(kFnEngineSetCompleteDate);
    // A date already on the partner is kept; `WriteResultToRecord` also only fills an empty date.
    if (r.partner.hasCompleteDate) return;
    r.completeDate = TodayText(m_clock);
}

void LinkCheckEngine::Engine_ClearTokenLists() {
    SetCurrentFunctionId(kFnEngineDeleteListItems);
    m_tokens.clear();
    m_urls.clear();
    m_values.clear();
    m_texts.clear();
}

}  // namespace kestrel
