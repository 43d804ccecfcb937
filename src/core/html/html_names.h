#pragma once
// Look-up of the element and attribute names the HTML lexer knows. Names are
// compared without regard to ASCII case; a name is looked up only when its
// first letter begins a known name and it is short enough.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrel {

inline constexpr std::size_t kMaxElementNameBytes = 10;
inline constexpr std::size_t kMaxAttributeNameBytes = 14;

// True when some element name (of those with an end tag, for end tags)
// begins with the letter c, in either case.
bool BeginsElementName(char c);
bool BeginsEndTagName(char c);
bool BeginsAttributeName(char c);

// The element code of a start-tag name, or 0.
std::int32_t LookupElement(std::string_view name);
// The element code of an end-tag name, or 0 (also for the empty elements
// area, base, frame, img, link and meta).
std::int32_t LookupEndTagElement(std::string_view name);
// The attribute code of an attribute name, or 0.
std::int32_t LookupAttribute(std::string_view name);

}  // namespace kestrel
