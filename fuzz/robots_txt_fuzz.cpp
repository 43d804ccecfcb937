// Fuzzes the reading of robots.txt files and of the page facts a check takes
// from a partner's page. The input is split at its first newline into a path
// and the rest, which is read as a robots.txt file and as a page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/check/page_facts.h"
#include "core/check/robots_txt.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    const std::string_view path = input.substr(0, cut);
    const std::string_view rest =
        cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 1);

    // The same file judges a path the same way every time; making a path
    // comparable twice changes nothing more.
    const kestrel::RobotsTxt rules = kestrel::RobotsTxt::Parse(rest);
    const bool allowed = rules.Allows(path);
    Check(kestrel::RobotsTxt::Parse(rest).Allows(path) == allowed);
    const std::string normal = kestrel::NormaliseRobotsPath(path);
    Check(kestrel::NormaliseRobotsPath(normal) == normal);
    Check(rules.Allows(normal) == allowed);

    // The anchor text from any place of the page stays within its limit.
    const std::string text = kestrel::AnchorTextAt(rest, path.size() % (rest.size() + 1));
    std::size_t chars = 0;
    for (const char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    Check(chars <= kestrel::kAnchorTextMaxChars);
    Check(text.empty() || (text.front() != ' ' && text.back() != ' '));
    kestrel::CanonicalHrefInPage(rest);
    kestrel::CanonicalInLinkHeader(rest);
    return 0;
}
