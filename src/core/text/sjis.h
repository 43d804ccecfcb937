#pragma once
// Helpers for Shift_JIS (code page 932) byte strings.
//
// Every text of the program is a std::string of Shift_JIS bytes and every
// limit counts bytes. A double-byte character starts with a lead byte
// (0x81-0x9F, 0xE0-0xFC); its second byte may look like ASCII, so searches
// and cuts must respect character boundaries where the rules ask for it.

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {

inline constexpr bool IsSjisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
inline constexpr bool IsSjisLeadByte(char c) { return IsSjisLeadByte(static_cast<unsigned char>(c)); }

// True when position pos of s is the first byte of a character (pos may be s.size()).
bool IsSjisCharBoundary(std::string_view s, std::size_t pos);

// First occurrence of needle in hay at or after from that begins on a character
// boundary; std::string_view::npos when none. An empty needle is found at from.
std::size_t SjisFind(std::string_view hay, std::string_view needle, std::size_t from = 0);
inline bool SjisContains(std::string_view hay, std::string_view needle) {
    return SjisFind(hay, needle) != std::string_view::npos;
}

// The first n bytes of s, moved back so that no double-byte character is split.
std::string SjisCut(std::string_view s, std::size_t n);
// The first n bytes of s, whatever they split.
inline std::string ByteCut(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, n));
}

// A fixed-width field: s cut to n bytes, or padded with spaces to n bytes.
std::string FixedField(std::string_view s, std::size_t n);
// Reads a fixed-width field back: removes trailing spaces and control bytes (<= 0x20).
std::string TrimFixedField(std::string_view s);

// ASCII-only case changes; other bytes (Shift_JIS included) stay as they are.
std::string LowerAscii(std::string_view s);
std::string UpperAscii(std::string_view s);
inline constexpr char LowerAsciiChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
// s begins with prefix when both are lowered (ASCII only).
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
bool EqualsNoCase(std::string_view a, std::string_view b);

// An URL counts as missing when it is empty or equals "http://" after lowering.
bool IsUrlMissing(std::string_view url);

}  // namespace kestrel
