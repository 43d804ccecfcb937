/*
 * Walks the lexer's token list for the link import. FindHtmlBlocks cuts the part after the body
 * start tag into blocks at table tags and records the first partner link of each block that has
 * one. ArrangeHtmlLinks writes the URLs and texts from a given token on into the alignment grid,
 * starting rows at the chosen cut. TokenReader throws InconsistentTokens for a value outside its
 * list; both public functions catch it, empty their output and return kInconsistent.
 */
#include "core/import/html_blocks.h"

#include "core/url/url_utils.h"

namespace kestrel {
namespace {

// Thrown when a token's value points outside its list.
struct InconsistentTokens {};

class TokenReader final {
public:
    explicit TokenReader(const HtmlTokenView& view) : m_view(view) {}

    std::size_t Size() const { return m_view.tokens.size(); }
    const LexerToken& At(std::size_t i) const { return m_view.tokens[i]; }
    std::string_view Url(std::size_t i) const { return Entry(m_view.urls, At(i).value); }
    std::string_view Text(std::size_t i) const { return Entry(m_view.texts, At(i).value); }

    bool IsStart(std::size_t i, std::int32_t element) const {
        return At(i).kind == kTokenStartTag && At(i).value == element;
    }
    bool IsEnd(std::size_t i, std::int32_t element) const {
        return At(i).kind == kTokenEndTag && At(i).value == element;
    }
    bool IsTable(std::size_t i) const { return IsStart(i, kElemTable) || IsEnd(i, kElemTable); }
    // The URL value right after an attribute name at i, if there is one.
    bool HasValueAfter(std::size_t i) const {
        // Only the kind is checked. Callers read the value with Url only after href of a or src of
        // img, whose values the lexer puts in the URL list.
        return i + 1 < Size() && At(i + 1).kind == kTokenAttrValue;
    }

private:
    static std::string_view Entry(const LexerStringList& list, std::int32_t index) {
        // A negative or too large index throws.
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) throw InconsistentTokens{};
        return list[static_cast<std::size_t>(index)];
    }
    const HtmlTokenView& m_view;
};

// A partner link read from just after its href value: text runs and the
// first banner up to its end tag, another a start tag or a table tag.
struct PartnerLink {
    std::string text;
    std::string banner;
    std::size_t next = 0;  // the token to read after the link
};

PartnerLink ReadPartnerLink(const TokenReader& r, std::size_t j) {
    PartnerLink link;
    std::int32_t element = kElemA;  // element of the last start tag
    while (j < r.Size()) {
        const LexerToken& t = r.At(j);
        // Another link start or a table tag ends the link without being consumed, so the caller
        // reads it next; the a end tag is consumed.
        if (r.IsStart(j, kElemA) || r.IsTable(j)) break;
        if (r.IsEnd(j, kElemA)) {
            ++j;
            break;
        }
        if (t.kind == kTokenStartTag) {
            element = t.value;
        } else if (t.kind == kTokenAttrName && t.value == kAttrSrc && element == kElemImg &&
                   r.HasValueAfter(j)) {
            // Only the first img src becomes the banner; the ++j below skips its value token.
            if (link.banner.empty()) link.banner = r.Url(j + 1);
            ++j;
        } else if (t.kind == kTokenText) {
            // Text runs are joined without separators: "Sho" and "p" give "Shop".
            link.text += r.Text(j);
        }
        ++j;
    }
    link.next = j;
    return link;
}

HtmlBlockSearch FindBlocks(const TokenReader& r, std::string_view siteUrl, bool separate,
                           std::vector<HtmlBlock>& blocks) {
    const std::size_t n = r.Size();
    std::size_t i = 0;
    while (i < n && !r.IsStart(i, kElemBody)) ++i;
    // Without a body start tag the search finds no blocks.
    if (i >= n) return HtmlBlockSearch::kOk;
    ++i;

    std::size_t blockStart = i;
    bool hasPartner = false;
    HtmlBlock current;
    while (i < n) {
        // A table tag closes the current block, which is recorded only if it holds a partner link;
        // without separate, the first block recorded ends the search.
        if (r.IsTable(i)) {
            if (hasPartner) {
                blocks.push_back(current);
                if (!separate || blocks.size() >= static_cast<std::size_t>(kMaxHtmlBlocks))
                    return HtmlBlockSearch::kOk;
            }
            ++i;
            blockStart = i;
            hasPartner = false;
            continue;
        }
        // Once a partner link is found, further links are passed over until the next table tag.
        if (!r.IsStart(i, kElemA) || hasPartner) {
            ++i;
            continue;
        }
        // Examine the link: read up to its href value.
        std::size_t j = i + 1;
        bool found = false;
        std::string_view url;
        while (j < n) {
            const LexerToken& t = r.At(j);
            if (t.kind == kTokenAttrName && t.value == kAttrHref && r.HasValueAfter(j)) {
                url = r.Url(j + 1);
                j += 2;
                found = true;
                break;
            }
            if (t.kind == kTokenAttrName || t.kind == kTokenAttrValue) {
                ++j;
                continue;
            }
            // A start tag ends an a tag that has no href; i is set to it, so the outer loop reads
            // it again, perhaps as a table tag or another link.
            if (t.kind == kTokenStartTag) break;  // read again
            // hasPartner is false while a link is examined, so moving blockStart past a table end
            // tag is all the outer loop would have done with it.
            if (r.IsEnd(j, kElemTable)) blockStart = j + 1;
            ++j;  // a text or an end tag ends the examination
            break;
        }
        if (!found) {
            i = j;
            continue;
        }
        // After a link for which CommonFuncs_IsOwnSiteLink holds, the block restarts just past its
        // href value.
        if (CommonFuncs_IsOwnSiteLink(siteUrl, url)) {
            i = j;
            blockStart = j;
            continue;
        }
        PartnerLink link = ReadPartnerLink(r, j);
        // A link with neither text nor banner is no partner; reading resumes after it either way.
        if (!link.text.empty() || !link.banner.empty()) {
            hasPartner = true;
            current = HtmlBlock{blockStart, std::string(url), std::move(link.text),
                                std::move(link.banner)};
        }
        i = link.next;
    }
    return HtmlBlockSearch::kOk;
}

class Arranger final {
public:
    explicit Arranger(AlignmentGrid& grid) : m_grid(grid) {
        m_grid.Clear();
        // The grid always starts with one empty row to write into.
        m_grid.AppendRow();
    }
    void Write(std::string_view value) {
        // Values past P are dropped but still counted, so the row still counts as holding data.
        if (m_column < AlignmentGrid::kColumns)
            m_grid.SetCell(m_grid.RowCount() - 1, m_column, std::string(value));
        ++m_column;
    }
    void NewRowIfData() {
        // No row is added while the current row is empty, so adjacent cut tags make no blank rows.
        // At kMaxRows the last row keeps filling up to P.
        if (m_column == 0 || m_grid.RowCount() >= AlignmentGrid::kMaxRows) return;
        m_grid.AppendRow();
        m_column = 0;
    }

private:
    AlignmentGrid& m_grid;
    int m_column = 0;
};

bool IsCutStart(const TokenReader& r, std::size_t i, HtmlCutTag cut) {
    switch (cut) {
        case HtmlCutTag::kP:
            return r.IsStart(i, kElemP);
        case HtmlCutTag::kTd:
            return r.IsStart(i, kElemTd);
        case HtmlCutTag::kTr:
            return r.IsStart(i, kElemTr);
        case HtmlCutTag::kA:
        case HtmlCutTag::kTable:
            break;
    }
    return false;
}

void Arrange(const TokenReader& r, std::size_t i, HtmlCutTag cut, bool separate, Arranger& out) {
    const std::size_t n = r.Size();
    while (i < n) {
        const LexerToken& t = r.At(i);
        if (r.IsStart(i, kElemA)) {
            // Within a link, the href and img src URLs are written as they come and the text is
            // written at the end tag: <a href=u><img src=b>Shop</a> fills three cells with u, b
            // and Shop.
            if (cut == HtmlCutTag::kA) out.NewRowIfData();
            std::int32_t element = kElemA;
            std::string text;
            ++i;
            while (i < n) {
                const LexerToken& u = r.At(i);
                // A table tag inside a link ends the whole arrangement, with or without separate.
                if (r.IsTable(i)) return;
                if (r.IsStart(i, kElemA)) break;  // ends the link, text unwritten
                if (r.IsEnd(i, kElemA)) {
                    out.Write(text);
                    ++i;
                    break;
                }
                if (u.kind == kTokenStartTag) {
                    element = u.value;
                } else if (u.kind == kTokenAttrName && r.HasValueAfter(i) &&
                           ((element == kElemA && u.value == kAttrHref) ||
                            (element == kElemImg && u.value == kAttrSrc))) {
                    out.Write(r.Url(i + 1));
                    ++i;
                } else if (u.kind == kTokenText) {
                    text += r.Text(i);
                }
                ++i;
            }
            continue;
        }
        if (r.IsTable(i)) {
            // With separate, the block ends at the first table tag; otherwise a table tag starts a
            // row only when the kTable cut is chosen.
            if (separate) return;
            if (cut == HtmlCutTag::kTable) out.NewRowIfData();
        } else if (IsCutStart(r, i, cut)) {
            out.NewRowIfData();
        } else if (t.kind == kTokenText) {
            // Each text run outside a link takes its own cell.
            out.Write(r.Text(i));
        }
        ++i;
    }
}

}  // namespace

HtmlBlockSearch FindHtmlBlocks(const HtmlTokenView& view, std::string_view siteUrl, bool separate,
                               std::vector<HtmlBlock>& blocks) {
    blocks.clear();
    try {
        return FindBlocks(TokenReader(view), siteUrl, separate, blocks);
    } catch (const InconsistentTokens&) {
        blocks.clear();
        return HtmlBlockSearch::kInconsistent;
    }
}

HtmlBlockSearch ArrangeHtmlLinks(const HtmlTokenView& view, std::size_t firstToken, HtmlCutTag cut,
                                 bool separate, AlignmentGrid& grid) {
    try {
        Arranger out(grid);
        Arrange(TokenReader(view), firstToken, cut, separate, out);
        return HtmlBlockSearch::kOk;
    } catch (const InconsistentTokens&) {
        // The grid is left with no rows, whereas a firstToken past the end still gives one empty
        // row.
        grid.Clear();
        return HtmlBlockSearch::kInconsistent;
    }
}

}  // namespace kestrel
