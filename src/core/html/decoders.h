#pragma once
// Decoders for character references (&...;) and percent escapes (%XY), and
// the conversion of a decoded code value into bytes.

#include <cstdint>
#include <string_view>

#include "core/text/flag_text.h"

namespace kestrel {

// Result codes, shared with the HTML lexer's error numbering.
enum DecodeCode : int {
    kDecodeOk = 0,
    kRefTooShort = 4,          // shorter than 2 bytes
    kRefNoAmpersand = 5,       // does not begin with "&"
    kRefBadNumericChar = 6,    // wrong character in a numeric reference
    kRefNumericTooLarge = 7,   // value above 0xFFFF
    kRefTooManyDigits = 8,     // more digits than allowed
    kRefNumericUnterminated = 9,
    kRefBadNameChar = 10,
    kRefUnknownName = 11,
    kRefNameValueTooLarge = 12,  // table value 0x10000 or more
    kRefNameTooLong = 13,        // longer than 8 bytes
    kRefNameUnterminated = 14,
    kEscBadHexDigit = 29,
    kEscNoPercent = 30,
    kEscUnterminated = 31,
};

struct DecodedValue {
    int code = kDecodeOk;
    std::uint32_t value = 0;
};

// Decodes the reference at the start of text (named, &#decimal; or &#xhex;).
DecodedValue DecodeReference(std::string_view text);
// Decodes the escape %XY at the start of text.
DecodedValue DecodeEscape(std::string_view text);
// One byte below 256, two bytes high byte first up to 0xFFFF, failure above.
FlagText CodeToText(std::uint32_t value);

}  // namespace kestrel
