// Speed of the code window ("コード作成") with the code of 100000 realistic
// partners in the fixed style "標準テキスト＆バナー・リンク集", offscreen:
// putting the code into the code field, piece by piece with window events
// between the pieces (longest_pause_ms: the longest time the window could
// not answer), and taking the code for an output, as made or after an edit
// by hand.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "core/export/export_code.h"
#include "core/list/display_order.h"
#include "core/list/vadodediz_data_source.h"
#include "core/settings/insert_box_list.h"
#include "gui/export/export_create_html_form.h"
#include "gui/export/export_preview_file.h"
#include "gui/util/clipboard.h"
#include "gui/util/prompts.h"
#include "support/realistic_records.h"

namespace {

using namespace kestrel;
constexpr std::size_t kRecords = 100000;

class SilentPrompts final : public Prompts {
public:
    Answer Message(QWidget*, MessageLook, const QString&, MessageButtons) override {
        return Answer::Ok;
    }
    QString OpenFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    QString SaveFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    QString FolderName(QWidget*, const QString&, const QString&) override { return {}; }
};

class MemoryClipboard final : public Clipboard {
public:
    QString Text() const override { return m_text; }
    void SetText(const QString& text) override { m_text = text; }

private:
    QString m_text;
};

const std::string& Code() {
    static const std::string code = [] {
        VadodedizDataSource store;
        bench::FillStore(store, kRecords);
        DisplayOrder order;
        DisplayPartners(store, order, std::nullopt);
        std::vector<CustomStyle> custom;
        const ExportStyleList styles(custom);
        return GenerateExportCode(store, order, InsertBoxList(), ExportRange::kWhole, styles.At(3));
    }();
    return code;
}

struct CodeWindow {
    QTemporaryDir dir;
    SilentPrompts prompts;
    MemoryClipboard clipboard;
    ExportPreviewFile preview{dir.path()};
    // No browser view: offscreen cannot host one, and the fill does not use it.
    ExportCreateHtmlForm form{prompts, clipboard, preview, {}, {}, nullptr};
};

void BM_CodeWindowFill100k(benchmark::State& state) {
    const std::string& code = Code();
    CodeWindow w;
    w.form.show();
    QElapsedTimer sinceTick;
    qint64 longestPause = 0;
    // A timer that fires whenever events run: the gaps between its ticks are
    // the times the window was busy.
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longestPause = std::max(longestPause, sinceTick.restart()); });
    for (auto _ : state) {
        w.form.SetCode(code);
        sinceTick.start();
        tick.start();
        while (w.form.IsFilling() || !w.form.DisplayButton()->isEnabled())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        tick.stop();
        w.form.Memo1()->repaint();
    }
    state.counters["code_MB"] = static_cast<double>(code.size()) / 1e6;
    state.counters["longest_pause_ms"] = static_cast<double>(longestPause);
}
BENCHMARK(BM_CodeWindowFill100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CodeWindowRead100k(benchmark::State& state) {
    CodeWindow w;
    w.form.show();
    w.form.SetCode(Code());
    while (w.form.IsFilling() || !w.form.DisplayButton()->isEnabled())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // range(0) 1: the user changed the code by hand, so the field is read
    // back; 0: the code as made is used as it is.
    if (state.range(0) == 1) w.form.Memo1()->insertPlainText(QStringLiteral("<!-- -->"));
    for (auto _ : state) {
        const std::string text = w.form.CodeText();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_CodeWindowRead100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
