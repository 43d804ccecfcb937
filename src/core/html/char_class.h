#pragma once
// Character classes of the HTML lexer. Every character read from a page gets
// one of these numbers and the lexer's state machines work on them.

#include <array>
#include <cstdint>

namespace kestrel {

enum CharClass : std::uint8_t {
    kClsControl = 1,      // 0x00-0x1F other than TAB, CR, LF; and 0x7F
    kClsBlank = 2,        // space, and TAB (read as a space)
    kClsApostrophe = 3,   // '
    kClsQuote = 4,        // "
    kClsExclamation = 5,  // !
    kClsQuestion = 6,     // ?
    kClsHash = 7,         // # $ % & ( ) * + , - . / are 7 to 18
    kClsDollar = 8,
    kClsPercent = 9,
    kClsAmpersand = 10,
    kClsLeftParen = 11,
    kClsRightParen = 12,
    kClsAsterisk = 13,
    kClsPlus = 14,
    kClsComma = 15,
    kClsHyphen = 16,
    kClsPeriod = 17,
    kClsSlash = 18,
    kClsColon = 19,  // : ; < = > are 19 to 23
    kClsSemicolon = 20,
    kClsLess = 21,
    kClsEquals = 22,
    kClsGreater = 23,
    kClsLeftBracket = 24,  // [ \ ] ^ _ are 24 to 28
    kClsBackslash = 25,
    kClsRightBracket = 26,
    kClsCaret = 27,
    kClsUnderscore = 28,
    kClsBar = 29,        // |
    kClsAt = 30,         // @
    kClsBackquote = 31,  // `
    kClsLeftBrace = 32,  // { } ~ are 32 to 34
    kClsRightBrace = 33,
    kClsTilde = 34,
    kClsDigit = 35,
    kClsLetter = 36,
    kClsDoubleByte = 37,   // a character that is not ASCII (see TextLoopBuf2)
    kClsLineBreak = 38,    // CR LF, a lone CR or a lone LF, read as one character
    kClsEndOfString = 39,  // end of a string, used by the decoders
    kClsEndOfText = 40,    // end of the source text
};

// The class of a single byte as it starts a character: CR and LF give
// kClsLineBreak, every byte from 0x80 up kClsDoubleByte.
inline constexpr std::array<std::uint8_t, 256> kByteClass = [] {
    std::array<std::uint8_t, 256> t{};
    for (int b = 0; b < 0x20; ++b) t[b] = kClsControl;
    t[0x7F] = kClsControl;
    t['\t'] = kClsBlank;
    t[' '] = kClsBlank;
    t['\r'] = kClsLineBreak;
    t['\n'] = kClsLineBreak;
    t['\''] = kClsApostrophe;
    t['"'] = kClsQuote;
    t['!'] = kClsExclamation;
    t['?'] = kClsQuestion;
    const char punct1[] = "#$%&()*+,-./";
    for (int i = 0; punct1[i]; ++i) t[static_cast<unsigned char>(punct1[i])] = kClsHash + i;
    const char punct2[] = ":;<=>";
    for (int i = 0; punct2[i]; ++i) t[static_cast<unsigned char>(punct2[i])] = kClsColon + i;
    const char punct3[] = "[\\]^_";
    for (int i = 0; punct3[i]; ++i) t[static_cast<unsigned char>(punct3[i])] = kClsLeftBracket + i;
    t['|'] = kClsBar;
    t['@'] = kClsAt;
    t['`'] = kClsBackquote;
    t['{'] = kClsLeftBrace;
    t['}'] = kClsRightBrace;
    t['~'] = kClsTilde;
    for (int b = '0'; b <= '9'; ++b) t[b] = kClsDigit;
    for (int b = 'A'; b <= 'Z'; ++b) t[b] = kClsLetter;
    for (int b = 'a'; b <= 'z'; ++b) t[b] = kClsLetter;
    for (int b = 0x80; b < 0x100; ++b) t[b] = kClsDoubleByte;
    return t;
}();

inline constexpr bool IsQuoteClass(int cls) {
    return cls == kClsApostrophe || cls == kClsQuote;
}

}  // namespace kestrel
