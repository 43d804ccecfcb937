// Speed of the HTML code of a link page over 100000 realistic partners shown
// in the main list: each fixed style, the file text made from the code, and
// the preview page.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/export/export_code.h"
#include "core/list/display_order.h"
#include "core/list/vadodediz_data_source.h"
#include "core/settings/insert_box_list.h"
#include "support/realistic_records.h"

namespace {

using namespace kestrel;
constexpr std::size_t kRecords = 100000;

struct ShownList {
    VadodedizDataSource store;
    DisplayOrder order;
    InsertBoxList boxes;
};

ShownList& FullList() {
    static ShownList* list = [] {
        auto* l = new ShownList;
        bench::FillStore(l->store, kRecords);
        DisplayPartners(l->store, l->order, std::nullopt);
        return l;
    }();
    return *list;
}

// range(0): the fixed style's index.
void BM_GenerateExportCode100k(benchmark::State& state) {
    ShownList& list = FullList();
    std::vector<CustomStyle> custom;
    const ExportStyleList styles(custom);
    const ExportStyle& style = styles.At(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string code =
            GenerateExportCode(list.store, list.order, list.boxes, ExportRange::kWhole, style);
        bytes = code.size();
        benchmark::DoNotOptimize(code.data());
    }
    state.counters["code_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_GenerateExportCode100k)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ExportFileText100k(benchmark::State& state) {
    ShownList& list = FullList();
    std::vector<CustomStyle> custom;
    const ExportStyleList styles(custom);
    const std::string code =
        GenerateExportCode(list.store, list.order, list.boxes, ExportRange::kWhole, styles.At(3));
    for (auto _ : state) {
        const std::string file = ExportFileText(code);
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_ExportFileText100k)->Unit(benchmark::kMillisecond);

}  // namespace
