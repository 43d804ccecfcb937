/*
 * Decodes a character reference or a percent escape at the start of a text into a code value plus
 * a result code, and writes a code value as one or two bytes. DecodeReference checks the "&" and
 * hands texts starting "&#" to the numeric reader and all others to the named one. Both readers
 * stop at the first ";" and never look past it. Values above 0xFFFF are refused, the same bound
 * past which CodeToText fails.
 */
#include "core/html/decoders.h"

#include <cstddef>
#include <string>
#include <utility>

#include "core/html/entity_table.h"

namespace kestrel {
namespace {

// The digit limits keep value small: six decimal digits give at most 999999 and four hex digits at
// most 0xFFFF, so the uint32 never overflows.
constexpr std::size_t kMaxDecimalDigits = 6;
constexpr std::size_t kMaxHexDigits = 4;
constexpr std::size_t kMaxEntityName = 8;
constexpr std::uint32_t kMaxCode = 0xFFFF;

constexpr bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The value of a hexadecimal digit of either case, or -1.
constexpr int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// text[0..1] is "&#". Reads the digits up to ";".
DecodedValue DecodeNumericReference(std::string_view text) {
    std::size_t pos = 2;
    bool hex = false;
    if (pos < text.size() && (text[pos] == 'x' || text[pos] == 'X')) {
        hex = true;
        ++pos;
    }
    const std::size_t maxDigits = hex ? kMaxHexDigits : kMaxDecimalDigits;
    std::size_t digits = 0;
    std::uint32_t value = 0;
    for (;; ++pos) {
        if (pos >= text.size()) return {kRefNumericUnterminated, 0};
        const char c = text[pos];
        if (c == ';') break;
        const int digit = hex ? HexValue(c) : (IsDecimalDigit(c) ? c - '0' : -1);
        if (digit < 0) return {kRefBadNumericChar, 0};
        // Leading zeros count: "&#0000065;" has seven digits and fails with kRefTooManyDigits,
        // although its value is 65.
        if (++digits > maxDigits) return {kRefTooManyDigits, 0};
        value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
    }
    // "&#;" and "&#x;" name no character at all.
    if (digits == 0) return {kRefBadNumericChar, 0};
    if (value > kMaxCode) return {kRefNumericTooLarge, 0};
    return {kDecodeOk, value};
}

// text[0] is "&" and text[1] is not "#". Reads the name up to ";".
DecodedValue DecodeNamedReference(std::string_view text) {
    std::size_t pos = 1;
    for (;; ++pos) {
        if (pos >= text.size()) return {kRefNameUnterminated, 0};
        const char c = text[pos];
        if (c == ';') break;
        const bool first = pos == 1;
        // A name starts with a letter and goes on with letters or digits: "&sup2;" passes, "&2x;"
        // fails at its first byte.
        if (!IsAsciiLetter(c) && (first || !IsDecimalDigit(c))) return {kRefBadNameChar, 0};
        // pos counts from 1, so a ninth name byte fails: "&abcdefghi;" stops at "i", while an
        // eight-byte name passes.
        if (pos > kMaxEntityName) return {kRefNameTooLong, 0};
    }
    if (pos == 1) return {kRefBadNameChar, 0};  // "&;": a name needs a letter
    const auto found = FindEntity(text.substr(1, pos - 1));
    if (!found) return {kRefUnknownName, 0};
    if (*found > kMaxCode) return {kRefNameValueTooLarge, 0};
    return {kDecodeOk, *found};
}

}  // namespace

DecodedValue DecodeReference(std::string_view text) {
    if (text.size() < 2) return {kRefTooShort, 0};
    if (text[0] != '&') return {kRefNoAmpersand, 0};
    if (text[1] == '#') return DecodeNumericReference(text);
    return DecodeNamedReference(text);
}

DecodedValue DecodeEscape(std::string_view text) {
    if (text.empty() || text[0] != '%') return {kEscNoPercent, 0};
    std::uint32_t value = 0;
    // Exactly two hex digits are read: "%41" gives 0x41, "%4" is kEscUnterminated, and bytes after
    // them are ignored.
    for (std::size_t pos = 1; pos <= 2; ++pos) {
        if (pos >= text.size()) return {kEscUnterminated, 0};
        const int digit = HexValue(text[pos]);
        if (digit < 0) return {kEscBadHexDigit, 0};
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return {kDecodeOk, value};
}

FlagText CodeToText(std::uint32_t value) {
    if (value < 0x100) return {true, std::string(1, static_cast<char>(value))};
    if (value <= kMaxCode) {
        std::string text(2, '\0');
        // High byte first: 0x8140 becomes the bytes 0x81 then 0x40.
        text[0] = static_cast<char>(value >> 8);
        text[1] = static_cast<char>(value & 0xFF);
        return {true, std::move(text)};
    }
    return {false, {}};
}

}  // namespace kestrel
