// The list document with 100000 realistic partner records: writing it to a
// file (temporary file, fsync, rename) and reading it back; the target for
// both is 400 ms in a Release build. BM_DocumentWriteNoSync writes the same
// bytes without flushing them to disk, to show the fsync's share.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/document/vadodediz_document.h"
#include "support/realistic_records.h"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;

// The store is filled to its record limit, and the read check expects exactly this count.
constexpr std::int32_t kRecords = VadodedizDataSource::kMaxRecords;

// A document holding kRecords realistic partner records.
struct Holders {
    VadodedizDataSource store;
    DocumentSettings settings;
    InsertBoxList boxes;
    UserSite site;
    // The parts for each write or read call are made from the four members.
    VadodedizDocumentParts Parts() { return {store, settings, boxes, site}; }

    void Fill() {
        // Two insert box rows: the none-name row and one named "a".
        boxes.SetRows({{InsertBoxList::kNoneName, ""}, {"a", "http://example.jp/a.html"}});
        boxes.SetIdEntry(1, 1);
        kestrel::bench::FillStore(store, kRecords);
    }
};

// One folder per process id, created if it is absent; each benchmark removes it at its end.
fs::path BenchFolder() {
    const fs::path dir =
        fs::temp_directory_path() / ("kestrel_document_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

void BM_DocumentWrite(benchmark::State& state) {
    Holders h;
    h.Fill();
    const fs::path dir = BenchFolder();
    for (auto _ : state) {
        // The same path is written in every iteration; the first failure marks the run and stops
        // the loop.
        if (WriteVadodedizDocument(dir / "bench.vaz", h.Parts(), nullptr) != DocumentResult::kOk) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(dir / "bench.vaz"));
    fs::remove_all(dir);
}
BENCHMARK(BM_DocumentWrite)->Unit(benchmark::kMillisecond);

void BM_DocumentWriteNoSync(benchmark::State& state) {
    Holders h;
    h.Fill();
    const fs::path dir = BenchFolder();
    for (auto _ : state) {
        // "wb" truncates the file in each iteration; no temporary file, sync or rename happens
        // here.
        std::FILE* file = std::fopen((dir / "plain.vaz").c_str(), "wb");
        // ok stays false when fopen fails, and the sink returns false on a short fwrite.
        const bool ok = file && EncodeVadodedizDocument(h.Parts(), [file](std::string_view chunk) {
            return std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
        });
        // The file is closed before ok is checked, so a failing iteration does not leave it open.
        if (file) std::fclose(file);
        if (!ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_DocumentWriteNoSync)->Unit(benchmark::kMillisecond);

void BM_DocumentRead(benchmark::State& state) {
    const fs::path dir = BenchFolder();
    {
        Holders h;
        h.Fill();
        WriteVadodedizDocument(dir / "bench.vaz", h.Parts(), nullptr);
    }
    Holders back;
    for (auto _ : state) {
        // back is reused for every read; the count check catches a read that leaves other than
        // kRecords records.
        if (ReadVadodedizDocument(dir / "bench.vaz", back.Parts(), nullptr) !=
                DocumentResult::kOk ||
            back.store.RecordCount() != kRecords) {
            state.SkipWithError("read failed");
            break;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_DocumentRead)->Unit(benchmark::kMillisecond);

// The same two without the file: the layout work alone.
void BM_DocumentEncode(benchmark::State& state) {
    Holders h;
    h.Fill();
    for (auto _ : state) benchmark::DoNotOptimize(EncodeVadodedizDocument(h.Parts()));
}
BENCHMARK(BM_DocumentEncode)->Unit(benchmark::kMillisecond);

void BM_DocumentDecode(benchmark::State& state) {
    Holders h;
    h.Fill();
    // The bytes are encoded once outside the loop; each iteration decodes them into back and does
    // not check a result.
    const std::string bytes = EncodeVadodedizDocument(h.Parts());
    Holders back;
    for (auto _ : state) DecodeVadodedizDocument(bytes, back.Parts());
}
BENCHMARK(BM_DocumentDecode)->Unit(benchmark::kMillisecond);

}  // namespace
