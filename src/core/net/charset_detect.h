#pragma once
// Finding the charset of a raw page.
//
// DiscernCharset decides, in this order:
//   1. the page's own declaration: a "charset" followed by "=" in the first
//      4 KiB, outside comments "<!-- ... -->", with the value's first 9 bytes
//      lowered read by the name table (CharsetCodeFromName). Blanks around
//      "=" and one quote after it are allowed (charset = "utf-8");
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
// up to 8 bytes start at every "c"/"C", the 9-byte value is read right after
// the "=" (and the optional blanks and quote), and a scan that runs into the
// end of the page while reading gives 0, even after a match. The event pump
// runs every kCharsetScanEventInterval bytes.

#include <cstddef>
#include <optional>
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

// The code of a declared name, of which only the first 9 bytes count (case
// is ignored): "shift_jis" 1; starting "x-euc-jp" 2, "x-sjis" 1, "euc-jp" 2,
// "utf-8" 3; anything else 4 (an empty name included).
int CharsetCodeFromName(std::string_view name);

// Step 1 alone: the declaration in the page, 0 when there is none.
int ScanCharsetDeclaration(std::string_view page, const EventPump& pump = {});

// Step 2 alone: the charset parameter of a Content-Type header value such as
// "text/html; charset=EUC-JP"; 0 when it names none.
int CharsetFromContentType(std::string_view contentType);

// Step 3 alone: strict UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF), where a valid but incomplete sequence may end the text.
bool IsValidUtf8Text(std::string_view text, const EventPump& pump = {});

// All three steps; 0 for an empty page.
int DiscernCharset(std::string_view page, std::optional<std::string_view> contentType,
                   const EventPump& pump = {});

}  // namespace kestrel
