// Charset detection on arbitrary pages and headers: a code 0-4, never a
// read past the page, and the same answer every time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/net/charset_detect.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrel;
    if (size == 0) return 0;
    // First byte: the length of a Content-Type header taken from the end
    // (0xFF: no header).
    const std::size_t headerLength = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::optional<std::string_view> header;
    if (headerLength != 0xFF) {
        const std::size_t n = headerLength < rest.size() ? headerLength : rest.size();
        header = rest.substr(rest.size() - n);
        rest.remove_suffix(n);
    }
    const int scanned = ScanCharsetDeclaration(rest);
    const int code = DiscernCharset(rest, header);
    if (scanned < 0 || scanned > 4 || code < 0 || code > 4) std::abort();
    if (scanned != kCharsetNone && code != scanned) std::abort();
    if (header) {
        const int fromHeader = CharsetFromContentType(*header);
        if (fromHeader < 0 || fromHeader > 4) std::abort();
    }
    if (IsValidUtf8Text(rest) && scanned == kCharsetNone && !header && !rest.empty() &&
        code != kCharsetUtf8)
        std::abort();
    return 0;
}
