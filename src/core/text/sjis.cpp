/*
 * Implements the byte-level Shift_JIS helpers: boundary checks, search and cutting that walk
 * characters from the start, fixed-width fields, and ASCII-only case changes and comparisons.
 */
#include "core/text/sjis.h"

#include <algorithm>

namespace kestrel {

bool IsSjisCharBoundary(std::string_view s, std::size_t pos) {
    std::size_t i = 0;
    // The walk must start at byte 0 because a trail byte can look like a lead byte; a lead byte in
    // the last place counts as one byte, so for s = 81 41 and pos 1 the walk jumps to 2 and
    // returns false.
    while (i < pos && i < s.size()) {
        i += (IsSjisLeadByte(s[i]) && i + 1 < s.size()) ? 2 : 1;
    }
    return i == pos;
}

std::size_t SjisFind(std::string_view hay, std::string_view needle, std::size_t from) {
    if (from > hay.size()) return std::string_view::npos;
    // Walk characters from the start so that every candidate is a boundary.
    std::size_t i = 0;
    while (i < from) i += (IsSjisLeadByte(hay[i]) && i + 1 < hay.size()) ? 2 : 1;
    // The boundary reached may lie one byte past from when from falls inside a character; it is
    // what an empty needle returns.
    if (needle.empty()) return i <= hay.size() ? i : std::string_view::npos;
    const char first = needle.front();
    while (i + needle.size() <= hay.size()) {
        if (hay[i] == first && hay.compare(i, needle.size(), needle) == 0) return i;
        // The loop condition with a non-empty needle keeps i below hay.size(), so hay[i] is always
        // readable.
        i += IsSjisLeadByte(hay[i]) ? 2 : 1;
    }
    return std::string_view::npos;
}

std::string SjisCut(std::string_view s, std::size_t n) {
    if (s.size() <= n) return std::string(s);
    std::size_t i = 0;
    while (i < n) {
        const std::size_t len = IsSjisLeadByte(s[i]) ? 2 : 1;
        // Example: s = 41 41 82 A0, n = 3: i reaches 2, the pair would end at 4 > 3, so the result
        // is 2 bytes.
        if (i + len > n) break;
        i += len;
    }
    return std::string(s.substr(0, i));
}

std::string FixedField(std::string_view s, std::size_t n) {
    // Unlike SjisCut, a longer s is cut by bytes and may split a double-byte character.
    std::string out(s.substr(0, n));
    out.resize(n, ' ');
    return out;
}

std::string TrimFixedField(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0 && static_cast<unsigned char>(s[end - 1]) <= 0x20) --end;
    return std::string(s.substr(0, end));
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerAsciiChar(c);
    return out;
}

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return LowerAsciiChar(x) == LowerAsciiChar(y); });
}

bool IsUrlMissing(std::string_view url) { return url.empty() || EqualsNoCase(url, "http://"); }

}  // namespace kestrel
