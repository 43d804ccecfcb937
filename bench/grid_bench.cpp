// Speed of the grid rows with 100000 realistic records: the display command
// for "全て" (fill and entry-ID sort), deleting 1000 selected rows, and the
// memory of the store and the filled grid together.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/list/grid_rows.h"
#include "core/list/vadodediz_data_source.h"
#include "support/realistic_records.h"

namespace {

using kestrel::VadodedizDataSource;
using kestrel::VadodedizGridRows;
constexpr std::size_t kRecords = 100000;

VadodedizDataSource& FullStore() {
    static VadodedizDataSource* store = [] {
        auto* s = new VadodedizDataSource;
        kestrel::bench::FillStore(*s, kRecords);
        return s;
    }();
    return *store;
}

// Grid reset, a row for every record, entry-ID sort.
void BM_GridDisplayAll100k(benchmark::State& state) {
    VadodedizGridRows grid(FullStore());
    for (auto _ : state) {
        grid.DisplayRecords(std::nullopt);
        benchmark::DoNotOptimize(grid.GetVadodedizSGRowCount());
    }
}
BENCHMARK(BM_GridDisplayAll100k)->Unit(benchmark::kMillisecond);

// The fill alone and the sort alone, to see where the time goes.
void BM_GridFillAll100k(benchmark::State& state) {
    VadodedizGridRows grid(FullStore());
    for (auto _ : state) {
        grid.ResetGrid();
        grid.InitConsistencyArray();
        grid.FillAllRecords();
        benchmark::DoNotOptimize(grid.GetVadodedizSGRowCount());
    }
}
BENCHMARK(BM_GridFillAll100k)->Unit(benchmark::kMillisecond);

void BM_GridSortByEntryId100k(benchmark::State& state) {
    VadodedizGridRows grid(FullStore());
    for (auto _ : state) {
        state.PauseTiming();
        grid.ResetGrid();
        grid.InitConsistencyArray();
        grid.FillAllRecords();
        state.ResumeTiming();
        grid.SortByEntryId();
    }
}
BENCHMARK(BM_GridSortByEntryId100k)->Unit(benchmark::kMillisecond);

// Rows 40001 to 41000 selected and deleted: rows and records removed, the
// rows below moved up, the consistency array kept in step.
void BM_GridDeleteRows1000Of100k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<VadodedizDataSource>(FullStore());
        auto grid = std::make_unique<VadodedizGridRows>(*store);
        grid->DisplayRecords(std::nullopt);
        state.ResumeTiming();

        grid->DeleteRows(40001, 41000);

        state.PauseTiming();
        benchmark::DoNotOptimize(store->RecordCount());
        grid.reset();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridDeleteRows1000Of100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident memory of a store with 100000 records and the grid showing them
// all. Run alone (--benchmark_filter=Memory) for a clean process peak.
void BM_GridResidentMemory100k(benchmark::State& state) {
    for (auto _ : state) {
        const std::size_t start = kestrel::bench::CurrentResidentBytes();
        VadodedizDataSource store;
        kestrel::bench::FillStore(store, kRecords);
        const std::size_t withStore = kestrel::bench::CurrentResidentBytes();
        VadodedizGridRows grid(store);
        grid.DisplayRecords(std::nullopt);
        const std::size_t withGrid = kestrel::bench::CurrentResidentBytes();
        state.counters["store_MB"] = static_cast<double>(withStore - start) / 1e6;
        state.counters["grid_MB"] = static_cast<double>(withGrid - withStore) / 1e6;
        state.counters["peak_MB"] = static_cast<double>(kestrel::bench::PeakResidentBytes()) / 1e6;
    }
}
BENCHMARK(BM_GridResidentMemory100k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
