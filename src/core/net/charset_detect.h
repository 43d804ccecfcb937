#pragma once
// Finding the charset of a raw page.
//
// DiscernCharset decides, in this order:
//   1. the page's own declaration: a "charset" followed by "=" in the first
//      4 KiB, outside comments "<!-- ... -->", its value (at least 9 bytes
//      read, then on to the end of a longer label) looked up in the label
//      table (CharsetCodeFromName). Blanks around "=" and one quote after it
//      are allowed (charset = "utf-8");
//   2. when the page declares nothing: the charset parameter of the
//      response's Content-Type header, read by the same table (a file has no
//      header: pass std::nullopt);
//   3. when neither declares one: UTF-8 when the whole page is valid UTF-8
//      (pure ASCII included; a sequence cut off by the end of the page is
//      allowed, since a page may be cut anywhere);
//   otherwise 0. A declared name outside the table (windows-1252,
//   iso-8859-1, ...) gives kCharsetOther.
//
// The scan of step 1 works byte by byte as the program always has: tokens of
// up to 8 bytes start at every "c"/"C", the value is read right after the "="
// (and the optional blanks and quote), and a scan that runs into the end of
// the page within the value's first 9 bytes gives 0, even after a match. The
// event pump runs every kCharsetScanEventInterval bytes.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "core/util/events.h"

namespace kestrel {

enum CharsetCode : int {
    kCharsetNone = 0,
    kCharsetShiftJis = 1,
    kCharsetEucJp = 2,
    kCharsetUtf8 = 3,
    kCharsetOther = 4,
};

inline constexpr std::size_t kCharsetScanLimit = 4096;
inline constexpr std::size_t kCharsetScanEventInterval = 4097;
// The bytes of a declared value that are always read, and the most read for
// a longer label.
inline constexpr std::size_t kCharsetValueBytes = 9;
inline constexpr std::size_t kCharsetLabelMaxBytes = 32;

// One charset label (lower case). asPrefix: the label also matches the start
// of a longer name.
struct CharsetLabel {
    std::string_view label;
    CharsetCode code;
    bool asPrefix;
};

// Every label of Shift_JIS, EUC-JP and UTF-8 in the WHATWG Encoding Standard
// ("windows-31j", "ms932", "cseucpkdfmtjapanese", "utf8", ...).
std::span<const CharsetLabel> CharsetLabels();

// The code of a declared name: blanks and quotes before it are skipped, the
// label runs to the first byte that no label holds (a blank, a quote, ";",
// ">", ...) and is looked up in CharsetLabels without regard to case;
// anything else gives 4 (an empty name included).
CharsetCode CharsetCodeFromName(std::string_view name);

// Step 1 alone: the declaration in the page, 0 when there is none.
CharsetCode ScanCharsetDeclaration(std::string_view page, const EventPump& pump = {});

// Step 2 alone: the charset parameter of a Content-Type header value such as
// "text/html; charset=EUC-JP"; 0 when it names none.
CharsetCode CharsetFromContentType(std::string_view contentType);

// Step 3 alone: strict UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF), where a valid but incomplete sequence may end the text.
bool IsValidUtf8Text(std::string_view text, const EventPump& pump = {});

// All three steps; 0 for an empty page.
CharsetCode DiscernCharset(std::string_view page, std::optional<std::string_view> contentType,
                   const EventPump& pump = {});

}  // namespace kestrel
