// Undo and recovery on a full list of 100000 realistic partners: taking back
// the deletion of half of them (with and without showing the list anew), the
// recovery file's snapshot on the owning thread and its write on the
// writer's thread, and the memory 100 steps of the undo history hold.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/document/recovery_file.h"
#include "core/document/vadodediz_list.h"
#include "support/realistic_records.h"

namespace {

using namespace kestrel;
constexpr std::size_t kRecords = 100000;

std::unique_ptr<VadodedizList> FullList() {
    auto list = std::make_unique<VadodedizList>();
    bench::FillStore(list->Store(), kRecords);
    list->History().Clear();
    return list;
}

std::vector<std::int32_t> EveryOther(std::int32_t count) {
    std::vector<std::int32_t> indices;
    for (std::int32_t i = 0; i < count; i += 2) indices.push_back(i);
    return indices;
}

void UndoDeleteHalf(benchmark::State& state, bool show) {
    const std::unique_ptr<VadodedizList> list = FullList();
    const std::vector<std::int32_t> half = EveryOther(static_cast<std::int32_t>(kRecords));
    for (auto _ : state) {
        state.PauseTiming();
        {
            const UndoStepScope step(*list, {UndoStepKind::kDelete, 50000});
            list->Store().DeleteRecords(half);
        }
        state.ResumeTiming();
        list->Undo();
        if (show) DisplayPartners(list->Store(), list->Order(), std::nullopt);
        benchmark::DoNotOptimize(list->Store().RecordCount());
    }
    if (list->Store().RecordCount() != static_cast<std::int32_t>(kRecords))
        state.SkipWithError("the records did not come back");
}

// Undo of deleting 50000 of 100000 partners.
void BM_UndoDeleteHalfOf100k(benchmark::State& state) {
    UndoDeleteHalf(state, false);
}
BENCHMARK(BM_UndoDeleteHalfOf100k)->Unit(benchmark::kMillisecond);

// The same with the list filled and sorted again, as the window shows it.
void BM_UndoDeleteHalfOf100kAndShow(benchmark::State& state) {
    UndoDeleteHalf(state, true);
}
BENCHMARK(BM_UndoDeleteHalfOf100kAndShow)->Unit(benchmark::kMillisecond);

// The copy the owning thread takes for the recovery file.
void BM_RecoverySnapshot100k(benchmark::State& state) {
    const std::unique_ptr<VadodedizList> list = FullList();
    for (auto _ : state) {
        RecoverySnapshot snapshot(*list, 0);
        benchmark::DoNotOptimize(&snapshot);
    }
}
BENCHMARK(BM_RecoverySnapshot100k)->Unit(benchmark::kMillisecond);

// The same taken anew into the memory of the last copy, as the window does
// after its first write.
void BM_RecoverySnapshotRetaken100k(benchmark::State& state) {
    const std::unique_ptr<VadodedizList> list = FullList();
    RecoverySnapshot snapshot(*list, 0);
    for (auto _ : state) {
        snapshot.Retake(*list, 1);
        benchmark::DoNotOptimize(&snapshot);
    }
}
BENCHMARK(BM_RecoverySnapshotRetaken100k)->Unit(benchmark::kMillisecond);

// Encoding and writing the recovery file, the writer thread's part.
void BM_RecoveryWrite100k(benchmark::State& state) {
    const std::unique_ptr<VadodedizList> list = FullList();
    const RecoverySnapshot snapshot(*list, 0);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("kestrel_undo_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (!WriteRecoveryFile(RecoveryFilePath(dir), snapshot)) state.SkipWithError("write");
        bytes = std::filesystem::file_size(RecoveryFilePath(dir));
    }
    state.counters["file_MB"] = static_cast<double>(bytes) / (1 << 20);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecoveryWrite100k)->Unit(benchmark::kMillisecond);

double HeapMegabytes() {
    return static_cast<double>(mallinfo2().uordblks) / (1 << 20);
}

// 100 steps of a working session: deleting 500 partners, a check run that
// changes the state and date of 10000, editing one partner, importing 1000.
// Counters: the history's own count and the heap's growth over the list.
void BM_HistoryMemory100Steps(benchmark::State& state) {
    for (auto _ : state) {
        const std::unique_ptr<VadodedizList> list = FullList();
        VadodedizDataSource& store = list->Store();
        const double before = HeapMegabytes();
        for (int i = 0; i < 100; ++i) {
            const UndoStepScope step(*list, {UndoStepKind::kChange, i});
            switch (i % 4) {
                case 0: {
                    std::vector<std::int32_t> indices;
                    for (std::int32_t k = 0; k < 500; ++k) indices.push_back(k * 97 + i);
                    store.DeleteRecords(indices);
                    break;
                }
                case 1:
                    for (std::int32_t k = 0; k < 10000; ++k) {
                        store.ReadRecord(k * 9);
                        store.DataSet.LinkState = (store.DataSet.LinkState + 1) % 5;
                        store.DataSet.CompleteDate = "2026/12/" + std::to_string(10 + i % 20);
                        store.WriteRecord(k * 9);
                    }
                    break;
                case 2:
                    store.ReadRecord(i * 13);
                    store.DataSet.Note = "edited " + std::to_string(i);
                    store.WriteRecord(i * 13);
                    break;
                default:
                    for (std::uint32_t k = 0; k < 1000; ++k) {
                        store.DataSet = bench::RealisticRecord(200000 + i * 1000 + k);
                        store.AddRecord();
                        store.WriteRecord(store.CurrentIndex());
                    }
                    break;
            }
        }
        state.counters["heap_growth_MB"] = HeapMegabytes() - before;
        state.counters["history_MB"] = static_cast<double>(list->History().Bytes()) / (1 << 20);
        state.counters["steps_kept"] = static_cast<double>(list->History().StepCount());
    }
}
BENCHMARK(BM_HistoryMemory100Steps)->Unit(benchmark::kMillisecond)->Iterations(1);

// The heaviest session: 100 check runs that each change every partner. The
// oldest steps go once the history holds its limit.
void BM_HistoryMemory100FullCheckRuns(benchmark::State& state) {
    for (auto _ : state) {
        const std::unique_ptr<VadodedizList> list = FullList();
        VadodedizDataSource& store = list->Store();
        const double before = HeapMegabytes();
        for (int i = 0; i < 100; ++i) {
            const UndoStepScope step(*list, {UndoStepKind::kLinkCheck, 0});
            for (std::int32_t k = 0; k < store.RecordCount(); ++k) {
                store.ReadRecord(k);
                store.DataSet.LinkState = (store.DataSet.LinkState + 1) % 5;
                store.DataSet.CompleteDate = "2026/12/" + std::to_string(10 + i % 20);
                store.WriteRecord(k);
            }
        }
        state.counters["heap_growth_MB"] = HeapMegabytes() - before;
        state.counters["history_MB"] = static_cast<double>(list->History().Bytes()) / (1 << 20);
        state.counters["steps_kept"] = static_cast<double>(list->History().StepCount());
    }
}
BENCHMARK(BM_HistoryMemory100FullCheckRuns)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
