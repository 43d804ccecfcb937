#pragma once
// The link check of one partner as a function of the partner and a
// page source: fetch the partner's page, tokenise it, look for links back to
// the user site (in the page, or one level down in its frames or inline
// frames), decide the new link state and kind, and gather the follow flags
// and what search engines see of the page (its final address and canonical
// address, its site's robots.txt verdict, the link back's anchor text).
//
//     LinkCheckEngine engine(userSite);
//     PartnerCheckResult r = engine.Check(PartnerAtRow(rows, row), internet);
//     // r says what was read and decided, and holds the log lines; nothing
//     // was written anywhere (LinkCheckRun::ApplyResult does that)
//
// The engine never touches the document or the result log, so it may run on
// any thread (one at a time); the page source is used by that thread only.
// Every partner gets exactly one result line; network and charset problems
// change nothing, problems of reaching or analysing the pages make the state
// 不明.
//
// The token lists, the frame-source list and the inline-frame-source list
// belong to the engine and are reused for every page.

#include <cstdint>
#include <string>
#include <vector>

#include "core/check/check_date.h"
#include "core/check/follow_flags.h"
#include "core/check/found_links.h"
#include "core/check/link_search.h"
#include "core/check/page_renderer.h"
#include "core/check/partner_check_result.h"
#include "core/check/robots_txt_cache.h"
#include "core/html/html_lexer.h"
#include "core/net/page_source.h"
#include "core/settings/user_site.h"

namespace kestrel {

class LinkCheckEngine final {
public:
    // The user site is read when the engine is made.
    explicit LinkCheckEngine(const UserSite& site);
    LinkCheckEngine(const LinkCheckEngine&) = delete;
    LinkCheckEngine& operator=(const LinkCheckEngine&) = delete;

    // Today's date for CompleteDate (default: the system clock).
    void SetClock(DateClock clock) { m_clock = std::move(clock); }
    // Where the robots.txt verdict of a read page comes from (the run's
    // cache); without one the verdict stays kNotLookedAt.
    void SetRobotsTxt(RobotsTxtCache* robots) { m_robots = robots; }
    HtmlLexerH& Lexer() { return m_lexer; }
    // The second look at pages built by scripts: when the partner's page
    // gave no link back and holds a script, the renderer's document of it
    // is searched as well, and a link back found there counts. nullptr
    // (the default): rendering is off. The renderer must outlive the checks.
    void SetRenderer(PageRenderer* renderer) { m_renderer = renderer; }

    // CheckOnePartner: the whole check of one partner. A FetchCancelled
    // thrown by the source (a stopped parallel run) goes through; any other
    // error gives the P-error result.
    PartnerCheckResult Check(const PartnerToCheck& partner, PageSource& source);
    // The part of the check after a successful read of the partner's page,
    // which the source holds: tokenises it, follows frames or inline frames
    // and decides into result. The token lists are left for
    // Engine_ClearTokenLists.
    void CheckDocument(PartnerCheckResult& result, PageSource& source);

    // ---- the steps, public for the tests ----
    // Tokenises the source's page into the token lists (and notes its follow
    // flags); false on failure.
    bool Tokenise(PageSource& source);
    // The same for a page given as text (with the response's X-Robots-Tag).
    bool Tokenise(std::string_view page, std::string_view robotsTag);
    // Engine_SearchMutualLink on the token lists of the last page; adds to
    // Found() and returns its Count.
    std::int32_t Engine_SearchMutualLink();
    // Fills FrameSources() from the token lists; the number of sources.
    int Engine_SearchFrameLink();
    // Fills out from the token lists; the number of sources.
    int Engine_ProduceIFrameUrlInPage(std::vector<std::string>& out);

    // The decisions; each fills the outcome, the state and kind after and
    // the completion date of result from Found().
    bool Engine_ReflectToVadodedizList(PartnerCheckResult& result);
    void Engine_ReflectToVadodedizListNotFoundLink(PartnerCheckResult& result);
    bool Engine_ReflectToVadodedizListAboutIFrame(PartnerCheckResult& result);
    void Engine_SetAnalyzeFailure(PartnerCheckResult& result);
    void Engine_SetAccessFailure(PartnerCheckResult& result);
    // Today's date as the result's CompleteDate when the partner has none.
    void Engine_SetCompleteDate(PartnerCheckResult& result);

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
    SourceOutcome FollowSources(PageSource& source, const std::string& url,
                                const std::vector<std::string>& sources);
    // The second look: renders the partner's page and decides again on the
    // rendered document when it holds the link back.
    void SecondLook(PartnerCheckResult& result);
    void SetListed(PartnerCheckResult& result, LinkKind kind, CheckOutcome outcome);
    void SetUnclear(PartnerCheckResult& result, CheckOutcome outcome);

    // The final and canonical addresses of the page just read.
    void NotePageAddresses(PartnerCheckResult& result, PageSource& source) const;

    FollowFlagsCollector m_follow;
    PageRenderer* m_renderer = nullptr;
    bool m_pageHoldsScript = false;  // the partner's own page holds "<script"
    DateClock m_clock;
    RobotsTxtCache* m_robots = nullptr;
    HtmlLexerH m_lexer;
    LexerTokenList m_tokens;
    LexerStringList m_urls;
    LexerStringList m_values;
    LexerStringList m_texts;
    std::vector<std::string> m_frameSources;
    std::vector<std::string> m_iframeSources;
    FoundLinks m_found;
};

}  // namespace kestrel
