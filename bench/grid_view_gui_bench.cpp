// Speed of the grid's window side with 100000 realistic records, offscreen:
// the display command for "全て" (core fill and sort, model reset, first
// paint), the model reset and first paint alone (the view's share), the same
// reset on a table view left at Qt's defaults for comparison, deleting 1000
// selected rows, and moving and scrolling at row 50000.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>

#include <memory>
#include <optional>

#include "core/list/display_order.h"
#include "core/list/vadodediz_data_source.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "support/realistic_records.h"

namespace {

using namespace kestrel;
constexpr std::size_t kRecords = 100000;
// The grid's size in a main window of the default 790 x 590.
constexpr QSize kGridSize(770, 380);

const VadodedizDataSource& FullStore() {
    static VadodedizDataSource* store = [] {
        auto* s = new VadodedizDataSource;
        kestrel::bench::FillStore(*s, kRecords);
        return s;
    }();
    return *store;
}

// A shown grid over its own copy of the full store.
struct ShownGrid {
    VadodedizDataSource store = FullStore();
    DisplayOrder order;
    VadodedizGridRows rows{store, order};
    VadodedizGridModel model{rows};
    VadodedizStringGrid grid{model};

    ShownGrid() {
        grid.resize(kGridSize);
        grid.show();
        QCoreApplication::processEvents();
    }
    void DisplayAll() {
        model.Reset([this] { rows.DisplayRecords(std::nullopt); });
    }
};

// What the user waits for after a reset: pending layout, then a paint.
void Paint(QWidget& widget) {
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(widget.grab());
}

void BM_GridViewDisplayAll100k(benchmark::State& state) {
    ShownGrid g;
    for (auto _ : state) {
        g.DisplayAll();
        Paint(g.grid);
    }
}
BENCHMARK(BM_GridViewDisplayAll100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The rows stay; only the model reset and the paint are measured.
void BM_GridViewResetAndPaint100k(benchmark::State& state) {
    ShownGrid g;
    g.DisplayAll();
    Paint(g.grid);
    for (auto _ : state) {
        g.model.Reset([] {});
        Paint(g.grid);
    }
}
BENCHMARK(BM_GridViewResetAndPaint100k)->Unit(benchmark::kMillisecond);

// A QTableView at its defaults (visible vertical header with its own sizes,
// interactive sections) over the same model: the reference the grid avoids.
void BM_PlainTableViewResetAndPaint100k(benchmark::State& state) {
    VadodedizDataSource store = FullStore();
    DisplayOrder order;
    VadodedizGridRows rows(store, order);
    VadodedizGridModel model(rows);
    rows.DisplayRecords(std::nullopt);
    QTableView view;
    view.setModel(&model);
    view.resize(kGridSize);
    view.show();
    Paint(view);
    for (auto _ : state) {
        model.Reset([] {});
        Paint(view);
    }
}
BENCHMARK(BM_PlainTableViewResetAndPaint100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Rows 50000 to 50999 selected and deleted with their records, then painted.
void BM_GridViewDelete1000Selected(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<ShownGrid>();
        g->DisplayAll();
        g->grid.SetCursorRow(50000);
        g->grid.AdjustVadodedizSGTopRow();
        g->grid.ResetVadodedizSGSelect();
        g->rows.Selection.SetSelect(50999, g->rows.GetVadodedizSGRowCount());
        Paint(g->grid);
        state.ResumeTiming();

        const GridSelection& s = g->rows.Selection;
        const int start = s.StartRow, end = s.EndRow;
        g->model.Reset([&] { g->rows.DeleteRows(start, end); });
        Paint(g->grid);

        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridViewDelete1000Selected)->Unit(benchmark::kMillisecond)->Iterations(5);

// One key at row 50000 and the repaint it causes.
void KeyAtRow50000(benchmark::State& state, int key, int back) {
    ShownGrid g;
    g.DisplayAll();
    g.grid.SetCursorRow(50000);
    g.grid.AdjustVadodedizSGTopRow();
    Paint(g.grid);
    bool forward = true;
    for (auto _ : state) {
        g.grid.VadodedizStringGridKeyDown(forward ? key : back, Qt::NoModifier);
        g.grid.viewport()->repaint();
        g.grid.FixedColumnView()->viewport()->repaint();
        forward = !forward;
    }
}

void BM_GridViewPageDownAt50000(benchmark::State& state) {
    KeyAtRow50000(state, Qt::Key_PageDown, Qt::Key_PageUp);
}
BENCHMARK(BM_GridViewPageDownAt50000)->Unit(benchmark::kMicrosecond);

void BM_GridViewCursorDownAt50000(benchmark::State& state) {
    KeyAtRow50000(state, Qt::Key_Down, Qt::Key_Up);
}
BENCHMARK(BM_GridViewCursorDownAt50000)->Unit(benchmark::kMicrosecond);

void BM_GridViewShiftDownAt50000(benchmark::State& state) {
    ShownGrid g;
    g.DisplayAll();
    g.grid.SetCursorRow(50000);
    g.grid.AdjustVadodedizSGTopRow();
    g.grid.ResetVadodedizSGSelect();
    Paint(g.grid);
    for (auto _ : state) {
        g.grid.VadodedizStringGridKeyDown(Qt::Key_Down, Qt::ShiftModifier);
        g.grid.viewport()->repaint();
        g.grid.FixedColumnView()->viewport()->repaint();
    }
}
BENCHMARK(BM_GridViewShiftDownAt50000)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The scroll bar dragged one row at a time (thumb tracking).
void BM_GridViewScrollOneRow(benchmark::State& state) {
    ShownGrid g;
    g.DisplayAll();
    g.grid.SetTopRow(50000);
    Paint(g.grid);
    bool down = true;
    for (auto _ : state) {
        g.grid.SetTopRow(g.grid.TopRow() + (down ? 1 : -1));
        g.grid.viewport()->repaint();
        g.grid.FixedColumnView()->viewport()->repaint();
        down = !down;
    }
}
BENCHMARK(BM_GridViewScrollOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace
