// Fuzzes the resolution of relative links and the URL comparisons. The input
// is split at its first newline into the page's URL and the link.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/url/url_utils.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    const std::string_view base = input.substr(0, cut);
    const std::string_view link =
        cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 1);

    const kestrel::FlagText resolved = kestrel::CommonFuncs_ChangeRelativeUrl(base, link);
    // A result never holds more than the page's URL, a separator and the link
    // (or a scheme and the link).
    Check(resolved.text.size() <= base.size() + link.size() + 6);
    if (!resolved.ok) Check(resolved.text.empty() || resolved.text == link);

    // The comparison is symmetric and every URL names its own place.
    Check(kestrel::CommonFuncs_CompareUrl(base, link) ==
          kestrel::CommonFuncs_CompareUrl(link, base));
    Check(kestrel::CommonFuncs_CompareUrl(base, base));
    kestrel::CommonFuncs_IsOwnSiteLink(base, link);

    const kestrel::FlagText dir = kestrel::GetUrlDirectory(base);
    if (dir.ok) {
        Check(dir.text.size() > 8 && dir.text.back() == '/' && base.starts_with(dir.text));
    } else {
        Check(dir.text == base);
    }
    const kestrel::FlagText root = kestrel::CommonFuncs_GetRootForUrl(base);
    if (root.ok) Check(base.starts_with(root.text));
    kestrel::CommonFuncs_IsFileNameForUrl(link);
    return 0;
}
