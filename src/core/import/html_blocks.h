#pragma once
// The HTML link import over the lexer's token lists: finding the blocks of
// a link page (stretches between table tags that hold a link to another
// site) and arranging the link information of one block into the rows of
// the alignment grid.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/html/lexer_tokens.h"
#include "core/import/alignment_grid.h"

namespace kestrel {

inline constexpr int kMaxHtmlBlocks = 1000;

struct HtmlBlock {
    std::size_t firstToken = 0;
    std::string url;        // the block's first partner link
    std::string text;       // its text runs joined
    std::string bannerUrl;  // the src of an img inside it
    // What the block list shows: the text, or the banner URL when it is empty.
    const std::string& Label() const { return text.empty() ? bannerUrl : text; }
};

// The token lists of one analysis, as the lexer leaves them.
struct HtmlTokenView {
    const LexerTokenList& tokens;
    const LexerStringList& urls;
    const LexerStringList& texts;
};

enum class HtmlBlockSearch : int {
    kOk = 0,
    kInconsistent = 1,  // a token points outside its list
};

// Finds the blocks after the first body start tag (at most 1000; with
// separate off only the first). siteUrl is the user site's URL: links into
// it, relative links and links that are no web addresses start no block.
HtmlBlockSearch FindHtmlBlocks(const HtmlTokenView& view, std::string_view siteUrl, bool separate,
                               std::vector<HtmlBlock>& blocks);

// The cutting tag (区切りタグ), in the order of its list.
enum class HtmlCutTag : int { kA = 0, kP = 1, kTable = 2, kTd = 3, kTr = 4 };

// The link information from token firstToken on, cut into rows at the
// cutting tag; with separate on a table tag ends it.
HtmlBlockSearch ArrangeHtmlLinks(const HtmlTokenView& view, std::size_t firstToken, HtmlCutTag cut,
                                 bool separate, AlignmentGrid& grid);

}  // namespace kestrel
