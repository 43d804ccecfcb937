// Speed of what the list shows with 100000 realistic records: the display
// command for "全て" (fill and entry-ID sort), deleting 1000 selected rows
// with their records, and the memory of the store and the filled display
// order together. (The window's grid follows the order and adds only the
// rows being edited.)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/list/display_order.h"
#include "core/list/vadodediz_data_source.h"
#include "support/realistic_records.h"

namespace {

using kestrel::DisplayOrder;
using kestrel::VadodedizDataSource;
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
    VadodedizDataSource& store = FullStore();
    DisplayOrder order;
    for (auto _ : state) {
        kestrel::DisplayPartners(store, order, std::nullopt);
        benchmark::DoNotOptimize(order.Count());
    }
}
BENCHMARK(BM_GridDisplayAll100k)->Unit(benchmark::kMillisecond);

// The fill alone and the sort alone, to see where the time goes.
void BM_GridFillAll100k(benchmark::State& state) {
    const VadodedizDataSource& store = FullStore();
    DisplayOrder order;
    for (auto _ : state) {
        order.Reset();
        kestrel::ShowAllPartners(store, order);
        benchmark::DoNotOptimize(order.Count());
    }
}
BENCHMARK(BM_GridFillAll100k)->Unit(benchmark::kMillisecond);

void BM_GridSortByEntryId100k(benchmark::State& state) {
    const VadodedizDataSource& store = FullStore();
    DisplayOrder order;
    for (auto _ : state) {
        state.PauseTiming();
        order.Reset();
        kestrel::ShowAllPartners(store, order);
        state.ResumeTiming();
        kestrel::SortByEntryId(store, order);
    }
}
BENCHMARK(BM_GridSortByEntryId100k)->Unit(benchmark::kMillisecond);

// Rows 40001 to 41000 selected and deleted: records removed in one pass,
// their positions removed from the order, the ids below found again.
void BM_GridDeleteRows1000Of100k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<VadodedizDataSource>(FullStore());
        auto order = std::make_unique<DisplayOrder>();
        kestrel::DisplayPartners(*store, *order, std::nullopt);
        state.ResumeTiming();

        std::vector<std::int32_t> indices;
        indices.reserve(1000);
        for (int row = 40001; row <= 41000; ++row)
            indices.push_back(order->IndexOfRow(*store, row));
        store->DeleteRecords(std::move(indices));
        order->Erase(40000, 40999);
        benchmark::DoNotOptimize(order->IndexAt(*store, order->Count() - 1));

        state.PauseTiming();
        benchmark::DoNotOptimize(store->RecordCount());
        order.reset();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridDeleteRows1000Of100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident memory of a store with 100000 records and the display order
// showing them all. Run alone (--benchmark_filter=Memory) for a clean process peak.
void BM_GridResidentMemory100k(benchmark::State& state) {
    for (auto _ : state) {
        const std::size_t start = kestrel::bench::CurrentResidentBytes();
        VadodedizDataSource store;
        kestrel::bench::FillStore(store, kRecords);
        const std::size_t withStore = kestrel::bench::CurrentResidentBytes();
        DisplayOrder order;
        kestrel::DisplayPartners(store, order, std::nullopt);
        const std::size_t withGrid = kestrel::bench::CurrentResidentBytes();
        state.counters["store_MB"] = static_cast<double>(withStore - start) / 1e6;
        state.counters["grid_MB"] = static_cast<double>(withGrid - withStore) / 1e6;
        state.counters["peak_MB"] = static_cast<double>(kestrel::bench::PeakResidentBytes()) / 1e6;
    }
}
BENCHMARK(BM_GridResidentMemory100k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
