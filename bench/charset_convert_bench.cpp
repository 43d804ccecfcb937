// Speed of the page converters on about 1 MB of a realistic Japanese page
// (markup and Japanese text), beside glibc iconv's conversion of the same
// input (EUC-JP -> CP932 and UTF-8 -> CP932).

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/net/charset_detect.h"
#include "core/text/euc_jp_to_sjis.h"
#include "core/text/utf8_to_sjis_converter.h"

namespace kestrel {
namespace {

// Target size of the UTF-8 page in bytes; Utf8Page cuts the page to at most this length.
constexpr std::size_t kPageSize = 1000000;

// Converts the whole input in one iconv call and throws std::runtime_error if the converter cannot
// be opened or the call fails, so a benchmark stops instead of timing a partial result.
std::string IconvConvert(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    // Room for twice the input plus 16 bytes: 1,000,000 input bytes give a 2,000,016-byte buffer,
    // which is trimmed after the call.
    std::string out(in.size() * 2 + 16, '\0');
    // iconv's signature takes a non-const char**; the call advances this pointer over the input.
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1))
        throw std::runtime_error("iconv");
    iconv_close(cd);
    // dstLeft is the unused tail of the buffer, so the size less it is the number of bytes
    // written.
    out.resize(out.size() - dstLeft);
    return out;
}

// A link page as partners write them: rows of markup around Japanese text.
const std::string& Utf8Page() {
    // The page is built on the first call and kept for the process, so building it is never timed.
    static const std::string page = [] {
        const std::vector<std::string> rows = {
            "<tr><td><a href=\"http://www.example.jp/~hana/\">花鳥風月の庭</a></td>"
            "<td>四季折々の草花と野鳥の写真を掲載しています。相互リンク募集中です。</td></tr>\n",
            "<li><a href=\"http://kumo.example.ne.jp/index.html\">雲の上の図書館</a>"
            " … 読書感想文と小説の書評サイト。管理人：山田太郎</li>\n",
            "<p>当サイトはリンクフリーです。バナーはお持ち帰りください。"
            "ご連絡は掲示板またはメールフォームからお願いいたします。</p>\n",
            "<td "
            "class=\"desc\">カメラ、レンズ、旅行記、東京の街角スナップ、京都の寺社めぐり。</td>\n",
        };
        std::string s = "<html><head><title>相互リンク集</title></head><body>\n";
        // Whole rows are appended in turn until the page reaches kPageSize bytes, which leaves
        // s[kPageSize] readable for the cut below.
        for (std::size_t i = 0; s.size() < kPageSize; ++i) s += rows[i % rows.size()];
        // Cut on a character boundary.
        std::size_t n = kPageSize;
        while ((static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
        // The loop stepped back over UTF-8 continuation bytes (10xxxxxx) to a lead byte: if a
        // three-byte character starts at byte 999,999, n stops there and the page keeps 999,999
        // bytes.
        s.resize(n);
        return s;
    }();
    return page;
}

const std::string& EucPage() {
    static const std::string page = IconvConvert("EUC-JP", "UTF-8", Utf8Page());
    return page;
}

void BM_EucJpToSjis(benchmark::State& state) {
    const std::string& in = EucPage();
    // A 1,048,576-byte output buffer made once, outside the timed loop, and handed to every call.
    std::string out(1048576, '\0');
    for (auto _ : state) benchmark::DoNotOptimize(ConvertEucJpToSjis(in, out));
    // Throughput counts input bytes, as every benchmark here does, so their rates compare
    // directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_EucJpToSjis)->Unit(benchmark::kMillisecond);

void BM_IconvEucJpToCp932(benchmark::State& state) {
    const std::string& in = EucPage();
    // Each iteration times iconv_open, the output allocation and iconv_close as well as the
    // conversion.
    for (auto _ : state) benchmark::DoNotOptimize(IconvConvert("CP932", "EUC-JP", in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_IconvEucJpToCp932)->Unit(benchmark::kMillisecond);

void BM_Utf8ToSjis(benchmark::State& state) {
    const std::string& in = Utf8Page();
    std::string out(1048576, '\0');
    ConvertUtf8ToSjis("x", out);  // the table is built once, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(ConvertUtf8ToSjis(in, out));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_Utf8ToSjis)->Unit(benchmark::kMillisecond);

void BM_IconvUtf8ToCp932(benchmark::State& state) {
    const std::string& in = Utf8Page();
    for (auto _ : state) benchmark::DoNotOptimize(IconvConvert("CP932", "UTF-8", in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_IconvUtf8ToCp932)->Unit(benchmark::kMillisecond);

void BM_DiscernCharsetUndeclaredUtf8(benchmark::State& state) {
    const std::string& in = Utf8Page();
    // std::nullopt passes no declared charset, matching the undeclared case the benchmark names.
    for (auto _ : state) benchmark::DoNotOptimize(DiscernCharset(in, std::nullopt));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_DiscernCharsetUndeclaredUtf8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel
