// Deleting an insert box that half of a full list uses: 100000 realistic
// records, 50000 of them in the box (in one of their four fields), the list
// showing every record. The work of "削除" for one row: the store records
// rewritten, the ID table and the list of boxes updated (the list shows the
// records' own fields, so nothing else is cleared).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

#include "core/document/insert_box_operations.h"
#include "core/list/display_order.h"
#include "core/list/vadodediz_data_source.h"
#include "core/settings/insert_box_list.h"
#include "support/realistic_records.h"

namespace {

using namespace kestrel;

constexpr std::size_t kRecords = 100000;

// Ten boxes; every even record is in box "e" (in field 1 + i % 4 of record
// i), every record also in one of the other boxes.
void FillBoxes(InsertBoxList& boxes, VadodedizDataSource& store) {
    boxes.Reset();
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"})
        AddInsertBox(boxes, name, "http://example.jp/");
    const int e = boxes.IdOfRow(5);
    const int other = boxes.IdOfRow(2);
    for (std::int32_t i = 0; i < store.RecordCount(); ++i) {
        store.ReadRecord(i);
        store.DataSet.InsertBox1 = other;
        store.DataSet.InsertBox2 = store.DataSet.InsertBox3 = store.DataSet.InsertBox4 = 0;
        if (i % 2 == 0) {
            std::int32_t* fields[] = {&store.DataSet.InsertBox1, &store.DataSet.InsertBox2,
                                      &store.DataSet.InsertBox3, &store.DataSet.InsertBox4};
            *fields[i / 2 % 4] = e;
        }
        store.WriteRecord(i);
    }
}

void BM_DeleteInsertBoxUsedByHalfOf100k(benchmark::State& state) {
    VadodedizDataSource store;
    bench::FillStore(store, kRecords);
    DisplayOrder order;
    InsertBoxList boxes;
    std::int64_t pumps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillBoxes(boxes, store);
        DisplayPartners(store, order, std::nullopt);
        state.ResumeTiming();
        DeleteInsertBoxes(boxes, 5, 5, &store, {}, [&] { ++pumps; });
    }
    state.counters["pumps_per_run"] =
        benchmark::Counter(static_cast<double>(pumps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DeleteInsertBoxUsedByHalfOf100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// Adding the 999th box: the exchange sort over a full list.
void BM_AddInsertBoxToFullList(benchmark::State& state) {
    InsertBoxList boxes;
    for (int i = 0; i < 998; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%03d", i);
        AddInsertBox(boxes, name, "");
    }
    for (auto _ : state) {
        InsertBoxList copy = boxes;
        benchmark::DoNotOptimize(AddInsertBox(copy, "000a", ""));
    }
}
BENCHMARK(BM_AddInsertBoxToFullList)->Unit(benchmark::kMillisecond);

}  // namespace
