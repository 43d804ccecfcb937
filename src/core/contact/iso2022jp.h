#pragma once
// Shift_JIS to ISO-2022-JP (RFC 1468), one line at a time, and the RFC 2047
// encoded word of a text.

#include <string>
#include <string_view>

namespace kestrel {

// One line: ASCII bytes as they are, double-byte characters as JIS X 0208
// between ESC $ B and ESC ( B; the line starts and ends in ASCII mode.
// A lead byte at the end of the line becomes the JIS question mark.
// Half-width katakana become their full-width forms (a following voiced or
// semi-voiced mark is combined where a composed form exists); the vendor
// rows (NEC row 13, 0xED-0xEE, 0xFA-0xFC) become their JIS X 0208
// equivalents where one exists, otherwise the JIS question mark.
std::string SjisLineToIso2022Jp(std::string_view line);

// Standard Base64 (RFC 2045 alphabet, "=" padding).
std::string Base64Encode(std::string_view bytes);

// "=?ISO-2022-JP?B?" + Base64 of the text in ISO-2022-JP + "?="; one word
// however long; empty for an empty text.
std::string EncodedWord(std::string_view sjis);

}  // namespace kestrel
