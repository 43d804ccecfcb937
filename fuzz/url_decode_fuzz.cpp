// Fuzzes the reference and escape decoding of URLs and the two decoders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/html/decoders.h"
#include "core/url/url_utils.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool IsKnownCode(int code) {
    return code == kestrel::kDecodeOk || (code >= 4 && code <= 14) || (code >= 29 && code <= 31);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const kestrel::FlagText decoded = kestrel::DecodeUrlReferences(text);
    const kestrel::FlagText converted = kestrel::CommonFuncs_ConvertUrlWithReferenceAndEsc(text);
    Check(decoded == converted);
    // A decoded text never grows: every reference or escape is at least as
    // long as the one or two bytes it stands for.
    Check(decoded.text.size() <= text.size());
    // Without "&" and "%" nothing changes.
    if (text.find_first_of("&%") == std::string_view::npos) {
        Check(decoded.ok && decoded.text == text);
    }

    const kestrel::DecodedValue ref = kestrel::DecodeReference(text);
    Check(IsKnownCode(ref.code) && ref.code <= 14);
    if (ref.code == kestrel::kDecodeOk) {
        Check(ref.value <= 0xFFFF);
        Check(kestrel::CodeToText(ref.value).ok);
    }
    const kestrel::DecodedValue esc = kestrel::DecodeEscape(text);
    Check(esc.code == kestrel::kDecodeOk || esc.code >= 29);
    if (esc.code == kestrel::kDecodeOk) Check(esc.value <= 0xFF && size >= 3);
    return 0;
}
