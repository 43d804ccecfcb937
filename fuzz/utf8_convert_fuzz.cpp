// UTF-8 -> Shift_JIS on arbitrary bytes and output capacities: stays inside
// the output, a larger output only extends a smaller one's result, and on
// well-formed UTF-8 it gives what the iconv codec gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/net/charset_detect.h"
#include "core/text/codec.h"
#include "core/text/utf8_to_sjis_converter.h"

namespace {

// Valid UTF-8 whose last sequence is complete.
bool IsCompleteUtf8(std::string_view s) {
    if (!kestrel::IsValidUtf8Text(s)) return false;
    std::size_t i = s.size();
    std::size_t back = 0;
    while (i > 0 && back < 4 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++back;
    }
    if (i == 0) return back == 0;
    const auto lead = static_cast<unsigned char>(s[i - 1]);
    const std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return len == back + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrel;
    if (size < 2) return 0;
    const std::size_t cap = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % (size + 8);
    const std::string_view in(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string full(in.size() + 8, '\0');
    const std::size_t fullLength = ConvertUtf8ToSjis(in, full);
    if (fullLength > in.size()) std::abort();

    std::string small(cap, '\0');
    const std::size_t smallLength = ConvertUtf8ToSjis(in, small);
    if (smallLength > cap) std::abort();
    if (smallLength != (fullLength < cap ? fullLength : cap)) std::abort();
    if (std::memcmp(small.data(), full.data(), smallLength) != 0) std::abort();

    if (IsCompleteUtf8(in)) {
        full.resize(fullLength);
        if (full != Utf8ToSjis(in)) std::abort();
    }
    return 0;
}
