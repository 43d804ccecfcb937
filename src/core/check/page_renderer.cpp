/*
 * Reports whether a raw page contains a script tag, ignoring the tag's letter case.
 */
#include "core/check/page_renderer.h"

#include <algorithm>
#include <cctype>

namespace kestrel {

bool PageHoldsScript(std::string_view page) {
    constexpr std::string_view kTag = "<script";
    const auto it = std::search(
        page.begin(), page.end(), kTag.begin(), kTag.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != page.end();
}

}  // namespace kestrel
