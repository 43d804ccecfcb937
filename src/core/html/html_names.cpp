/*
 * Maps element and attribute names to their codes through two constant name tables and, for each
 * table, a 256-entry first-byte index built at compile time. For every byte, the index gives the
 * slice of table entries whose name starts with that letter (upper and lower case share a slice)
 * and whether any of them has an end tag. The Begins functions answer from the index alone. The
 * Lookup functions first reject over-long names, then compare the name without regard to case
 * against each entry of its slice.
 */
#include "core/html/html_names.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/html/lexer_tokens.h"

namespace kestrel {

namespace {

// One table entry; text must be non-empty and lower case, since the index keys on text[0] and
// EqualsLower folds only the name being looked up.
struct Name {
    std::string_view text;  // lower case
    std::int32_t code;
    bool hasEndTag;
};

// Sorted by first letter, so that each letter's names are one range.
constexpr Name kElements[] = {
    {"a", kElemA, true},
    {"area", kElemArea, false},
    {"base", kElemBase, false},
    {"body", kElemBody, true},
    {"comment", kElemComment, true},
    {"del", kElemDel, true},
    {"div", kElemDiv, true},
    {"frame", kElemFrame, false},
    {"h1", kElemH1, true},
    {"h2", kElemH2, true},
    {"h3", kElemH3, true},
    {"h4", kElemH4, true},
    {"h5", kElemH5, true},
    {"h6", kElemH6, true},
    {"head", kElemHead, true},
    {"html", kElemHtml, true},
    {"iframe", kElemIframe, true},
    {"img", kElemImg, false},
    {"link", kElemLink, false},
    {"meta", kElemMeta, false},
    {"p", kElemP, true},
    {"plaintext", kElemPlaintext, true},
    {"pre", kElemPre, true},
    {"s", kElemS, true},
    {"script", kElemScript, true},
    {"strike", kElemStrike, true},
    {"style", kElemStyle, true},
    {"table", kElemTable, true},
    {"td", kElemTd, true},
    {"title", kElemTitle, true},
    {"tr", kElemTr, true},
    {"xmp", kElemXmp, true},
};

constexpr Name kAttributes[] = {
    {"content", kAttrContent, true},
    {"href", kAttrHref, true},
    {"http-equiv", kAttrHttpEquiv, true},
    {"lang", kAttrLang, true},
    {"name", kAttrName, true},
    {"src", kAttrSrc, true},
};

// Half-open slice [begin, end) of a table; begin == end means no name starts with that byte. The
// uint8_t offsets allow at most 255 names per table.
struct Range {
    std::uint8_t begin = 0;
    std::uint8_t end = 0;
    bool anyEndTag = false;
};

// For every byte: the range of names whose first letter is that byte in lower case.
template <std::size_t N>
constexpr std::array<Range, 256> MakeIndex(const Name (&names)[N]) {
    std::array<Range, 256> index{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto first = static_cast<unsigned char>(names[i].text[0]);
        Range& r = index[first];
        // The first name seen for a letter opens its slice, and later ones only move end, which
        // relies on the table keeping each letter's names together. Example: 't' gets begin 27
        // (table) and end 31 (just after tr).
        if (r.begin == r.end) r.begin = static_cast<std::uint8_t>(i);
        r.end = static_cast<std::uint8_t>(i + 1);
        r.anyEndTag = r.anyEndTag || names[i].hasEndTag;
    }
    // Upper-case letters copy their lower-case slice, so 'T' also gives 27..31; all other bytes
    // keep the empty slice.
    for (int c = 'A'; c <= 'Z'; ++c) index[c] = index[c - 'A' + 'a'];
    return index;
}

constexpr auto kElementIndex = MakeIndex(kElements);
constexpr auto kAttributeIndex = MakeIndex(kAttributes);

bool EqualsLower(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        // Only ASCII A-Z is folded; every other byte must equal the stored one exactly.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

const Name* Find(std::span<const Name> names, const std::array<Range, 256>& index,
                 std::string_view name) {
    if (name.empty()) return nullptr;
    const Range& r = index[static_cast<unsigned char>(name[0])];
    // end is clamped to the table size; for "Table" the scan starts at index 27 and matches there.
    const std::size_t end = std::min<std::size_t>(r.end, names.size());
    for (std::size_t i = r.begin; i < end; ++i)
        if (EqualsLower(name, names[i].text)) return &names[i];
    return nullptr;
}

}  // namespace

bool BeginsElementName(char c) {
    const Range& r = kElementIndex[static_cast<unsigned char>(c)];
    return r.begin != r.end;
}

// For 'm' this is false, because meta, the only name starting with m, has no end tag.
bool BeginsEndTagName(char c) {
    return kElementIndex[static_cast<unsigned char>(c)].anyEndTag;
}

bool BeginsAttributeName(char c) {
    const Range& r = kAttributeIndex[static_cast<unsigned char>(c)];
    return r.begin != r.end;
}

std::int32_t LookupElement(std::string_view name) {
    if (name.size() > kMaxElementNameBytes) return kElemNone;
    const Name* n = Find(kElements, kElementIndex, name);
    return n ? n->code : kElemNone;
}

std::int32_t LookupEndTagElement(std::string_view name) {
    if (name.size() > kMaxElementNameBytes) return kElemNone;
    const Name* n = Find(kElements, kElementIndex, name);
    return n && n->hasEndTag ? n->code : kElemNone;
}

std::int32_t LookupAttribute(std::string_view name) {
    if (name.size() > kMaxAttributeNameBytes) return kAttrNone;
    const Name* n = Find(kAttributes, kAttributeIndex, name);
    return n ? n->code : kAttrNone;
}

}  // namespace kestrel
