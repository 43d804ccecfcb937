#pragma once
// The output of the HTML lexer: tokens {kind, value}, the element and
// attribute codes they carry, and the lists of URLs, values, texts and errors
// their values index. The caller owns the lists and hands them to
// HtmlLexerH::SetLists; they keep their memory between pages.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/html/lexer_string_list.h"

namespace kestrel {

// Kinds of token.
enum TokenKind : std::int32_t {
    kTokenStartTag = 2,   // value: element code
    kTokenAttrName = 3,   // value: attribute code
    kTokenAttrValue = 4,  // value: index in the URL list or the value list (see below)
    kTokenText = 6,       // value: index in the text list
    kTokenEndTag = 7,     // value: element code
};

// The 32 elements the lexer knows (names compared without regard to case).
enum ElementCode : std::int32_t {
    kElemNone = 0,
    kElemA = 1,
    kElemArea = 6,
    kElemBase = 8,
    kElemBody = 15,
    kElemComment = 24,
    kElemDel = 26,
    kElemDiv = 29,
    kElemFrame = 37,
    kElemH1 = 39,
    kElemH2 = 40,
    kElemH3 = 41,
    kElemH4 = 42,
    kElemH5 = 43,
    kElemH6 = 44,
    kElemHead = 45,
    kElemHtml = 47,
    kElemIframe = 49,
    kElemImg = 51,
    kElemLink = 60,
    kElemMeta = 65,
    kElemP = 76,
    kElemPlaintext = 78,
    kElemPre = 79,
    kElemS = 87,
    kElemScript = 89,
    kElemStrike = 94,
    kElemStyle = 96,
    kElemTable = 99,
    kElemTd = 101,
    kElemTitle = 106,
    kElemTr = 107,
    kElemXmp = 113,
};

// The 6 attributes the lexer knows.
enum AttributeCode : std::int32_t {
    kAttrNone = 0,
    kAttrContent = 37,
    kAttrHref = 54,
    kAttrHttpEquiv = 57,
    kAttrLang = 61,
    kAttrName = 74,
    kAttrSrc = 119,
};

struct LexerToken {
    std::int32_t kind = 0;
    std::int32_t value = 0;
    friend bool operator==(const LexerToken&, const LexerToken&) = default;
};

using LexerTokenList = std::vector<LexerToken>;

// One recorded error: the line it was found on, its code (lexer_errors.h) and
// the offending text, at most 31 bytes, zero-terminated.
struct LexerError {
    std::int32_t line = 0;
    std::int32_t code = 0;
    std::array<char, 32> text{};

    std::string_view Text() const;
};

using LexerErrorList = std::vector<LexerError>;

// Where the value of an attribute-value token goes, by element and attribute:
// href of a, area, base, link and src of frame, iframe, img are URLs; name,
// http-equiv and content of meta and lang of html are text values; every
// other value is dropped and gives no token.
enum class ValueKind { kDropped, kUrl, kText };
ValueKind RecordedValueKind(std::int32_t element, std::int32_t attribute);

// The five lists of one analysis, for callers that keep them together.
struct HtmlLexerLists {
    LexerTokenList tokens;
    LexerStringList urls;
    LexerStringList values;
    LexerStringList texts;
    LexerErrorList errors;
};

}  // namespace kestrel
