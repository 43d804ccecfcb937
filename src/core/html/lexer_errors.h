#pragma once
// Error codes of the HTML lexer and their texts. Codes 4-14 and 29-31 are the
// results of the reference and escape decoders (decoders.h); the lexer itself
// records 3, 17, 18, 21, 22, 24-28, 32 and 33, and 2 for the 1000th record.

#include <cstdint>
#include <string_view>

#include "core/html/decoders.h"

namespace kestrel {

enum LexerErrorCode : std::int32_t {
    kLexNoError = 0,
    kLexUnknownError = 1,
    kLexTooManyErrors = 2,
    kLexSyntax = 3,
    // 4-14: character references (DecodeCode in decoders.h)
    kLexElementSyntax = 15,
    kLexElementNameUnknown = 16,
    kLexElementName = 17,
    kLexElementNameTooLong = 18,
    kLexEmptyElementEndTag = 19,
    kLexEndTagNameUnknown = 20,
    kLexEndTag = 21,
    kLexEndTagTooLong = 22,
    kLexAttributeNameUnknown = 23,
    kLexAttributeName = 24,
    kLexAttributeNameTooLong = 25,
    kLexUnquotedBadChar = 26,
    kLexNeedlessQuote = 27,
    kLexBadUrl = 28,
    // 29-31: percent escapes (DecodeCode in decoders.h)
    kLexMarkupInContent = 32,
    kLexBadCdata = 33,
};

inline constexpr std::int32_t kLexLastErrorCode = 33;

static_assert(kRefTooShort == 4 && kRefNameUnterminated == 14);
static_assert(kEscBadHexDigit == 29 && kEscUnterminated == 31);

// The Shift_JIS text of an error code; codes outside 0-33 give the text of 1.
std::string_view LexerErrorText(std::int32_t code);

}  // namespace kestrel
