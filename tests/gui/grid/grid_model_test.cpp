// The grid's table model: headers, the cells as shown, the roles, one reset
// for bulk work; the column widths of the display options and the state
// symbols of the cell painter.
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include "grid/grid_fixture.h"
#include "gui/grid/cell_style.h"
#include "gui/grid/grid_columns.h"

using namespace kestrel;
using namespace kestrel::test;

class GridModelTest final : public QObject {
    Q_OBJECT
private slots:
    void HasTheHeadersAndNoRowForAnEmptyGrid();
    void ShowsCellsDecoded_data();
    void ShowsCellsDecoded();
    void GivesNumbersAndRawCells();
    void BulkWorkIsOneReset();
    void ReportsChangedRows();
    void ColumnWidthsFollowTheDisplayOptions_data();
    void ColumnWidthsFollowTheDisplayOptions();
    void StateSymbols_data();
    void StateSymbols();
    void PageLabelColours();
};

// A model over no displayed rows has 24 columns and no model rows, while the grid rows still count
// 1 for the header row.
void GridModelTest::HasTheHeadersAndNoRowForAnEmptyGrid() {
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows rows(store, order);
    VadodedizGridModel model(rows);
    QCOMPARE(model.columnCount(), 24);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(rows.GetVadodedizSGRowCount(), 1);
    // The hidden row 1 of the empty grid is no model row.
    QVERIFY(!model.HasRow(1));
    QCOMPARE(model.DisplayText(1, 0), QString());

    const struct {
        int column;
        const char* header;
    } headers[] = {{0, "サイト名"},
                   {1, "登録ID"},
                   {3, "状態"},
                   {4, "ﾍﾟｰｼﾞ"},
                   {8, "掲載場所１"},
                   {11, "掲載場所４"},
                   {17, "掲示板・メールフォーム"},
                   {23, "備考"}};
    for (const auto& h : headers)
        QCOMPARE(model.headerData(h.column, Qt::Horizontal).toString(),
                 QString::fromUtf8(h.header));
    // Rows have no vertical header text.
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
}

// Each case puts a raw cell text into one column and expects the shown text: numbered columns
// decode their number, out-of-range values such as state 7 show nothing, and box columns look
// their ID up by name.
void GridModelTest::ShowsCellsDecoded_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("shown");
    auto row = [](const char* name, int column, const char* cell, const char* shown) {
        QTest::newRow(name) << column << QString::fromUtf8(cell) << QString::fromUtf8(shown);
    };
    row("site name", 0, "相互リンク広場", "相互リンク広場");
    row("half-width kana", 13, "ｻﾌﾞﾀｲﾄﾙ", "ｻﾌﾞﾀｲﾄﾙ");
    row("url", 14, "http://example.jp/", "http://example.jp/");
    row("check on", 2, "1", "on");
    row("check off", 2, "", "");
    row("state none", 3, "", "");
    row("state new", 3, "0", "new");
    row("state listed", 3, "2", "●");
    row("state unclear", 3, "4", "？");
    row("state out of range", 3, "7", "");
    row("page top", 4, "0", "ﾄｯﾌﾟ");
    row("page both", 4, "2", "両方");
    row("kind banner", 5, "1", "ﾊﾞﾅｰ");
    row("kind IF dl banner", 5, "6", "IF-DLﾊﾞﾅｰ");
    row("kind none", 5, "", "");
    row("thank mail", 6, "1", "〆");
    row("direction none", 7, "", "");
    row("direction self", 7, "1", "自分");
    row("direction partner", 7, "2", "相手");
    row("insert box", 8, "5", "トップ");
    row("insert box 4", 11, "7", "リンク集");
    row("free insert box id", 9, "6", "");
    row("insert box outside the table", 10, "1000", "");
}

void GridModelTest::ShowsCellsDecoded() {
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(QString, shown);
    VadodedizDataSource store;
    AddNumberedRecords(store, 1);
    DisplayOrder order;
    VadodedizGridRows rows(store, order);
    rows.DisplayRecords(std::nullopt);
    VadodedizGridModel model(rows);
    // The lookup knows only IDs 5 and 7, so ID 6 and ID 1000 give empty text.
    model.SetInsertBoxNames([](int id) {
        if (id == 5) return Sjis("トップ");
        if (id == 7) return Sjis("リンク集");
        return std::string();
    });
    // Grid row 1 is model row 0, which is why the cell is set at row 1 and read back at index(0,
    // column).
    rows.SetCell(column, 1, QStringToSjis(cell));
    QCOMPARE(model.data(model.index(0, column)).toString(), shown);
}

// One record with state 3 and box 1 set to 4: NumberRole gives the number of a numbered column,
// and CellTextRole gives the raw cell text.
void GridModelTest::GivesNumbersAndRawCells() {
    VadodedizDataSource store;
    AddRecord(store, Record({.siteName = "ｻｲﾄ", .linkState = 3, .insertBoxes = {4, 0, 0, 0}}));
    DisplayOrder order;
    VadodedizGridRows rows(store, order);
    rows.DisplayRecords(std::nullopt);
    VadodedizGridModel model(rows);
    QCOMPARE(model.data(model.index(0, kColLinkState), VadodedizGridModel::NumberRole).toInt(), 3);
    // This record's page column is never set, and it reads back as -1.
    QCOMPARE(model.data(model.index(0, kColTopSub), VadodedizGridModel::NumberRole).toInt(), -1);
    QCOMPARE(model.data(model.index(0, kColInsertBox1), VadodedizGridModel::CellTextRole),
             QVariant(QStringLiteral("4")));
    // A text column has no number, so NumberRole gives an invalid variant.
    QVERIFY(!model.data(model.index(0, kColSiteName), VadodedizGridModel::NumberRole).isValid());
    QCOMPARE(model.data(model.index(0, kColSiteName), VadodedizGridModel::CellTextRole),
             QVariant(QStringLiteral("ｻｲﾄ")));
    // Column 0 is not editable through the model.
    QCOMPARE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable, Qt::ItemFlags());
}

// Both the display and the deletion must each give exactly one modelReset and no row or data
// signals, even with 500 records.
void GridModelTest::BulkWorkIsOneReset() {
    VadodedizDataSource store;
    AddNumberedRecords(store, 500);
    DisplayOrder order;
    VadodedizGridRows rows(store, order);
    VadodedizGridModel model(rows);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.Reset([&] { rows.DisplayRecords(std::nullopt); });
    QCOMPARE(model.rowCount(), 500);
    // Deleting grid rows 10 to 109 inclusive removes 100 rows: 500 - 100 = 400.
    model.Reset([&] { rows.DeleteRows(10, 109); });
    QCOMPARE(model.rowCount(), 400);
    QCOMPARE(resets.size(), 2);
    QCOMPARE(inserted.size() + removed.size() + changed.size(), 0);

    // A failing piece of work still ends the reset.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             model.Reset([] { throw std::runtime_error("disk gone"); }));
    // Reset lets the exception through yet still ends the reset, so the reset count reaches 3.
    QCOMPARE(resets.size(), 3);
}

// RowsChanged takes grid rows and reports model rows across the whole width: grid rows 2 to 3
// become model rows 1 to 2, columns 0 to 23.
void GridModelTest::ReportsChangedRows() {
    VadodedizDataSource store;
    AddNumberedRecords(store, 5);
    DisplayOrder order;
    VadodedizGridRows rows(store, order);
    rows.DisplayRecords(std::nullopt);
    VadodedizGridModel model(rows);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.RowsChanged(2, 3);
    model.RowsChanged(5, 9);  // cut to the last row
    model.RowsChanged(7, 9);  // nothing left
    // The range that starts past the last row emits nothing, so only two signals arrive.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed[0][0].toModelIndex(), model.index(1, 0));
    QCOMPARE(changed[0][1].toModelIndex(), model.index(2, 23));
    // The cut range 5 to 9 ends at grid row 5, which is model row 4.
    QCOMPARE(changed[1][0].toModelIndex().row(), 4);
    QCOMPARE(changed[1][1].toModelIndex().row(), 4);
}

// firstTwelve holds the widths of columns 0 to 11: wide raises column 0 from 180 to 240, and
// fold1, fold2 and fold3 bring box columns 9, 10 and 11 down to 4, while box column 8 has no flag.
void GridModelTest::ColumnWidthsFollowTheDisplayOptions_data() {
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("fold1");
    QTest::addColumn<bool>("fold2");
    QTest::addColumn<bool>("fold3");
    QTest::addColumn<QList<int>>("firstTwelve");
    QTest::newRow("defaults") << false << false << false << false
                              << QList<int>{180, 68, 16, 28, 32, 54, 16, 28, 64, 64, 64, 64};
    QTest::newRow("wide site name") << true << false << false << false
                                    << QList<int>{240, 68, 16, 28, 32, 54, 16, 28, 64, 64, 64, 64};
    QTest::newRow("boxes 1 and 3 folded")
        << false << true << false << true
        << QList<int>{180, 68, 16, 28, 32, 54, 16, 28, 64, 4, 64, 4};
    QTest::newRow("all") << true << true << true << true
                         << QList<int>{240, 68, 16, 28, 32, 54, 16, 28, 64, 4, 4, 4};
}

void GridModelTest::ColumnWidthsFollowTheDisplayOptions() {
    QFETCH(bool, wide);
    QFETCH(bool, fold1);
    QFETCH(bool, fold2);
    QFETCH(bool, fold3);
    QFETCH(QList<int>, firstTwelve);
    // The options are given by position, in the order wide, fold1, fold2, fold3.
    const auto widths = GridColumnWidths({wide, fold1, fold2, fold3});
    for (int c = 0; c < 12; ++c) QCOMPARE(widths[c], firstTwelve[c]);
    // Columns 12 to 23 keep these widths whatever the options.
    const int rest[] = {80, 80, 160, 160, 180, 180, 180, 64, 64, 64, 180, 180};
    for (int c = 12; c < 24; ++c) QCOMPARE(widths[c], rest[c - 12]);
}

// Selection changes only the colour, to white; states -1 and 5 have no symbol.
void GridModelTest::StateSymbols_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("none") << -1 << false << QString() << 0 << 0 << 0 << false << QColor();
    QTest::newRow("new") << 0 << false << "new" << 2 << -1 << 8 << false << QColor(0xC0C0C0);
    QTest::newRow("applied") << 1 << false << "<<<" << 1 << -1 << 8 << true << QColor(0x4444FF);
    QTest::newRow("listed") << 2 << false << "●" << 6 << -2 << 10 << true << QColor(0x00CC00);
    QTest::newRow("not listed") << 3 << false << "×" << 5 << -2 << 11 << true << QColor(0xFF0000);
    QTest::newRow("unclear") << 4 << false << "？" << 5 << -2 << 11 << true << QColor(0xFF00FF);
    QTest::newRow("listed, selected")
        << 2 << true << "●" << 6 << -2 << 10 << true << QColor(Qt::white);
    QTest::newRow("new, selected")
        << 0 << true << "new" << 2 << -1 << 8 << false << QColor(Qt::white);
    QTest::newRow("out of range") << 5 << false << QString() << 0 << 0 << 0 << false << QColor();
}

void GridModelTest::StateSymbols() {
    QFETCH(int, state);
    QFETCH(bool, selected);
    QFETCH(QString, symbol);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, points);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    const StateSymbolStyle style = StateSymbolFor(state, selected);
    QCOMPARE(style.symbol, symbol);
    // With no symbol the other fields are not checked.
    if (symbol.isEmpty()) return;
    QCOMPARE(style.dx, dx);
    QCOMPARE(style.dy, dy);
    QCOMPARE(style.pointSize, points);
    QCOMPARE(style.bold, bold);
    QCOMPARE(style.colour, colour);
}

void GridModelTest::PageLabelColours() {
    QCOMPARE(PageLabelColour(0), QColor(0x6666FF));
    QCOMPARE(PageLabelColour(1), QColor(0x009900));
    QCOMPARE(PageLabelColour(2), QColor(0xAAAA00));
    // A value outside 0 to 2 gives black.
    QCOMPARE(PageLabelColour(-1), QColor(Qt::black));
}

QTEST_MAIN(GridModelTest)
#include "grid_model_test.moc"
