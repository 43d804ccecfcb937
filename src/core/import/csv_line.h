#pragma once
// Reading CSV text: lines (CR LF, CR or LF end a line) and the fields of one
// line. Bytes are Shift_JIS and are not converted.
//
// The fields of a line, byte by byte:
//   - at a field's start blanks (space, TAB) are skipped; a double quote
//     starts a quoted field, a comma ends an empty field, anything else
//     starts an unquoted field;
//   - an unquoted field runs to the next comma; a double quote inside it
//     empties the field and ends the line there;
//   - a quoted field runs to its closing quote, commas and blanks included;
//     a doubled quote stands for one quote. After the closing quote a comma
//     ends the field; any other byte is dropped, and after it blanks are
//     skipped and anything but a comma empties the field;
//   - a field ended by a comma loses its trailing blanks and control bytes;
//     the line's last field keeps them. A line ending inside quotes gives an
//     empty last field; an empty line gives one empty field.
// A double-byte character (lead byte 0x80-0xA0 or 0xE0-0xFF and the byte
// after it) is always taken whole, so a second byte that looks like a comma,
// a quote or a backslash is text. Half-width katakana (0xA1-0xDF) are single
// characters.

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

std::vector<std::string> SplitCsvLine(std::string_view line);

// The lines of a text. A line break at the very end gives no extra empty line.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// The same lines one at a time, without a table of them (a large file of
// short lines would need one far larger than itself).
class TextLines final {
public:
    explicit TextLines(std::string_view text) : m_text(text) {}
    // The next line; false after the last one.
    bool Next(std::string_view& line);

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

}  // namespace kestrel
