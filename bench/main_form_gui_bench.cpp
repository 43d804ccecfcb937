// Speed of the main window's document and editing commands with a document
// of 100000 realistic records, offscreen: the open command followed by the
// display of "全て" (read, model reset, loading window with its 200 ms start,
// sort by entry ID, first paint), the open command alone, and deleting 1000
// selected rows through the delete command (question answered Yes).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "core/document/vadodediz_document.h"
#include "core/list/vadodediz_data_source.h"
#include "gui/app/app_context.h"
#include "gui/app/session_credential_store.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/main_form.h"
#include "gui/util/prompts.h"
#include "support/realistic_records.h"

namespace {

using namespace kestrel;
constexpr std::size_t kRecords = 100000;

// Answers every question Yes and every open dialog with one file.
class BenchPrompts final : public Prompts {
public:
    QString file;
    Answer Message(QWidget*, MessageLook, const QString&, MessageButtons) override {
        return Answer::Yes;
    }
    QString OpenFileName(QWidget*, const FileDialogRequest&) override { return file; }
    QString SaveFileName(QWidget*, const FileDialogRequest&) override { return file; }
    QString FolderName(QWidget*, const QString&, const QString&) override { return {}; }
};

struct Bench {
    QTemporaryDir dir;
    BenchPrompts prompts;
    SessionCredentialStore credentials{nullptr};
    AppContext context;
    std::unique_ptr<MainForm> form;

    Bench() {
        // A list written by another process keeps the writing out of this
        // process's peak memory (bench_program_run does so).
        if (const char* list = std::getenv("KESTREL_BENCH_LIST")) {
            prompts.file = QString::fromLocal8Bit(list);
        } else {
            prompts.file = dir.filePath(QStringLiteral("bench.vaz"));
            VadodedizDataSource store;
            kestrel::bench::FillStore(store, kRecords);
            DocumentSettings settings;
            InsertBoxList boxes;
            UserSite site;
            WriteVadodedizDocument(prompts.file.toStdString(), {store, settings, boxes, site},
                                   nullptr);
        }
        context.prompts = &prompts;
        context.credentials = &credentials;
        context.dataDir = dir.path();
        context.programDir = dir.path();
        context.workArea = [] { return QRect(0, 0, 1280, 1024); };
        form = std::make_unique<MainForm>(context);
        form->FormCreate();
        form->show();
        QCoreApplication::processEvents();
    }
    void Open() {
        form->Document().SetModified(false);  // no save question: the file stays as written
        form->MenuFileOpenClick();
    }
    void DisplayAll() {
        form->DisplayFilter()->setCurrentIndex(0);
        form->VadodedizDispButtonClick();
    }
    void Paint() {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form->grab());
    }
};

Bench& Shared() {
    static Bench* bench = new Bench;
    return *bench;
}

void BM_MainFormOpenAndDisplayAll100k(benchmark::State& state) {
    Bench& b = Shared();
    for (auto _ : state) {
        b.Open();
        b.DisplayAll();
        b.Paint();
    }
    state.counters["rows"] = b.form->Rows().ShownRecordCount();
}
BENCHMARK(BM_MainFormOpenAndDisplayAll100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MainFormOpen100k(benchmark::State& state) {
    Bench& b = Shared();
    for (auto _ : state) {
        b.Open();
        b.Paint();
    }
    state.counters["records"] = b.form->Document().Store().RecordCount();
}
BENCHMARK(BM_MainFormOpen100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// 全て表示 on the open list of 100000 partners, until the grid is painted.
void BM_MainFormDisplayAll100k(benchmark::State& state) {
    Bench& b = Shared();
    b.Open();
    b.Paint();
    for (auto _ : state) {
        b.DisplayAll();
        b.Paint();
    }
    state.counters["rows"] = b.form->Rows().ShownRecordCount();
}
BENCHMARK(BM_MainFormDisplayAll100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// Rows 50000 to 50999 selected and deleted through the delete command.
void BM_MainFormDelete1000Selected(benchmark::State& state) {
    Bench& b = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        b.Open();
        b.DisplayAll();
        VadodedizStringGrid& grid = *b.form->StringGrid();
        grid.SetCursorRow(50000);
        grid.AdjustVadodedizSGTopRow();
        grid.ResetVadodedizSGSelect();
        VadodedizGridRows& rows = b.form->Rows();
        rows.Selection.SetSelect(50999, rows.GetVadodedizSGRowCount());
        rows.Selection.CurrentRow = 50000;
        b.Paint();
        state.ResumeTiming();

        b.form->VadodedizDelete();
        b.Paint();
    }
    state.counters["rows"] = b.form->Rows().ShownRecordCount();
}
BENCHMARK(BM_MainFormDelete1000Selected)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
