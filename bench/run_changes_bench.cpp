// The changes of a run of 100000 partners since their previous checks: read
// from a history file that holds that run and the one before it (every
// partner checked in both, one in ten changed), and the computation alone
// over checks already in memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/history/check_history_store.h"
#include "core/history/partner_changes.h"
#include "core/history/run_changes.h"
#include "core/net/page_source.h"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;
constexpr int kPartners = 100000;

HistoryCheck PartnerCheck(int i, bool changed) {
    HistoryCheck c;
    c.entryId = "26AB" + std::to_string(100000 + i);
    c.siteUrl = "http://partner" + std::to_string(i) + ".example.jp/link.html";
    c.siteName = "partner " + std::to_string(i);
    c.state = 2;
    c.readCode = kReadSuccess;
    c.httpStatus = 200;
    c.found = !changed || i % 20 != 0;
    if (changed && i % 20 == 10) c.flags = 1;
    if (c.found) c.linkUrl = "http://neko.example.jp/";
    return c;
}

// A document folder with a history of two runs of every partner.
class TwoRunHistory final {
public:
    TwoRunHistory() {
        std::string pattern = (fs::temp_directory_path() / "kestrel-bench-XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
        std::unique_ptr<CheckHistoryStore> store;
        CheckHistoryStore::Open(Document(), CheckHistoryStore::Mode::kWrite, store);
        for (int run = 0; run < 2; ++run) {
            std::vector<HistoryCheck> checks;
            for (int i = 0; i < kPartners; ++i)
                checks.push_back(PartnerCheck(i, run == 1 && i % 10 == 0));
            const std::int64_t id = store->BeginRun(1000 + run, 0);
            store->AddChecks(id, 1000 + run, checks);
        }
    }
    ~TwoRunHistory() {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path Document() const { return m_dir / "links.vaz"; }

private:
    fs::path m_dir;
};

void BM_ReadChangesOf100kPartnerRun(benchmark::State& state) {
    const TwoRunHistory history;
    std::size_t changes = 0;
    for (auto _ : state) {
        const RunChangeList list = ReadRunChanges(history.Document(), std::nullopt);
        changes = list.rows.size();
        benchmark::DoNotOptimize(list.rows.data());
    }
    state.counters["changes"] = static_cast<double>(changes);
}
BENCHMARK(BM_ReadChangesOf100kPartnerRun)->Unit(benchmark::kMillisecond);

void BM_ComputeChangesOf100kPartners(benchmark::State& state) {
    std::vector<HistoryRunCheck> checks;
    for (int i = 0; i < kPartners; ++i)
        checks.push_back({PartnerCheck(i, i % 10 == 0), PartnerCheck(i, false)});
    for (auto _ : state) {
        const std::vector<PartnerChange> changes = ChangesOfRun(checks);
        benchmark::DoNotOptimize(changes.data());
    }
}
BENCHMARK(BM_ComputeChangesOf100kPartners)->Unit(benchmark::kMillisecond);

}  // namespace
