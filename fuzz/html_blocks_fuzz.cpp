// Fuzzes the block finding and link arrangement of the HTML link import with
// arbitrary pages: blocks stay within the token list and their limit, and
// every arrangement gives 1 to 1000 rows.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/html/html_lexer.h"
#include "core/import/html_blocks.h"

namespace {

using namespace kestrel;

// A failed expectation traps at once, so the fuzzer reports the input as a crash.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    HtmlLexerLists lists;
    HtmlLexerH lexer;
    lexer.SetLists(lists);
    // Only a source the lexer refuses ends the input. The result of Analyze is not checked, so
    // whatever tokens it produced are searched.
    if (!lexer.SetSource(page)) return 0;
    lexer.Analyze(false);
    const HtmlTokenView view{lists.tokens, lists.urls, lists.texts};
    // The same token lists are searched once with separation and once without. Without separation,
    // at most one block may result.
    for (const bool separate : {true, false}) {
        std::vector<HtmlBlock> blocks;
        Check(FindHtmlBlocks(view, "http://me/", separate, blocks) == HtmlBlockSearch::kOk);
        Check(blocks.size() <= static_cast<std::size_t>(kMaxHtmlBlocks));
        Check(separate || blocks.size() <= 1);
        // Only the first four blocks are arranged, each with all five cut tags, which bounds the
        // work per input.
        for (std::size_t b = 0; b < blocks.size() && b < 4; ++b) {
            // firstToken may equal the token count, one past the last token.
            Check(blocks[b].firstToken <= lists.tokens.size());
            Check(!blocks[b].Label().empty());
            for (const HtmlCutTag cut : {HtmlCutTag::kA, HtmlCutTag::kP, HtmlCutTag::kTable,
                                         HtmlCutTag::kTd, HtmlCutTag::kTr}) {
                AlignmentGrid grid;
                Check(ArrangeHtmlLinks(view, blocks[b].firstToken, cut, separate, grid) ==
                      HtmlBlockSearch::kOk);
                Check(grid.RowCount() >= 1 && grid.RowCount() <= AlignmentGrid::kMaxRows);
            }
        }
    }
    return 0;
}
