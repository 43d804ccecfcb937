#pragma once
// The boundary between the window toolkit's QString and the program's
// Shift_JIS (code page 932) byte strings. Every conversion between the two
// goes through here; a character CP932 lacks becomes the codec's substitute.

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {

QString SjisToQString(std::string_view sjis);
std::string QStringToSjis(const QString& text);

// The length of text in Shift_JIS bytes (a full-width character counts two).
std::size_t SjisByteCount(const QString& text);

// The longest start of text that fits in limit Shift_JIS bytes without
// splitting a character.
QString CutToSjisBytes(const QString& text, std::size_t limit);

// The first limit bytes of a Shift_JIS text, never splitting a character,
// shown as a QString.
QString SjisPrefixToQString(std::string_view sjis, std::size_t limit);

}  // namespace kestrel
