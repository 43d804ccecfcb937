// EUC-JP -> Shift_JIS on arbitrary bytes and output capacities: stays inside
// the output, never writes more bytes than it read, and a larger output only
// extends a smaller one's result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/text/euc_jp_to_sjis.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrel;
    if (size < 2) return 0;
    const std::size_t cap = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % (size + 8);
    const std::string_view in(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string full(in.size() + 8, '\0');
    const std::size_t fullLength = ConvertEucJpToSjis(in, full);
    if (fullLength > in.size()) std::abort();

    std::string small(cap, '\0');
    const std::size_t smallLength = ConvertEucJpToSjis(in, small);
    if (smallLength > cap) std::abort();
    if (smallLength != (fullLength < cap ? fullLength : cap)) std::abort();
    if (std::memcmp(small.data(), full.data(), smallLength) != 0) std::abort();
    return 0;
}
