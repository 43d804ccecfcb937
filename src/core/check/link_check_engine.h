#pragma once
// The link check of one partner: fetch the partner's page, tokenise it, look
// for links back to the user site (in the page, or one level down in its
// frames or inline frames), decide the new link state and kind, write them
// into the grid row and its record, and append one line to the result log.
//
//     LinkCheckEngine engine(rows, userSite, internet, log);
//     engine.SetEventPump(pump);                  // optional
//     for (each data index i to check) engine.CheckOnePartner(i);
//
// Data indices are 0-based: index i is grid row i + 1. The engine reads the
// partner's fields from the grid cells (SiteName, EntryId, CheckEnable,
// LinkState, TopSub, LinkKind, SiteUrl, LinkUrl, CompleteDate); when it
// changes a partner it sets the cells and writes the row back into its
// record in the store. Every partner gets exactly one result line; network
// and charset problems leave the record as it was.
//
// The token lists, the frame-source list and the inline-frame-source list
// belong to the engine and are reused for every page. The Internet object
// brings the pages (its session is opened and closed by the caller).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/check/check_date.h"
#include "core/check/found_links.h"
#include "core/check/link_search.h"
#include "core/check/partner_check_listener.h"
#include "core/check/result_log.h"
#include "core/html/html_lexer.h"
#include "core/list/grid_rows.h"
#include "core/net/internet.h"
#include "core/settings/user_site.h"
#include "core/util/events.h"

namespace kestrel {

// The page a partner is checked on, by its TopSub: 0 (top page) and 2 (both)
// SiteUrl, 1 (sub page) LinkUrl, anything else none (empty).
std::string PartnerPageUrl(const VadodedizGridRows& rows, int row);

class LinkCheckEngine final {
public:
    // The user site is read when the engine is made; rows, internet and log
    // must outlive the engine.
    LinkCheckEngine(VadodedizGridRows& rows, const UserSite& site, Internet& internet,
                    ResultLog& log);
    LinkCheckEngine(const LinkCheckEngine&) = delete;
    LinkCheckEngine& operator=(const LinkCheckEngine&) = delete;

    // Lets pending events run inside the lexer (the fetches use the pump of
    // the Internet object).
    void SetEventPump(EventPump pump) { m_lexer.SetEventPump(std::move(pump)); }
    // Today's date for CompleteDate (default: the system clock).
    void SetClock(DateClock clock) { m_clock = std::move(clock); }
    HtmlLexerH& Lexer() { return m_lexer; }
    // Told of every tokenised page and of the end of every partner (optional).
    void SetPartnerListener(PartnerCheckListener* listener) { m_listener = listener; }

    // The whole check of data index i.
    void CheckOnePartner(int i);
    // The part of the check after a successful fetch: the page of url is in
    // DocumentBuffer. Tokenises it, follows frames or inline frames and
    // decides. The token lists are left for Engine_ClearTokenLists.
    void CheckDocument(int i, const std::string& url);

    // ---- the steps, public for the window layer's tests and for the run ----
    // Tokenises DocumentBuffer into the token lists; false on failure.
    bool Tokenise();
    // Engine_SearchMutualLink on the token lists of the last page; adds to
    // Found() and returns its Count.
    std::int32_t Engine_SearchMutualLink();
    // Fills FrameSources() from the token lists; the number of sources.
    int Engine_SearchFrameLink();
    // Fills out from the token lists; the number of sources.
    int Engine_ProduceIFrameUrlInPage(std::vector<std::string>& out);

    bool Engine_ReflectToVadodedizList(int i);
    void Engine_ReflectToVadodedizListNotFoundLink(int i);
    bool Engine_ReflectToVadodedizListAboutIFrame(int i);
    void Engine_SetAnalyzeFailure(int i);
    void Engine_SetAccessFailure(int i);
    void Engine_SetCompleteDate(int i);
    std::string Engine_GetBeforeLinkStateString(int i);
    std::string Engine_GetEntryIdString(int i);

    // Display-only lines; these take the grid row (i + 1).
    void Engine_DisplayTenkenTimeOut(int row);
    void Engine_DisplayTenkenNotFoundDocument(int row);
    void Engine_DisplayTenkenEmptyDocument(int row);
    void Engine_DisplayTenkenDifferentCharset(int row);
    void Engine_DisplayTenkenProcessError(int row);

    void Engine_RestrictResultMemoLineCount();
    void Engine_ClearTokenLists();

    FoundLinks& Found() { return m_found; }
    const std::vector<std::string>& FrameSources() const { return m_frameSources; }
    const std::vector<std::string>& IFrameSources() const { return m_iframeSources; }
    const LexerTokenList& Tokens() const { return m_tokens; }

private:
    struct SourceOutcome {
        bool fetched = false;
        bool analysed = false;
    };
    // Fetches, tokenises and searches every source, resolved against url.
    SourceOutcome FollowSources(const std::string& url, const std::vector<std::string>& sources);
    // Shared by the two listed cases: sets state 2 and kind, appends, dates,
    // writes back.
    void SetListed(int i, std::int32_t kind, const std::string& stateAndKind);
    void DisplayOnly(int row, std::string_view code);
    // The two failures and a refused redirect: state 不明, the line, write-back.
    void SetUnclear(int i, const std::string& reason);
    void WriteBack(int row);

    VadodedizGridRows& m_rows;
    LinkBackTarget m_target;
    Internet& m_net;
    ResultLog& m_log;
    DateClock m_clock;
    HtmlLexerH m_lexer;
    LexerTokenList m_tokens;
    LexerStringList m_urls;
    LexerStringList m_values;
    LexerStringList m_texts;
    std::vector<std::string> m_frameSources;
    std::vector<std::string> m_iframeSources;
    FoundLinks m_found;
    PartnerCheckListener* m_listener = nullptr;
};

}  // namespace kestrel
