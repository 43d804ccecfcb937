// Speed of the imports: a CSV file of 100000 partners into an empty list, the
// part of that pass that only reads and splits the file (what a worker
// thread could take off the thread that owns the store), a CSV file of 10000
// partners into a list of 90000 that holds half of them (the known ones are
// found by directory), and the block listing of a 1 MB link page (charset
// detection, conversion, lexer and block search).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/import/csv_import.h"
#include "core/import/csv_line.h"
#include "core/import/html_link_import.h"
#include "core/text/codec.h"
#include "support/realistic_records.h"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;

constexpr std::chrono::year_month_day kToday{std::chrono::year{2026}, std::chrono::month{12},
                                             std::chrono::day{14}};

fs::path ScratchFile(const std::string& name) {
    return fs::temp_directory_path() /
           ("kestrel_import_bench_" + std::to_string(::getpid()) + "_" + name);
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// CSV lines of generated partners first..first+count-1: name, top URL, link
// URL, banner URL, mail address, entry date, description.
std::string CsvOf(std::uint32_t first, std::uint32_t count) {
    std::string csv = Utf8ToSjis("サイト名,トップURL,リンクURL,バナーURL,メール,登録日,説明\r\n");
    for (std::uint32_t i = first; i < first + count; ++i) {
        const VadodedizDataSet r = bench::RealisticRecord(i);
        // A distinct directory per partner, so that half-known lists match by it.
        const std::string top = "http://site" + std::to_string(i) + ".example.jp/~u/index.html";
        csv += Quoted(r.SiteName) + "," + top + "," + r.LinkUrl + "," + r.BannerUrl + "," +
               r.MailAddress + "," + r.EntryDate + "," + Quoted(r.Summary) + "\r\n";
    }
    return csv;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

const ImportChoices kChoices = {kImportSiteName,  kImportSiteUrl,     kImportLinkUrl,
                                kImportBannerUrl, kImportMailAddress, kImportEntryDate,
                                kImportSummary};

void BM_CsvIntoEmptyList(benchmark::State& state) {
    const fs::path file = ScratchFile("100k.csv");
    WriteFile(file, CsvOf(0, 100000));
    InsertBoxList boxes;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<VadodedizDataSource>();
        // Five digits give out 99999 IDs: 100000 partners need six.
        EntryIdCounter counter{.Digits = 6};
        state.ResumeTiming();
        const ImportOutcome out =
            ImportCsvFile(file, true, {*store, boxes, counter, kToday}, kChoices, ImportSettings{});
        if (out.counts.added != 100000) {
            state.SkipWithError("not every line was added");
            break;
        }
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    fs::remove(file);
}
BENCHMARK(BM_CsvIntoEmptyList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CsvReadAndSplitOnly(benchmark::State& state) {
    const fs::path file = ScratchFile("100k_split.csv");
    WriteFile(file, CsvOf(0, 100000));
    for (auto _ : state) {
        std::string text;
        if (!ReadImportFile(file, text)) state.SkipWithError("the file was not read");
        TextLines lines(text);
        std::string_view line;
        lines.Next(line);  // the header
        std::size_t cells = 0;
        while (lines.Next(line)) cells += SplitCsvLine(line).size();
        if (cells != 700000) state.SkipWithError("not every cell was split");
    }
    fs::remove(file);
}
BENCHMARK(BM_CsvReadAndSplitOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CsvIntoHalfKnownList(benchmark::State& state) {
    // The list holds partners 0..89999; the file 85000..94999.
    const fs::path listFile = ScratchFile("90k.csv");
    const fs::path file = ScratchFile("10k.csv");
    WriteFile(listFile, CsvOf(0, 90000));
    WriteFile(file, CsvOf(85000, 10000));
    InsertBoxList boxes;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<VadodedizDataSource>();
        EntryIdCounter counter;
        ImportCsvFile(listFile, true, {*store, boxes, counter, kToday}, kChoices, ImportSettings{});
        state.ResumeTiming();
        const ImportOutcome out =
            ImportCsvFile(file, true, {*store, boxes, counter, kToday}, kChoices, ImportSettings{});
        if (out.counts.added != 5000 || out.counts.completed != 5000)
            state.SkipWithError("half of the lines should be known");
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    fs::remove(listFile);
    fs::remove(file);
}
BENCHMARK(BM_CsvIntoHalfKnownList)->Unit(benchmark::kMillisecond)->Iterations(3);

// A link page of a little under 1 MB: tables of ten partners each.
std::string LinkPage() {
    std::string page = Utf8ToSjis(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
        "<title>リンク集</title></head>\r\n<body>\r\n<h1>相互リンク</h1>\r\n");
    const std::string tail = "</body></html>\r\n";
    for (std::uint32_t i = 0;; ++i) {
        std::string table = "<table border=\"1\">\r\n";
        for (std::uint32_t k = 0; k < 10; ++k) {
            const VadodedizDataSet r = bench::RealisticRecord(i * 10 + k);
            table += "<tr><td><a href=\"" + r.SiteUrl + "\" target=\"_blank\"><img src=\"" +
                     r.BannerUrl +
                     "\" width=\"88\" height=\"31\" alt=\"\"></a></td>\r\n<td><a href=\"" +
                     r.SiteUrl + "\">" + r.SiteName + "</a><br>" + r.Summary + "</td></tr>\r\n";
        }
        table += "</table>\r\n<p><a href=\"index.html\">top</a></p>\r\n";
        if (page.size() + table.size() + tail.size() > kHtmlImportMaxBytes) break;
        page += table;
    }
    return page + tail;
}

void BM_HtmlBlockListing(benchmark::State& state) {
    const std::string page = LinkPage();
    HtmlLinkImport import;
    import.LoadPage(page);
    std::size_t blocks = 0;
    for (auto _ : state) {
        if (import.ListBlocks(kHtmlCharsetAuto, true, "http://me.example.jp/") !=
            HtmlBlockListResult::kOk)
            state.SkipWithError("block listing failed");
        blocks = import.Blocks().size();
    }
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["page_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_HtmlBlockListing)->Unit(benchmark::kMillisecond);

}  // namespace
