#include "core/check/link_check_engine.h"

#include <exception>

#include "core/check/check_texts.h"
#include "core/check/result_lines.h"
#include "core/list/grid_row.h"
#include "core/url/url_utils.h"
#include "core/util/function_id.h"

namespace kestrel {
namespace {

// The rule of a link kind (0-3) on the bits of one recorded link.
bool KindMatches(std::int32_t kind, std::uint32_t bits) {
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
    for (std::int32_t n = 0; n < found.Count; ++n) {
        if (KindMatches(kind, found.Bits[static_cast<std::size_t>(n)])) return true;
    }
    return false;
}

}  // namespace

std::string PartnerPageUrl(const VadodedizGridRows& rows, int row) {
    switch (rows.NumberCell(kColTopSub, row)) {
        case 0:
        case 2:
            return std::string(rows.Cell(kColSiteUrl, row));
        case 1:
            return std::string(rows.Cell(kColLinkUrl, row));
        default:
            return {};
    }
}

LinkCheckEngine::LinkCheckEngine(VadodedizGridRows& rows, const UserSite& site, Internet& internet,
                                 ResultLog& log)
    : m_rows(rows), m_target(site), m_net(internet), m_log(log) {}

void LinkCheckEngine::CheckOnePartner(int i) {
    const int row = i + 1;
    int code = 0;
    try {
        const std::string url = PartnerPageUrl(m_rows, row);
        code = m_net.Internet_ReadHtmlFromInternet(url);
        switch (code) {
            case kReadAccessFailure:
                Engine_SetAccessFailure(i);
                break;
            case kReadRedirectRefused:
                SetUnclear(i, CheckTexts().RedirectRefused);
                break;
            case kReadTimeOut:
                Engine_DisplayTenkenTimeOut(row);
                break;
            case kReadStatusZero:
            case kReadStatusOdd:
            case kReadStatus1xx:
            case kReadStatus3xx:
            case kReadStatus4xx:
            case kReadStatus5xx:
                Engine_DisplayTenkenNotFoundDocument(row);
                break;
            case kReadNoCharset:
                Engine_DisplayTenkenDifferentCharset(row);
                break;
            case kReadSuccess:
                CheckDocument(i, url);
                break;
            default:
                Engine_DisplayTenkenEmptyDocument(row);
                break;
        }
        Engine_ClearTokenLists();
    } catch (const std::exception&) {
        Engine_ClearTokenLists();
        Engine_DisplayTenkenProcessError(row);
    }
    if (m_listener) m_listener->OnPartnerChecked(row, code);
}

void LinkCheckEngine::CheckDocument(int i, const std::string& url) {
    if (!Tokenise()) {
        Engine_SetAnalyzeFailure(i);
        return;
    }
    m_found.Reset();
    if (Engine_SearchFrameLink() > 0) {
        const SourceOutcome outcome = FollowSources(url, m_frameSources);
        if (!outcome.fetched) {
            Engine_SetAccessFailure(i);
        } else if (!outcome.analysed) {
            Engine_SetAnalyzeFailure(i);
        } else if (!Engine_ReflectToVadodedizList(i)) {
            Engine_ReflectToVadodedizListNotFoundLink(i);
        }
        return;
    }
    Engine_SearchMutualLink();
    if (Engine_ReflectToVadodedizList(i)) return;
    if (Engine_ProduceIFrameUrlInPage(m_iframeSources) == 0) {
        Engine_ReflectToVadodedizListNotFoundLink(i);
        return;
    }
    m_found.Reset();  // the page's own links are dropped
    const SourceOutcome outcome = FollowSources(url, m_iframeSources);
    if (!outcome.fetched) {
        Engine_SetAccessFailure(i);
    } else if (!outcome.analysed) {
        Engine_SetAnalyzeFailure(i);
    } else {
        Engine_ReflectToVadodedizListAboutIFrame(i);
    }
}

LinkCheckEngine::SourceOutcome LinkCheckEngine::FollowSources(
    const std::string& url, const std::vector<std::string>& sources) {
    SourceOutcome outcome;
    for (const std::string& source : sources) {
        const std::string target = CommonFuncs_ChangeRelativeUrl(url, source).text;
        if (m_net.Internet_ReadHtmlFromInternet(target) != kReadSuccess) continue;
        outcome.fetched = true;
        if (Tokenise()) {
            outcome.analysed = true;
            Engine_SearchMutualLink();
        }
        Engine_ClearTokenLists();
    }
    return outcome;
}

bool LinkCheckEngine::Tokenise() {
    SetCurrentFunctionId(kFnEngineLoadTokenList);
    m_lexer.SetLists(m_tokens, m_urls, m_values, m_texts);
    if (!m_lexer.SetSource(m_net.DocumentBuffer(), kPageBufferSize,
                           static_cast<std::size_t>(m_net.DocumentLength())))
        return false;
    if (!m_lexer.Analyze(false)) return false;
    if (m_listener)
        m_listener->OnPageAnalysed({m_net, m_net.Document(), m_tokens, m_urls, m_values});
    return true;
}

std::int32_t LinkCheckEngine::Engine_SearchMutualLink() {
    return kestrel::Engine_SearchMutualLink(m_tokens, m_urls, m_texts, m_target, m_found);
}

int LinkCheckEngine::Engine_SearchFrameLink() {
    return kestrel::Engine_SearchFrameLink(m_tokens, m_urls, m_frameSources);
}

int LinkCheckEngine::Engine_ProduceIFrameUrlInPage(std::vector<std::string>& out) {
    return kestrel::Engine_ProduceIFrameUrlInPage(m_tokens, m_urls, out);
}

void LinkCheckEngine::SetListed(int i, std::int32_t kind, const std::string& stateAndKind) {
    const int row = i + 1;
    const std::string before = Engine_GetBeforeLinkStateString(i);
    const std::string id = Engine_GetEntryIdString(i);
    m_rows.SetNumberCell(kColLinkState, row, kLinkStateListed);
    m_rows.SetNumberCell(kColLinkKind, row, kind);
    Engine_RestrictResultMemoLineCount();
    m_log.Append(before + stateAndKind + id + std::string(m_rows.Cell(kColSiteName, row)));
    Engine_SetCompleteDate(i);
    WriteBack(row);
}

bool LinkCheckEngine::Engine_ReflectToVadodedizList(int i) {
    SetCurrentFunctionId(kFnEngineReflectToVadodedizList);
    const int row = i + 1;
    if (m_rows.NumberCell(kColCheckEnable, row) == 0) return false;
    const std::int32_t kind = m_rows.NumberCell(kColLinkKind, row);
    if (kind < kLinkKindText || kind > kLinkKindBoth || !AnyLinkMatches(m_found, kind))
        return false;
    SetListed(i, kind, CheckTexts().Listed[kind]);
    return true;
}

void LinkCheckEngine::Engine_ReflectToVadodedizListNotFoundLink(int i) {
    SetCurrentFunctionId(kFnEngineReflectToVadodedizListNotFoundLink);
    const int row = i + 1;
    if (m_rows.NumberCell(kColCheckEnable, row) == 0) return;
    const LinkCheckTexts& t = CheckTexts();
    const std::int32_t kind = m_rows.NumberCell(kColLinkKind, row);
    const std::string& kindLabel =
        (kind >= kLinkKindText && kind <= kLinkKindBoth) ? t.KindLabel[kind] : t.KindBlank;
    const std::string before = Engine_GetBeforeLinkStateString(i);
    const std::string id = Engine_GetEntryIdString(i);

    const std::int32_t state = m_rows.NumberCell(kColLinkState, row);
    const std::string* stateText = &t.StateNotListed;
    std::int32_t newState = kLinkStateNotListed;
    switch (state) {
        case kLinkStateNew:
            stateText = &t.StateNew;
            newState = state;
            break;
        case kLinkStateApplied:
            stateText = &t.StateApplied;
            newState = state;
            break;
        case kLinkStateNotListed:
            newState = state;
            break;
        case kLinkStateNone:
            stateText = &t.StateNew;
            newState = kLinkStateNew;
            break;
        default:  // 掲載, 不明 and any unknown state
            break;
    }
    const bool changed = newState != state;
    if (changed) m_rows.SetNumberCell(kColLinkState, row, newState);
    Engine_RestrictResultMemoLineCount();
    m_log.Append(before + *stateText + kindLabel + t.KindSeparator + id +
                 std::string(m_rows.Cell(kColSiteName, row)));
    if (changed) WriteBack(row);
}

bool LinkCheckEngine::Engine_ReflectToVadodedizListAboutIFrame(int i) {
    SetCurrentFunctionId(kFnEngineReflectToVadodedizListAboutIFrame);
    const int row = i + 1;
    if (m_rows.NumberCell(kColCheckEnable, row) == 0) return false;
    const std::int32_t base = m_rows.NumberCell(kColLinkKind, row) & 3;
    if (!AnyLinkMatches(m_found, base)) {
        Engine_ReflectToVadodedizListNotFoundLink(i);
        return false;
    }
    SetListed(i, base + kLinkKindIfText, CheckTexts().IfListed[base]);
    return true;
}

void LinkCheckEngine::Engine_SetAnalyzeFailure(int i) {
    SetCurrentFunctionId(kFnEngineSetAnalyzeFailure);
    SetUnclear(i, CheckTexts().AnalyzeFailure);
}

void LinkCheckEngine::Engine_SetAccessFailure(int i) {
    SetCurrentFunctionId(kFnEngineSetAccessFailure);
    SetUnclear(i, CheckTexts().AccessFailure);
}

void LinkCheckEngine::SetUnclear(int i, const std::string& reason) {
    const int row = i + 1;
    const std::string before = Engine_GetBeforeLinkStateString(i);
    const std::string id = Engine_GetEntryIdString(i);
    m_rows.SetNumberCell(kColLinkState, row, kLinkStateUnclear);
    Engine_RestrictResultMemoLineCount();
    m_log.Append(before + reason + id + std::string(m_rows.Cell(kColSiteName, row)));
    WriteBack(row);
}

void LinkCheckEngine::Engine_SetCompleteDate(int i) {
    SetCurrentFunctionId(kFnEngineSetCompleteDate);
    const int row = i + 1;
    if (!m_rows.Cell(kColCompleteDate, row).empty()) return;
    m_rows.SetCell(kColCompleteDate, row, TodayText(m_clock));
}

std::string LinkCheckEngine::Engine_GetBeforeLinkStateString(int i) {
    SetCurrentFunctionId(kFnEngineGetBeforeLinkStateString);
    return BeforeLinkStateLabel(m_rows.NumberCell(kColLinkState, i + 1));
}

std::string LinkCheckEngine::Engine_GetEntryIdString(int i) {
    SetCurrentFunctionId(kFnEngineGetEntryIdString);
    return EntryIdText(m_rows.Cell(kColEntryId, i + 1));
}

void LinkCheckEngine::DisplayOnly(int row, std::string_view code) {
    Engine_RestrictResultMemoLineCount();
    std::string_view name = m_rows.Cell(kColSiteName, row);
    if (name.empty()) name = CheckTexts().NoTitle;
    const std::string id = EntryIdText(m_rows.Cell(kColEntryId, row));
    m_log.Append(Engine_PrepareTenkenDisplayString(code, id, name));
}

void LinkCheckEngine::Engine_DisplayTenkenTimeOut(int row) {
    SetCurrentFunctionId(kFnEngineDisplayTenkenTimeOut);
    DisplayOnly(row, CheckTexts().CodeTimeOut);
}

void LinkCheckEngine::Engine_DisplayTenkenNotFoundDocument(int row) {
    SetCurrentFunctionId(kFnEngineDisplayTenkenNotFoundDocument);
    DisplayOnly(row, CheckTexts().CodeNotFound);
}

void LinkCheckEngine::Engine_DisplayTenkenEmptyDocument(int row) {
    SetCurrentFunctionId(kFnEngineDisplayTenkenEmptyDocument);
    DisplayOnly(row, CheckTexts().CodeEmpty);
}

void LinkCheckEngine::Engine_DisplayTenkenDifferentCharset(int row) {
    SetCurrentFunctionId(kFnEngineDisplayTenkenDifferentCharset);
    DisplayOnly(row, CheckTexts().CodeDifferentCharset);
}

void LinkCheckEngine::Engine_DisplayTenkenProcessError(int row) {
    SetCurrentFunctionId(kFnEngineDisplayTenkenProcessError);
    DisplayOnly(row, CheckTexts().CodeProcessError);
}

void LinkCheckEngine::Engine_RestrictResultMemoLineCount() {
    SetCurrentFunctionId(kFnEngineRestrictResultMemoLineCount);
    m_log.Restrict();
}

void LinkCheckEngine::Engine_ClearTokenLists() {
    SetCurrentFunctionId(kFnEngineDeleteListItems);
    m_tokens.clear();
    m_urls.clear();
    m_values.clear();
    m_texts.clear();
}

void LinkCheckEngine::WriteBack(int row) {
    m_rows.WriteVadodedizRecordToDataSource(row);
}

}  // namespace kestrel
