#pragma once
// Reading tags straight from a page's Shift_JIS text, for what the HTML
// lexer does not keep (rel attributes, link elements, the text of anchors):
// attribute lists up to the tag's end, and case-blind searches for a tag.

#include <cstddef>
#include <string_view>

#include "core/text/sjis.h"

namespace kestrel::tags {

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

inline bool IsNameChar(char c) {
    return !IsBlank(c) && c != '=' && c != '>' && c != '/' && c != '<' && c != '"' && c != '\'';
}

// Finds text (ASCII, lower case, beginning with '<') in page from pos without
// regard to case.
inline std::size_t FindNoCase(std::string_view page, std::string_view text, std::size_t pos) {
    while (pos < page.size()) {
        const std::size_t at = page.find('<', pos);
        if (at == std::string_view::npos) return at;
        if (StartsWithNoCase(page.substr(at), text)) return at;
        pos = at + 1;
    }
    return std::string_view::npos;
}

// One tag's attributes from pos (just after the element name) up to its '>'.
// Calls f(name, value) for each; returns the position after the tag.
template <typename F>
std::size_t ReadAttributes(std::string_view page, std::size_t pos, F f) {
    const std::size_t n = page.size();
    while (pos < n) {
        while (pos < n && (IsBlank(page[pos]) || page[pos] == '/')) ++pos;
        if (pos >= n) break;
        if (page[pos] == '>') return pos + 1;
        if (page[pos] == '<') return pos;  // a broken tag ends at the next one
        const std::size_t nameStart = pos;
        while (pos < n && IsNameChar(page[pos])) ++pos;
        if (pos == nameStart) {  // a stray quote
            ++pos;
            continue;
        }
        const std::string_view name = page.substr(nameStart, pos - nameStart);
        std::size_t look = pos;
        while (look < n && IsBlank(page[look])) ++look;
        if (look >= n || page[look] != '=') {
            f(name, std::string_view{});
            continue;
        }
        pos = look + 1;
        while (pos < n && IsBlank(page[pos])) ++pos;
        std::string_view value;
        if (pos < n && (page[pos] == '"' || page[pos] == '\'')) {
            const char quote = page[pos];
            const std::size_t end = page.find(quote, pos + 1);
            const std::size_t stop = end == std::string_view::npos ? n : end;
            value = page.substr(pos + 1, stop - pos - 1);
            pos = stop == n ? n : stop + 1;
        } else {
            const std::size_t valueStart = pos;
            while (pos < n && !IsBlank(page[pos]) && page[pos] != '>') ++pos;
            value = page.substr(valueStart, pos - valueStart);
        }
        f(name, value);
    }
    return n;
}

// The end of the element name that begins at page[lt + 1].
inline std::size_t ElementNameEnd(std::string_view page, std::size_t lt) {
    std::size_t end = lt + 1;
    while (end < page.size() && IsNameChar(page[end])) ++end;
    return end;
}

// The tags of page from pos, outside comments and the contents of scripts
// and styles: calls visit(lt, nameEnd, name) for every other tag (lt at its
// '<'); visit returns where to go on, or npos to end the scan.
template <typename Visit>
void ScanTags(std::string_view page, std::size_t pos, Visit visit) {
    const std::size_t n = page.size();
    while (pos < n) {
        const std::size_t lt = page.find('<', pos);
        if (lt == std::string_view::npos) return;
        if (page.substr(lt).starts_with("<!--")) {
            const std::size_t end = page.find("-->", lt + 4);
            if (end == std::string_view::npos) return;
            pos = end + 3;
            continue;
        }
        const std::size_t nameEnd = ElementNameEnd(page, lt);
        const std::string_view name = page.substr(lt + 1, nameEnd - lt - 1);
        if (EqualsNoCase(name, "script") || EqualsNoCase(name, "style")) {
            const std::size_t end =
                FindNoCase(page, EqualsNoCase(name, "script") ? "</script" : "</style", nameEnd);
            if (end == std::string_view::npos) return;
            pos = end + 2;
            continue;
        }
        pos = visit(lt, nameEnd, name);
    }
}

}  // namespace kestrel::tags
