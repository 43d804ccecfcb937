// The cell painter on a shown grid: the cream fixed column, the highlight of
// selected rows, the green "●" that turns white when selected, the folded
// insert-box columns. KESTREL_GRID_PNG=path saves a picture of the grid.
#include <QImage>
#include <QPalette>
#include <QTest>

#include "grid/grid_fixture.h"
#include "gui/grid/cell_style.h"

using namespace kestrel;
using namespace kestrel::test;

class CellDelegateTest final : public QObject {
    Q_OBJECT
private slots:
    void PaintsFixedCellsStateSymbolsAndSelection();
};

namespace {

// A few partners with every kind of number cell.
void AddVariedRecords(VadodedizDataSource& store) {
    const char* names[] = {"相互リンク広場", "ｻｲﾄ工房",        "旅の写真館",     "Kestrel Links",
                           "猫と暮らす日々", "手作りパン教室", "鉄道模型の部屋", "星空観察日記"};
    for (int i = 0; i < 8; ++i) {
        VadodedizDataSet r;
        r.SiteName = Sjis(names[i]);
        r.EntryId = "08AB0000" + std::to_string(i + 1);
        r.CheckEnable = i % 3 == 0 ? 1 : 0;
        r.LinkState = i % 6 - 1;
        r.TopSub = i % 4 - 1;
        r.LinkKind = i - 1;
        r.ThankMail = i % 2;
        r.WhichHail = i % 3;
        r.InsertBox1 = i % 3 == 1 ? 5 : 0;
        r.MasterName = Sjis("山田太郎");
        r.CatchCopy = Sjis("毎日更新しています");
        r.SiteUrl = "http://example" + std::to_string(i) + ".jp/";
        r.LinkUrl = r.SiteUrl + "link.html";
        r.EntryDate = "2008/04/0" + std::to_string(i + 1);
        AddRecord(store, r);
    }
}

bool HasColour(const QImage& image, const QRect& area, const QColor& colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour.rgb()) return true;
    return false;
}

// Thin strokes of small text are blended with the background; a clearly red
// pixel is enough.
bool HasRed(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120) return true;
        }
    return false;
}

}  // namespace

void CellDelegateTest::PaintsFixedCellsStateSymbolsAndSelection() {
    ShownGrid g;
    AddVariedRecords(g.store);
    g.model.SetInsertBoxNames([](int id) { return id == 5 ? Sjis("トップ") : std::string(); });
    g.Display();
    g.grid.ApplyColumnWidths({.foldInsertBox1 = true});
    // Row 4 holds state 2 (●). Select rows 4 and 5.
    g.grid.SetCursorRow(4);
    g.grid.ResetVadodedizSGSelect();
    g.rows.Selection.SetSelect(5, g.rows.GetVadodedizSGRowCount());
    g.grid.DrawVadodedizSGAll();

    const QString png = qEnvironmentVariable("KESTREL_GRID_PNG");
    if (!png.isEmpty()) QVERIFY(g.grid.grab().save(png));
    if (!png.isEmpty())
        QVERIFY(
            g.grid.grab().toImage().copy(0, 0, 330, 110).scaled(1320, 440).save(png + ".zoom.png"));

    const QImage main = g.grid.viewport()->grab().toImage();
    const QImage fixed = g.grid.FixedColumnView()->viewport()->grab().toImage();
    auto mainRect = [&](int gridRow, int column) {
        return g.grid.visualRect(g.model.index(gridRow - 1, column));
    };
    auto fixedRect = [&](int gridRow) {
        return g.grid.FixedColumnView()->visualRect(g.model.index(gridRow - 1, 0));
    };
    const QPalette palette = g.grid.palette();

    // Fixed column: cream, or the selection's own colour.
    QCOMPARE(fixed.pixel(fixedRect(1).topLeft() + QPoint(1, 1)), kFixedCellColour.rgb());
    QCOMPARE(fixed.pixel(fixedRect(4).topLeft() + QPoint(1, 1)), FixedSelectColour(palette).rgb());
    // Other cells: white, or the highlight.
    QCOMPARE(main.pixel(mainRect(1, 1).topLeft() + QPoint(1, 1)), QColor(Qt::white).rgb());
    QCOMPARE(main.pixel(mainRect(5, 1).topLeft() + QPoint(1, 1)), SelectColour(palette).rgb());

    // Row 4 (state 2) selected shows a white dot; unselected, a green one.
    QVERIFY(!HasColour(main, mainRect(4, kColLinkState), QColor(0x00CC00)));
    QVERIFY(HasColour(main, mainRect(4, kColLinkState), QColor(Qt::white)));
    g.grid.SetCursorRow(1);
    g.grid.ResetVadodedizSGSelect();
    g.grid.DrawVadodedizSGAll();
    const QImage after = g.grid.viewport()->grab().toImage();
    QVERIFY(HasColour(after, mainRect(4, kColLinkState), QColor(0x00CC00)));
    QVERIFY(HasRed(after, mainRect(4, kColCheckEnable)));
    // The first fold option folds column 9 (the second insert box).
    QCOMPARE(g.grid.ColumnWidth(kColInsertBox2), g.grid.ShownWidth(4));
}

QTEST_MAIN(CellDelegateTest)
#include "cell_delegate_test.moc"
