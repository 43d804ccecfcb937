// Fuzzes the searches of the link check with arbitrary pages: the page is
// tokenised as the engine does it, then searched for links back to the user
// site and for frame and inline-frame sources. Input: an optional user site
// URL, a zero byte, then the page (without a zero byte the whole input is
// the page and the site URL is fixed).

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/check/link_search.h"
#include "core/html/html_lexer.h"

namespace {

using namespace kestrel;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckSources(const std::vector<std::string>& sources, int count) {
    Check(count >= 0 && static_cast<std::size_t>(count) == sources.size());
    for (const std::string& s : sources) Check(s.size() <= kMaxFrameSourceBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    UserSite site;
    site.SiteName = "\x94\x4c\x82\xcc\x90\x58";  // "猫の森" in Shift_JIS
    site.SiteUrl = "http://user/";
    site.Banner1Url = "http://user/bn&amp;1.gif";
    site.Banner2Url = "http://user/%62n2.gif";
    std::string_view page = input;
    if (const std::size_t zero = input.find('\0'); zero != std::string_view::npos) {
        site.SiteUrl = std::string(input.substr(0, zero));
        page = input.substr(zero + 1);
    }

    HtmlLexerH lexer;
    lexer.SetTimeLimit(std::chrono::hours(1));  // a slow sanitised run is no failure
    LexerTokenList tokens;
    LexerStringList urls, values, texts;
    lexer.SetLists(tokens, urls, values, texts);
    if (!lexer.SetSource(page.data(), page.size(), page.size())) return 0;
    lexer.Analyze(false);

    const LinkBackTarget target(site);
    FoundLinks found;
    const std::int32_t count = Engine_SearchMutualLink(tokens, urls, texts, target, found);
    Check(count == found.Count && count >= 0 && count <= FoundLinks::kMaxLinks);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t bits = found.Bits[static_cast<std::size_t>(i)];
        Check(bits >= 1 && bits <= 7);
    }
    // A second search of the same page adds the same links, up to ten.
    FoundLinks twice = found;
    const std::int32_t again = Engine_SearchMutualLink(tokens, urls, texts, target, twice);
    Check(again == std::min<std::int32_t>(2 * count, FoundLinks::kMaxLinks));
    for (std::int32_t i = 0; i < count && count + i < FoundLinks::kMaxLinks; ++i)
        Check(twice.Bits[static_cast<std::size_t>(count + i)] ==
              found.Bits[static_cast<std::size_t>(i)]);

    std::vector<std::string> frames;
    std::vector<std::string> iframes;
    CheckSources(frames, Engine_SearchFrameLink(tokens, urls, frames));
    CheckSources(iframes, Engine_ProduceIFrameUrlInPage(tokens, urls, iframes));
    return 0;
}
