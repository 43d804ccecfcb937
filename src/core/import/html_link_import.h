#pragma once
// The steps of the HTML link import without the windows: load a link page,
// list its blocks (charset, conversion, lexer, block search) and arrange the
// link information of one block into the alignment grid. The import window
// and kestrel-cli import-html both work through this class.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/html/html_lexer.h"
#include "core/import/alignment_grid.h"
#include "core/import/html_blocks.h"
#include "core/util/events.h"

namespace kestrel {

class Internet;

// The page buffer of the link check (core/net/fetch_limits.h).
inline constexpr std::size_t kHtmlImportMaxBytes = 1048576;

// The charset choice (文字セット): 0 detect, 1-3 the charset codes.
enum HtmlImportCharset : int {
    kHtmlCharsetAuto = 0,
    kHtmlCharsetShiftJis = 1,
    kHtmlCharsetEucJp = 2,
    kHtmlCharsetUtf8 = 3,
};

enum class HtmlLoadResult : int {
    kOk = 0,
    kNotHtml = 1,     // "取り込めるのはHTMLファイルだけです！"
    kUnreadable = 2,  // "ファイルを開けませんでした！"
};

enum class HtmlBlockListResult : int {
    kOk = 0,             // blocks found (possibly none)
    kNoCharset = 1,      // "文字セットの自動判別ができません！..."
    kAnalyzeFailed = 2,  // "HTMLファイルの解析が出来ませんでした！"
    kInconsistent = 3,   // "ブロックの解析が出来ませんでした！"
    kNoPage = 4,         // no page loaded
};

// True when path ends in ".html" or ".htm" (any case).
bool IsHtmlFileName(const std::filesystem::path& path);

// The page text of a file: its lines joined again with CR LF after each,
// cut to 1048576 bytes.
std::string HtmlImportPageText(std::string_view fileBytes);

class HtmlLinkImport final {
public:
    explicit HtmlLinkImport(EventPump pump = {});
    ~HtmlLinkImport();
    HtmlLinkImport(const HtmlLinkImport&) = delete;
    HtmlLinkImport& operator=(const HtmlLinkImport&) = delete;

    // Loads the page from a regular file (its first kHtmlImportMaxBytes
    // bytes); the earlier analysis, blocks and grid are dropped. On
    // kUnreadable *reason (may be null) says why.
    HtmlLoadResult LoadFile(const std::filesystem::path& path, std::string* reason = nullptr);
    // The same for page bytes already read.
    void LoadPage(std::string_view fileBytes);
    bool HasPage() const { return m_hasPage; }

    // Lists the blocks. On any result but kOk the block list is empty.
    HtmlBlockListResult ListBlocks(int charsetChoice, bool separate, std::string_view siteUrl);
    const std::vector<HtmlBlock>& Blocks() const { return m_blocks; }

    // Arranges block (0-based) into the grid; false when there is no such
    // block or the tokens are inconsistent (the grid is empty then).
    bool Arrange(int block, HtmlCutTag cut, bool separate);
    AlignmentGrid& Grid() { return m_grid; }
    const AlignmentGrid& Grid() const { return m_grid; }

    // Drops the analysis, blocks and grid (the page stays).
    void ClearAnalysis();

private:
    HtmlTokenView View() const { return {m_lists.tokens, m_lists.urls, m_lists.texts}; }

    EventPump m_pump;
    std::unique_ptr<Internet> m_internet;
    HtmlLexerH m_lexer;
    HtmlLexerLists m_lists;
    bool m_hasPage = false;
    std::vector<HtmlBlock> m_blocks;
    AlignmentGrid m_grid;
};

}  // namespace kestrel
