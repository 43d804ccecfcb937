// Speed of robots.txt: parsing a file of the full 500 KiB that is read (many
// groups for other crawlers, a long "*" group and a Googlebot group with
// wildcards), and judging one page's path against the rules kept.

#include <benchmark/benchmark.h>

#include <string>

#include "core/check/robots_txt.h"

namespace {

using namespace kestrel;

// Appends lines until the text is within 4096 bytes of kRobotsTxtMaxBytes, so it ends just under
// the limit, since no single line or group header is anywhere near 4096 bytes. A new User-agent
// group starts every 200 lines: n=0 and 1000 give "*", n=600 and 1200 give "Googlebot", and n=200
// gives agents[1], "Slurp".
std::string BigRobotsTxt() {
    std::string out = "# robots.txt of a large site\nSitemap: https://www.example.jp/sitemap.xml\n";
    const char* const agents[] = {"Bingbot", "Slurp", "DuckDuckBot", "Baiduspider", "YandexBot"};
    int n = 0;
    while (out.size() < kRobotsTxtMaxBytes - 4096) {
        const std::string i = std::to_string(n);
        if (n % 200 == 0) {
            out += "\nUser-agent: ";
            out += n % 1000 == 0 ? "*" : n % 600 == 0 ? "Googlebot" : agents[(n / 200) % 5];
            out += "\nCrawl-delay: 2\n";
        }
        // Every seventh line allows a plain prefix (n=14 gives "Allow: /archive/14/public/"); the
        // rest disallow a wildcard pattern with a "$" end and a trailing comment.
        out += n % 7 == 0 ? "Allow: /archive/" + i + "/public/\n"
                          : "Disallow: /archive/" + i + "/*.php$  # old pages " + i + "\n";
        ++n;
    }
    return out;
}

// Built once on first use and shared by both benchmarks, so generating the text is never timed.
const std::string& File() {
    static const std::string file = BigRobotsTxt();
    return file;
}

void BM_RobotsTxtParse500KiB(benchmark::State& state) {
    std::size_t rules = 0;
    for (auto _ : state) {
        const RobotsTxt parsed = RobotsTxt::Parse(File());
        rules = parsed.RuleCount();
        benchmark::DoNotOptimize(rules);
    }
    // Reports throughput as the whole file's size per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * File().size()));
    state.counters["file_bytes"] = static_cast<double>(File().size());
    state.counters["googlebot_rules"] = static_cast<double>(rules);
}
BENCHMARK(BM_RobotsTxtParse500KiB)->Unit(benchmark::kMillisecond);

void BM_RobotsTxtAllowsOnePath(benchmark::State& state) {
    // Parsed before the loop, so only the judging of the path is timed.
    const RobotsTxt parsed = RobotsTxt::Parse(File());
    bool allowed = false;
    for (auto _ : state) {
        allowed = parsed.Allows("/archive/123456/public/links/index.php?page=2");
        benchmark::DoNotOptimize(allowed);
    }
    state.counters["rules"] = static_cast<double>(parsed.RuleCount());
}
BENCHMARK(BM_RobotsTxtAllowsOnePath)->Unit(benchmark::kMicrosecond);

}  // namespace
