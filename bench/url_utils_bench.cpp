// Speed of the URL functions on the paths that run per record: the store's
// directory search over 100000 top pages and the link-back test of the check.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/url/url_utils.h"

namespace {

std::vector<std::string> MakeTopPages(std::size_t count) {
    std::vector<std::string> urls;
    urls.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string url = "http://www.site" + std::to_string(i) + ".example.jp/";
        if (i % 3 == 0) url += "~user" + std::to_string(i % 97) + "/";
        if (i % 5 == 0) url += "%7Ehome/";
        if (i % 7 == 0) url += "a&amp;b/";
        url += (i % 2 == 0) ? "index.html" : "top.htm";
        urls.push_back(std::move(url));
    }
    return urls;
}

// Directory and decoded directory of every record, as the URL search does.
void BM_DirectorySearch100k(benchmark::State& state) {
    const std::vector<std::string> urls = MakeTopPages(100000);
    const std::string wanted = "http://www.site99999.example.jp/";
    for (auto _ : state) {
        std::size_t matches = 0;
        for (const std::string& url : urls) {
            const kestrel::FlagText dir = kestrel::GetUrlDirectory(url);
            if (!dir.ok) continue;
            const kestrel::FlagText decoded = kestrel::DecodeUrlReferences(dir.text);
            // When decoding reports failure, the raw directory is compared instead, so every URL
            // whose directory was found is tested.
            if ((decoded.ok ? decoded.text : dir.text) == wanted) ++matches;
        }
        // Keeps the match count alive so the per-URL work is not optimized away.
        benchmark::DoNotOptimize(matches);
    }
    // Counting one item per URL makes the report show records searched per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(urls.size()));
}
BENCHMARK(BM_DirectorySearch100k)->Unit(benchmark::kMillisecond);

void BM_ConvertUrlWithReferenceAndEsc(benchmark::State& state) {
    const std::string url = "http://www.example.jp/%7Euser/links/a&amp;b/index.html?x=1&amp;y=2";
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrel::CommonFuncs_ConvertUrlWithReferenceAndEsc(url));
    }
}
BENCHMARK(BM_ConvertUrlWithReferenceAndEsc);

void BM_CompareUrl(benchmark::State& state) {
    // The two URLs spell the tilde differently, and only b names a file.
    const std::string a = "http://www.example.jp/%7Euser/";
    const std::string b = "http://www.example.jp/~user/index.html";
    for (auto _ : state) benchmark::DoNotOptimize(kestrel::CommonFuncs_CompareUrl(a, b));
}
BENCHMARK(BM_CompareUrl);

void BM_ChangeRelativeUrl(benchmark::State& state) {
    const std::string base = "http://www.example.jp/a/b/c/frame.html";
    const char* const links[] = {"../../menu.html", "/top.html", "./main.html", "side.html"};
    std::size_t i = 0;
    for (auto _ : state) {
        // Cycles through four link forms, parent, root-relative, dot and bare, so no single path
        // shape dominates the timing.
        benchmark::DoNotOptimize(kestrel::CommonFuncs_ChangeRelativeUrl(base, links[i++ % 4]));
    }
}
BENCHMARK(BM_ChangeRelativeUrl);

}  // namespace
