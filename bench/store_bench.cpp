// Speed of the partner list store with a full list of 100000 realistic
// records: appending and writing every record, the condition search on the
// site name and the URL directory search over the whole list.
#include <benchmark/benchmark.h>

#include "core/list/vadodediz_data_source.h"
#include "support/realistic_records.h"

namespace {

using kestrel::VadodedizDataSet;
using kestrel::VadodedizDataSource;
constexpr std::size_t kRecords = 100000;

const std::vector<VadodedizDataSet>& Records() {
    static const std::vector<VadodedizDataSet> records = kestrel::bench::RealisticRecords(kRecords);
    return records;
}

VadodedizDataSource& FullStore() {
    static VadodedizDataSource* store = [] {
        auto* s = new VadodedizDataSource;
        kestrel::bench::FillStore(*s, kRecords);
        return s;
    }();
    return *store;
}

// AddRecord, fill the buffer, WriteRecord: how a document is read into the store.
void BM_StoreAppendAndWrite100k(benchmark::State& state) {
    const auto& records = Records();
    for (auto _ : state) {
        VadodedizDataSource store;
        for (const VadodedizDataSet& record : records) {
            store.AddRecord();
            store.DataSet = record;
            store.WriteRecord(store.CurrentIndex());
        }
        benchmark::DoNotOptimize(store.RecordCount());
        state.PauseTiming();  // freeing the store is not part of the work
        { VadodedizDataSource discard = std::move(store); }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRecords));
}
BENCHMARK(BM_StoreAppendAndWrite100k)->Unit(benchmark::kMillisecond);

// Every record whose site name contains a word (about one record in fifty).
void BM_StoreSiteNameSearch100k(benchmark::State& state) {
    VadodedizDataSource& store = FullStore();
    std::int64_t hits = 0;
    for (auto _ : state) {
        store.InitializeSearchCondition();
        store.SearchCondition.SiteName = kestrel::bench::RareSiteNameWord();
        hits = 0;
        for (int r = store.FindByConditionFirst(); r == kestrel::kFound;
             r = store.FindByConditionNext())
            ++hits;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_StoreSiteNameSearch100k)->Unit(benchmark::kMillisecond);

// Every record whose top page lies in the directory of a given URL, as the
// already-registered check and the imports search.
void BM_StoreSiteUrlDirectorySearch100k(benchmark::State& state) {
    VadodedizDataSource& store = FullStore();
    const std::string wanted(store.TextAt(kestrel::kSlotSiteUrl, 4321));
    std::int64_t hits = 0;
    for (auto _ : state) {
        store.InitializeSearchCondition();
        store.SearchCondition.SiteUrl = wanted;
        hits = 0;
        for (int r = store.FindBySiteUrlFirst(); r == kestrel::kFound;
             r = store.FindBySiteUrlNext())
            ++hits;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_StoreSiteUrlDirectorySearch100k)->Unit(benchmark::kMillisecond);

// A condition on the top-page URL, decoded per record.
void BM_StoreSiteUrlConditionSearch100k(benchmark::State& state) {
    VadodedizDataSource& store = FullStore();
    for (auto _ : state) {
        store.InitializeSearchCondition();
        store.SearchCondition.SiteUrl = "/~sakura";
        std::int64_t hits = 0;
        for (int r = store.FindByConditionFirst(); r == kestrel::kFound;
             r = store.FindByConditionNext())
            ++hits;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_StoreSiteUrlConditionSearch100k)->Unit(benchmark::kMillisecond);

// Resident memory of the store holding 100000 records (no other copy kept).
void BM_StoreResidentMemory100k(benchmark::State& state) {
    for (auto _ : state) {
        const std::size_t before = kestrel::bench::CurrentResidentBytes();
        VadodedizDataSource store;
        kestrel::bench::FillStore(store, kRecords);
        const std::size_t after = kestrel::bench::CurrentResidentBytes();
        state.counters["store_MB"] = static_cast<double>(after - before) / 1e6;
        state.counters["peak_MB"] = static_cast<double>(kestrel::bench::PeakResidentBytes()) / 1e6;
    }
}
BENCHMARK(BM_StoreResidentMemory100k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
