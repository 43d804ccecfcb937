// The list document with 100000 realistic partner records: writing it to a
// file (with the backup of the previous one) and reading it back; the target
// for both is 400 ms in a Release build.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/list/vadodediz_document.h"
#include "core/text/codec.h"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;

constexpr std::int32_t kRecords = VadodedizDataSource::kMaxRecords;

std::vector<std::string> Sjis(std::initializer_list<const char*> utf8) {
    std::vector<std::string> out;
    for (const char* text : utf8) out.push_back(Utf8ToSjis(text));
    return out;
}

// Partner records of the sizes a real list has: Japanese names and
// descriptions, URLs of 30-60 bytes, dates, a few notes.
struct Holders {
    VadodedizDataSource store;
    DocumentSettings settings;
    InsertBoxList boxes;
    UserSite site;
    VadodedizDocumentParts Parts() { return {store, settings, boxes, site}; }

    void Fill() {
        const auto words = Sjis({"猫", "写真館", "日記", "の森", "散歩道", "ギャラリー", "旅行記",
                                 "ぶらり", "花と緑", "空の色", "こもれび", "星見台", "港町"});
        const auto people = Sjis({"佐藤 美咲", "鈴木 健一", "高橋 直樹", "田中 由美", "伊藤 翔",
                                  "渡辺 さくら", "山本 大輔", "中村 拓也"});
        const auto summaries =
            Sjis({"近所の猫たちの写真を毎日更新しています。",
                  "関東近郊の山を中心に、登山の記録と写真を載せています。",
                  "京都の寺社と季節の花を撮り歩いています。", "毎朝の空を一枚ずつ。"});
        std::mt19937 random(20080101);
        const auto pick = [&](const std::vector<std::string>& from) -> const std::string& {
            return from[random() % from.size()];
        };
        boxes.SetRows({{InsertBoxList::kNoneName, ""}, {"a", "http://example.jp/a.html"}});
        boxes.SetIdEntry(1, 1);
        VadodedizDataSet& r = store.DataSet;
        for (std::int32_t i = 0; i < kRecords; ++i) {
            store.InitializeDataSet();
            const std::string host = "site" + std::to_string(i) + ".example.jp";
            r.EntryId = "08KS" + std::to_string(100000 + i).substr(1);
            r.EntryDate = "2008/0" + std::to_string(1 + i % 9) + "/1" + std::to_string(i % 10);
            r.SiteName = pick(words) + pick(words) + pick(words);
            r.CatchCopy = i % 3 ? pick(words) + pick(words) : "";
            r.MasterName = pick(people);
            r.SiteUrl = "http://" + host + "/";
            r.LinkUrl = "http://" + host + "/link/index.html";
            r.MailAddress = "webmaster@" + host;
            r.ContactForm = i % 2 ? "http://" + host + "/bbs/" : "http://";
            r.BannerUrl = "http://" + host + "/img/banner88x31.gif";
            r.Summary = pick(summaries);
            r.Note = i % 5 ? "" : pick(summaries);
            r.CompleteDate = i % 2 ? r.EntryDate : "";
            r.HailDate = r.EntryDate;
            r.LinkKind = static_cast<std::int32_t>(random() % 9) - 1;
            r.LinkState = static_cast<std::int32_t>(random() % 6) - 1;
            r.TopSub = static_cast<std::int32_t>(random() % 4) - 1;
            r.CheckEnable = 1;
            r.ThankMail = i % 2;
            r.WhichHail = i % 3;
            r.InsertBox1 = 1;
            store.AddRecord();
            store.WriteRecord(store.CurrentIndex());
        }
    }
};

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
        if (WriteVadodedizDocument(dir / "bench.vaz", h.Parts(), nullptr) != DocumentResult::kOk) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(dir / "bench.vaz"));
    fs::remove_all(dir);
}
BENCHMARK(BM_DocumentWrite)->Unit(benchmark::kMillisecond);

void BM_DocumentRead(benchmark::State& state) {
    const fs::path dir = BenchFolder();
    {
        Holders h;
        h.Fill();
        WriteVadodedizDocument(dir / "bench.vaz", h.Parts(), nullptr);
    }
    Holders back;
    for (auto _ : state) {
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
    const std::string bytes = EncodeVadodedizDocument(h.Parts());
    Holders back;
    for (auto _ : state) DecodeVadodedizDocument(bytes, back.Parts());
}
BENCHMARK(BM_DocumentDecode)->Unit(benchmark::kMillisecond);

}  // namespace
