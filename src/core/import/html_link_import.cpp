/*
 * Turns a file's bytes into a page text, hands it to the Internet object's download buffer, and
 * then drives one analysis of it. ListBlocks picks a charset, converts the page, runs the lexer
 * into m_lists and searches the tokens for blocks. Arrange turns one listed block into the grid.
 * The lexer lists, the block list and the grid form a single analysis that ClearAnalysis resets
 * together, so a new page or any failed step leaves no blocks and an empty grid behind.
 */
#include "core/import/html_link_import.h"

#include "core/import/csv_line.h"
#include "core/net/internet.h"
#include "core/text/sjis.h"
#include "core/util/input_file.h"

namespace kestrel {

// Ties the import cap to kPageBufferSize, the buffer size that ListBlocks passes to SetSource.
static_assert(kHtmlImportMaxBytes == kPageBufferSize, "a page is read as the check reads one");

bool IsHtmlFileName(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    return EqualsNoCase(ext, ".html") || EqualsNoCase(ext, ".htm");
}

std::string HtmlImportPageText(std::string_view fileBytes) {
    std::string page;
    page.reserve(std::min(fileBytes.size() + 2, kHtmlImportMaxBytes));
    // Every line that SplitTextLines yields is followed by CR LF here, whatever the file itself
    // used.
    for (const std::string_view line : SplitTextLines(fileBytes)) {
        page.append(line);
        page.append("\r\n");
        // The check comes after the append, so the last line may overshoot: a page at 1048570
        // bytes plus a 10-byte line and CR LF reaches 1048582.
        if (page.size() >= kHtmlImportMaxBytes) break;
    }
    // Trims such an overshoot back to exactly kHtmlImportMaxBytes.
    if (page.size() > kHtmlImportMaxBytes) page.resize(kHtmlImportMaxBytes);
    return page;
}

HtmlLinkImport::HtmlLinkImport(EventPump pump)
    : m_pump(std::move(pump)), m_internet(std::make_unique<Internet>()), m_lexer(m_pump) {
    m_internet->SetEventPump(m_pump);
    // m_lists is declared after m_lexer, so it is bound here in the body, once every member
    // exists.
    m_lexer.SetLists(m_lists);
}

HtmlLinkImport::~HtmlLinkImport() = default;

HtmlLoadResult HtmlLinkImport::LoadFile(const std::filesystem::path& path, std::string* reason) {
    if (!IsHtmlFileName(path)) return HtmlLoadResult::kNotHtml;
    // The page text holds at most kHtmlImportMaxBytes bytes and is never
    // shorter than the bytes it is made of: a longer file gives the same
    // page from its first kHtmlImportMaxBytes bytes.
    std::string bytes;
    const InputFileResult read = ReadInputFile(path, kHtmlImportMaxBytes, bytes, OverCap::kCut);
    if (!read) {
        if (reason) *reason = read.Reason;
        return HtmlLoadResult::kUnreadable;
    }
    LoadPage(bytes);
    return HtmlLoadResult::kOk;
}

void HtmlLinkImport::LoadPage(std::string_view fileBytes) {
    m_internet->LoadDownloadBuffer(HtmlImportPageText(fileBytes));
    // The earlier analysis belongs to the old page and is dropped, while the new page stays
    // loaded.
    m_hasPage = true;
    ClearAnalysis();
}

void HtmlLinkImport::ClearAnalysis() {
    m_lexer.SetLists(m_lists);
    m_blocks.clear();
    m_grid.Clear();
}

HtmlBlockListResult HtmlLinkImport::ListBlocks(int charsetChoice, bool separate,
                                               std::string_view siteUrl) {
    // Cleared first, so every early return below leaves the block list empty, as the header
    // promises.
    ClearAnalysis();
    if (!m_hasPage) return HtmlBlockListResult::kNoPage;
    // Auto asks the Internet object to detect the charset; a manual choice is used as its number,
    // which equals the charset code.
    const int charset = charsetChoice == kHtmlCharsetAuto
                            ? m_internet->Internet_DescernDocumentCharset()
                            : charsetChoice;
    // A detection result outside Shift_JIS..UTF-8 gives kNoCharset, which asks for a manual
    // choice.
    if (charset < kCharsetShiftJis || charset > kCharsetUtf8)
        return HtmlBlockListResult::kNoCharset;
    const int length = m_internet->Internet_ConvertDocument(static_cast<CharsetCode>(charset));
    // Analyze runs only when SetSource accepts the converted length within the page buffer.
    const bool analysed = m_lexer.SetSource(m_internet->DocumentBuffer(), kPageBufferSize,
                                            static_cast<std::size_t>(length)) &&
                          m_lexer.Analyze(false);
    if (!analysed) {
        ClearAnalysis();
        return HtmlBlockListResult::kAnalyzeFailed;
    }
    if (FindHtmlBlocks(View(), siteUrl, separate, m_blocks) == HtmlBlockSearch::kInconsistent) {
        ClearAnalysis();
        return HtmlBlockListResult::kInconsistent;
    }
    // Finding no blocks is still kOk, but the lexer analysis is dropped with it.
    if (m_blocks.empty()) ClearAnalysis();
    return HtmlBlockListResult::kOk;
}

bool HtmlLinkImport::Arrange(int block, HtmlCutTag cut, bool separate) {
    // The grid is cleared before the bounds check, so a false result always leaves it empty.
    m_grid.Clear();
    if (block < 0 || static_cast<std::size_t>(block) >= m_blocks.size()) return false;
    return ArrangeHtmlLinks(View(), m_blocks[static_cast<std::size_t>(block)].firstToken, cut,
                            separate, m_grid) == HtmlBlockSearch::kOk;
}

}  // namespace kestrel
