#pragma once
// The searches of the link check over the tokens of one page (the lists the
// HTML lexer filled): the links back to the user site, the sources of frames
// and the sources of inline frames.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/check/found_links.h"
#include "core/html/lexer_string_list.h"
#include "core/html/lexer_tokens.h"
#include "core/settings/user_site.h"

namespace kestrel {

// What a link back points at and how it looks, prepared once from the user
// site: the decoded site URL in its "index.htm" and "index.html" forms, the
// decoded banners and the site name.
class LinkBackTarget final {
public:
    LinkBackTarget() = default;
    explicit LinkBackTarget(const UserSite& site);

    // An href value as written in the page points at the user site.
    bool MatchesHref(std::string_view href) const;
    // A decoded image source is one of the user's banners.
    bool IsBanner(std::string_view src) const;
    // The collected text of an anchor holds the site name (never for an empty name).
    bool HasSiteName(std::string_view text) const;

private:
    std::string m_ua;                    // decoded SiteUrl (+ "index.htm" when it names no file)
    std::string m_ub;                    // decoded SiteUrl (+ "index.html" when it names no file)
    std::vector<std::string> m_banners;  // decoded banner URLs that are set
    std::string m_siteName;
};

// Engine_SearchMutualLink: adds the links back of one page to found (never
// resets it) and returns found.Count. A value or text index past the end of
// its list stops the scan with found.Count set to 0.
std::int32_t Engine_SearchMutualLink(const LexerTokenList& tokens, const LexerStringList& urls,
                                     const LexerStringList& texts, const LinkBackTarget& target,
                                     FoundLinks& found);

// Frame and inline-frame sources are kept cut to this many bytes.
inline constexpr std::size_t kMaxFrameSourceBytes = 255;

// Engine_SearchFrameLink: the src of every <frame> whose first attribute is
// src, into frames (emptied first). Returns the number of sources.
int Engine_SearchFrameLink(const LexerTokenList& tokens, const LexerStringList& urls,
                           std::vector<std::string>& frames);

// Engine_ProduceIFrameUrlInPage: the src of every <iframe>, wherever it
// stands among the tag's attributes, into out (emptied first). Returns the
// number of sources.
int Engine_ProduceIFrameUrlInPage(const LexerTokenList& tokens, const LexerStringList& urls,
                                  std::vector<std::string>& out);

}  // namespace kestrel
