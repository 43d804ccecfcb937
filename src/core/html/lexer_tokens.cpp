/*
 * Two helpers for the token types: reading an error's fixed-size text field, and choosing which
 * attribute values the lexer keeps.
 */
#include "core/html/lexer_tokens.h"

#include <cstring>

namespace kestrel {

std::string_view LexerError::Text() const {
    // The text stops at the first NUL byte, or at the end of the array when there is none.
    return std::string_view(text.data(), strnlen(text.data(), text.size()));
}

// Only the element and attribute pairs listed here give a kept kind. For example, img with href
// gives kDropped, while img with src gives kUrl.
ValueKind RecordedValueKind(std::int32_t element, std::int32_t attribute) {
    switch (element) {
        case kElemA:
        case kElemArea:
        case kElemBase:
        case kElemLink:
            return attribute == kAttrHref ? ValueKind::kUrl : ValueKind::kDropped;
        case kElemFrame:
        case kElemIframe:
        case kElemImg:
            return attribute == kAttrSrc ? ValueKind::kUrl : ValueKind::kDropped;
        case kElemMeta:
            return attribute == kAttrName || attribute == kAttrHttpEquiv ||
                           attribute == kAttrContent
                       ? ValueKind::kText
                       : ValueKind::kDropped;
        case kElemHtml:
            return attribute == kAttrLang ? ValueKind::kText : ValueKind::kDropped;
        default:
            return ValueKind::kDropped;
    }
}

}  // namespace kestrel
