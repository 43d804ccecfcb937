// Opening the check-history window on a history of 100 runs over 100000
// partners (10 million checks), offscreen: the partner's checks, the trend
// chart of the 100 runs and the partners failing 3 times in a row (one in
// twenty here), read and drawn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTableView>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/history/check_history_store.h"
#include "core/text/codec.h"
#include "gui/history/check_history_form.h"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;
constexpr int kRuns = 100;
constexpr int kPartners = 100000;

struct Bench {
    fs::path dir;
    fs::path doc;
    std::unique_ptr<CheckHistoryForm> window;
    std::uintmax_t bytes = 0;

    Bench() {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must live in a writable
        // std::string; the resulting directory holds the document and its history file.
        std::string pattern = (fs::temp_directory_path() / "kestrel-bench-window-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        doc = dir / "links.vaz";
        std::unique_ptr<CheckHistoryStore> store;
        CheckHistoryStore::Open(doc, CheckHistoryStore::Mode::kWrite, store);
        std::vector<HistoryCheck> checks(kPartners);
        for (int i = 0; i < kPartners; ++i) {
            HistoryCheck& c = checks[static_cast<std::size_t>(i)];
            // Builds "08AB" plus the last five digits of 100000 + i: for i = 50000,
            // "150000".substr(1) gives "50000", so the ID is "08AB50000", the partner the
            // benchmark loads.
            c.entryId = "08AB" + std::to_string(100000 + i).substr(1);
            c.siteUrl = "http://partner" + std::to_string(i) + ".example.jp/links.html";
            c.siteName = Utf8ToSjis("相互リンクのサイト") + std::to_string(i);
            c.kind = 0;
            c.readCode = 13;
            c.httpStatus = 200;
        }
        const std::int64_t start = 1700000000;
        for (int run = 0; run < kRuns; ++run) {
            // Each run starts one day (86400 s) after the one before, so the 100 runs span 100
            // days.
            const std::int64_t started = start + run * 86400;
            HistoryRun r;
            r.id = store->BeginRun(started, 0);
            for (int i = 0; i < kPartners; ++i) {
                HistoryCheck& c = checks[static_cast<std::size_t>(i)];
                // One partner in twenty lost the link in the last ten runs;
                // one in ten misses a check now and then (server down).
                c.found = !((i % 20 == 0 && run >= kRuns - 10) || (i % 10 == 1 && run % 7 == 0));
                c.state = c.found ? 2 : 3;
                c.linkUrl = c.found ? "http://neko.example.jp/" : "";
                c.flags = c.found && i % 5 == 0 ? 1u : 0u;
                // The counts are indexed by state plus one, so only slots 3 and 4 grow here.
                ++r.stateCounts[static_cast<std::size_t>(c.state + 1)];
                r.found += c.found ? 1 : 0;
            }
            store->AddChecks(r.id, started, checks);
            r.started = started;
            r.ended = started + 3600;
            r.endReason = 0;
            r.checked = kPartners;
            store->EndRun(r);
        }
        // The store is destroyed before the history file's size is read and before the window
        // opens the same document.
        store.reset();
        // The size is that of the history file derived from the document path, not of the document
        // itself.
        bytes = fs::file_size(CheckHistoryPath(doc));
        window = std::make_unique<CheckHistoryForm>(nullptr);
    }
    ~Bench() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Bench& Shared() {
    // Built on first call and shared by every iteration, so the 10 million checks are written only
    // once and outside the timed loop.
    static Bench* bench = new Bench;
    return *bench;
}

void BM_HistoryWindowOpens100Runs100kPartners(benchmark::State& state) {
    Bench& b = Shared();
    for (auto _ : state) {
        // Hiding the window and processing events first makes each iteration load and show it
        // anew.
        b.window->hide();
        QCoreApplication::processEvents();
        b.window->Load(b.doc, "08AB50000", Utf8ToSjis("相互リンクのサイト50000"));
        b.window->show();
        QCoreApplication::processEvents();
        // grab renders the whole window, so the chart and tables are really drawn in each pass.
        benchmark::DoNotOptimize(b.window->grab());
    }
    // Read after the loop, so it counts the failing rows of the last Load.
    state.counters["failing"] = b.window->FailingView()->model()->rowCount();
    state.counters["file_MB"] = static_cast<double>(b.bytes) / 1e6;
}
BENCHMARK(BM_HistoryWindowOpens100Runs100kPartners)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
