#pragma once
// Tests write Japanese texts in UTF-8 source and compare Shift_JIS bytes.
#include <string>
#include <string_view>

#include "core/text/codec.h"

namespace kestrel::test {
// The Shift_JIS bytes of a UTF-8 literal.
inline std::string S(std::string_view utf8) { return Utf8ToSjis(utf8); }
// The UTF-8 form of Shift_JIS bytes, for readable failure messages.
inline std::string U(std::string_view sjis) { return SjisToUtf8(sjis); }
}  // namespace kestrel::test
