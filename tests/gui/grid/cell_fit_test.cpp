// With the real UI font installed, every fixed text of the number columns
// (state symbols, "on", page labels, link kinds, "〆", 自分/相手) and the
// entry IDs the counter issues fit their columns as the grid shows them:
// drawn 2 + dx pixels right of the cell's left edge and clipped 2 pixels
// before its right edge. The design widths stay what the display options
// give.
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include "core/list/entry_id.h"
#include "grid/grid_fixture.h"
#include "gui/grid/cell_style.h"
#include "gui/grid/grid_columns.h"
#include "gui/grid/vadodediz_cell_delegate.h"
#include "gui/util/fonts.h"

using namespace kestrel;
using namespace kestrel::test;

class CellFitTest final : public QObject {
    Q_OBJECT
private slots:
    void TheUiFontIsInstalled();
    void FixedTextsFitTheirScaledColumns();
    void EntryIdsFitTheirScaledColumn();
    void DesignWidthsStayAsTheOptionsGiveThem();
};

namespace {

// The room a text has when drawn dx pixels right of the usual text start.
int Room(const VadodedizStringGrid& grid, int column, int dx) {
    return grid.ColumnWidth(column) - 2 - 2 - dx;
}

}  // namespace

void CellFitTest::TheUiFontIsInstalled() {
    // The measurements below mean something only with the real font.
    QCOMPARE(QFontInfo(UiFont()).family(), QStringLiteral("IPAPGothic"));
}

void CellFitTest::FixedTextsFitTheirScaledColumns() {
    ShownGrid g;
    const QFont& font = g.grid.CellPainter().Font();
    QFont bold = font;
    bold.setBold(true);
    // The columns drawn in bold: the page labels and "〆".
    auto fontOf = [&](int column) {
        return column == kColTopSub || column == kColThankMail ? bold : font;
    };
    const struct {
        int column;
        int values;
    } labelled[] = {{kColCheckEnable, 2},
                    {kColTopSub, 3},
                    {kColLinkKind, 8},
                    {kColThankMail, 2},
                    {kColWhichHail, 3}};
    int checked = 0;
    for (const auto& c : labelled) {
        for (int v = 0; v < c.values; ++v) {
            const QString text = NumberCellLabel(c.column, v);
            if (text.isEmpty()) continue;
            const int width = QFontMetrics(fontOf(c.column)).horizontalAdvance(text);
            QVERIFY2(width <= Room(g.grid, c.column, 0),
                     qPrintable(QStringLiteral("%1 (%2 px) in column %3 (%4 px)")
                                    .arg(text)
                                    .arg(width)
                                    .arg(c.column)
                                    .arg(g.grid.ColumnWidth(c.column))));
            ++checked;
        }
    }
    QCOMPARE(checked, 1 + 3 + 8 + 1 + 2);

    for (int state = 0; state <= 4; ++state) {
        const StateSymbolStyle style = StateSymbolFor(state, false);
        QFont symbolFont = font;
        symbolFont.setPointSize(style.pointSize);
        symbolFont.setBold(style.bold);
        const int width = QFontMetrics(symbolFont).horizontalAdvance(style.symbol);
        QVERIFY2(width <= Room(g.grid, kColLinkState, style.dx), qPrintable(style.symbol));
    }
}

void CellFitTest::EntryIdsFitTheirScaledColumn() {
    ShownGrid g;
    const QFontMetrics metrics(g.grid.CellPainter().Font());
    // The sample list's symbol with the default digits, and every digit
    // count the settings allow without a symbol.
    std::vector<EntryIdCounter> counters = {{.Symbol = "KS", .Digits = 5, .NextNumber = 88888}};
    for (int digits = 3; digits <= 7; ++digits)
        counters.push_back({.Symbol = "", .Digits = digits, .NextNumber = 8888888});
    for (const EntryIdCounter& counter : counters) {
        const QString id = QString::fromStdString(counter.Peek(2008));
        QVERIFY2(metrics.horizontalAdvance(id) <= Room(g.grid, kColEntryId, 0), qPrintable(id));
    }
    // Without the scaling the sample's IDs would be cut.
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("08KS88888")) >
            DefaultColumnWidths()[kColEntryId] - 4);
}

void CellFitTest::DesignWidthsStayAsTheOptionsGiveThem() {
    ShownGrid g;
    QVERIFY(g.grid.WidthScale() > 1.0);
    const GridDisplayOptions options{.wideSiteName = true, .foldInsertBox2 = true};
    g.grid.ApplyColumnWidths(options);
    const auto design = GridColumnWidths(options);
    QCOMPARE(design[kColSiteName], kWideSiteNameWidth);
    QCOMPARE(design[kColInsertBox3], kFoldedInsertBoxWidth);
    for (int c = 0; c < kGridColumnCount; ++c)
        QCOMPARE(g.grid.ColumnWidth(c), ScaledColumnWidth(design[c], g.grid.WidthScale()));
}

QTEST_MAIN(CellFitTest)
#include "cell_fit_test.moc"
