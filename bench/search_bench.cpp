// Speed of the search commands with 100000 realistic records: the condition
// search (store scan, grid refill and entry-ID sort), the entry-ID sort of a
// full grid, the duplicate check (one pass, beside the record-by-record URL
// search on 10000 records), and the csv list of every record from the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/document/vadodediz_document.h"
#include "core/list/display_order.h"
#include "core/search/condition_search.h"
#include "core/search/duplicate_check.h"
#include "core/search/row_table.h"
#include "core/text/codec.h"
#include "support/realistic_records.h"

namespace {

using namespace kestrel;

// A store of count records in which every 50th record's top page lies in the
// directory of the record seven places before it.
std::unique_ptr<VadodedizDataSource> StoreWithDuplicates(std::size_t count) {
    auto store = std::make_unique<VadodedizDataSource>();
    bench::FillStore(*store, count);
    for (std::int32_t i = 7; i < store->RecordCount(); i += 50) {
        const std::string other(store->TextAt(kSlotSiteUrl, i - 7));
        store->ReadRecord(i);
        store->DataSet.SiteUrl = other.substr(0, other.rfind('/') + 1) + "page.html";
        store->WriteRecord(i);
    }
    return store;
}

VadodedizDataSource& FullStore() {
    static VadodedizDataSource* store = StoreWithDuplicates(100000).release();
    return *store;
}

// Every 非掲載 partner in insert box 1 that applied before June 2008.
VadodedizSearchCondition NotListedInBoxBeforeJune() {
    VadodedizSearchCondition c;
    c.UseLinkState = true;
    c.LinkState = kLinkStateNotListed;
    c.UseInsertBox = true;
    c.InsertBox = 1;
    c.HailDateLow = "0000/00/00";
    c.HailDateHigh = "2008/05/31";
    return c;
}

// The store's scan alone: every match found, no grid.
void BM_ConditionScan100k(benchmark::State& state) {
    VadodedizDataSource& store = FullStore();
    std::int64_t found = 0;
    for (auto _ : state) {
        store.InitializeSearchCondition();
        store.SearchCondition = NotListedInBoxBeforeJune();
        found = 0;
        for (int r = store.FindByConditionFirst(); r == kFound; r = store.FindByConditionNext())
            ++found;
    }
    state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_ConditionScan100k)->Unit(benchmark::kMillisecond);

// The search command's work: list emptied, matches shown, sorted.
void BM_ConditionSearch100k(benchmark::State& state) {
    VadodedizDataSource& store = FullStore();
    DisplayOrder order;
    int shown = 0;
    for (auto _ : state) {
        ClearGridView(order);
        shown = FillConditionMatches(store, order, NotListedInBoxBeforeJune());
    }
    state.counters["rows"] = shown;
}
BENCHMARK(BM_ConditionSearch100k)->Unit(benchmark::kMillisecond);

// A site-name word that one record in fifty holds.
void BM_ConditionSearchSiteName100k(benchmark::State& state) {
    VadodedizDataSource& store = FullStore();
    DisplayOrder order;
    VadodedizSearchCondition c;
    c.SiteName = bench::RareSiteNameWord();
    int shown = 0;
    for (auto _ : state) {
        ClearGridView(order);
        shown = FillConditionMatches(store, order, c);
    }
    state.counters["rows"] = shown;
}
BENCHMARK(BM_ConditionSearchSiteName100k)->Unit(benchmark::kMillisecond);

// The sort command on a list showing every record in store order.
void BM_SortShownRows100k(benchmark::State& state) {
    const VadodedizDataSource& store = FullStore();
    DisplayOrder order;
    for (auto _ : state) {
        state.PauseTiming();
        ClearGridView(order);
        ShowAllPartners(store, order);
        state.ResumeTiming();
        SortShownRows(store, order);
    }
}
BENCHMARK(BM_SortShownRows100k)->Unit(benchmark::kMillisecond);

// The duplicate check's work: groups found and shown.
void BM_DuplicateCheck100k(benchmark::State& state) {
    VadodedizDataSource& store = FullStore();
    DisplayOrder order;
    for (auto _ : state) {
        ClearGridView(order);
        ShowDuplicateGroups(store, order, FindDuplicateGroups(store));
    }
    state.counters["rows"] = order.Count();
}
BENCHMARK(BM_DuplicateCheck100k)->Unit(benchmark::kMillisecond);

VadodedizDataSource& SmallStore() {
    static VadodedizDataSource* store = StoreWithDuplicates(10000).release();
    return *store;
}

void BM_DuplicateGroupsOnePass10k(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FindDuplicateGroups(SmallStore()));
}
BENCHMARK(BM_DuplicateGroupsOnePass10k)->Unit(benchmark::kMillisecond);

// The record-by-record URL search: one scan of the store per unplaced record.
void BM_DuplicateGroupsBySearch10k(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FindDuplicateGroupsBySearch(SmallStore()));
}
BENCHMARK(BM_DuplicateGroupsBySearch10k)->Unit(benchmark::kMillisecond)->Iterations(1);

// The csv table alone, of a list showing every record.
void BM_ListCsvFormat100k(benchmark::State& state) {
    DisplayOrder order;
    DisplayPartners(FullStore(), order, std::nullopt);
    const InsertBoxList boxes;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatShownRows(FullStore(), order, boxes, TableFormat::kCsv));
}
BENCHMARK(BM_ListCsvFormat100k)->Unit(benchmark::kMillisecond);

// kestrel-cli list --format csv without criteria: read the document, show
// every record sorted by entry ID, write the table.
void BM_ListCsvFromFile100k(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "kestrel_search_bench.vaz";
    {
        DocumentSettings settings;
        InsertBoxList boxes;
        UserSite site;
        WriteVadodedizDocument(path, {FullStore(), settings, boxes, site}, nullptr);
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto store = std::make_unique<VadodedizDataSource>();
        DocumentSettings settings;
        InsertBoxList boxes;
        UserSite site;
        ReadVadodedizDocument(path, {*store, settings, boxes, site}, nullptr);
        DisplayOrder order;
        DisplayPartners(*store, order, std::nullopt);
        const std::string csv = FormatShownRows(*store, order, boxes, TableFormat::kCsv);
        std::FILE* out = std::fopen("/dev/null", "wb");
        std::fwrite(csv.data(), 1, csv.size(), out);
        std::fclose(out);
        bytes = csv.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ListCsvFromFile100k)->Unit(benchmark::kMillisecond);

}  // namespace
