#pragma once
// Conversions between Shift_JIS (code page 932) and UTF-8 for the edges of the
// program (the window toolkit, the terminal, UTF-8 files). Never fails: a
// character the target lacks becomes a substitute and the rest of the text
// is converted as usual.

#include <string>
#include <string_view>

namespace kestrel {

// Shift_JIS -> UTF-8. A byte sequence that is no CP932 character becomes U+FFFD.
std::string SjisToUtf8(std::string_view sjis);

// UTF-8 -> Shift_JIS. A character CP932 lacks, or a malformed UTF-8 sequence,
// becomes "?".
std::string Utf8ToSjis(std::string_view utf8);

}  // namespace kestrel
