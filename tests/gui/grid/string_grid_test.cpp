// The grid view: fixed sizes, the fixed site-name column, the column widths
// of the display options, and the selection by keys and mouse (keys sent as
// key events, the mouse as mouse events on the two viewports, the auto-scroll
// timer driven through its slot).
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "core/list/entry_id.h"
#include "grid/grid_fixture.h"

using namespace kestrel;
using namespace kestrel::test;

class StringGridTest final : public QObject {
    Q_OBJECT
private slots:
    void HasFixedSizesAndTheFixedColumn();
    void ColumnWidthsFollowTheDisplayOptions();
    void ShiftDownExtendsAndUpResets();
    void PageKeysStayInsideTheRows();
    void ColumnKeysScrollTheColumns();
    void LetterKeysAskForTheCommands();
    void EmptyGridIgnoresKeysAndClicks();
    void ClickAndDragSelectRows();
    void DragFromSiteNameAutoScrolls();
    void DragFromOtherColumnsDoesNotAutoScroll();
    void DoubleClickEditsOnce();
    void ModelResetKeepsTheCursorInside();
    void ScrollsByWholeRows();
};

namespace {

QPoint CellCentre(QTableView& view, int gridRow, int column) {
    return view.visualRect(view.model()->index(gridRow - 1, column)).center();
}

// The top row shown starts right under the header in both views, and the
// left-most scrolled column at the left edge of the cells.
bool OnWholeRows(VadodedizStringGrid& grid) {
    const int top = grid.TopRow() - 1;
    return grid.rowViewportPosition(top) == 0 &&
           grid.FixedColumnView()->rowViewportPosition(top) == 0 &&
           grid.columnViewportPosition(grid.LeftColumn()) == 0;
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace

void StringGridTest::HasFixedSizesAndTheFixedColumn() {
    ShownGrid g;
    g.Fill(30);
    QCOMPARE(g.grid.objectName(), QStringLiteral("VadodedizStringGrid"));
    QCOMPARE(g.grid.rowHeight(0), 16);
    QCOMPARE(g.grid.rowHeight(29), 16);
    QCOMPARE(g.grid.FixedColumnView()->rowHeight(0), 16);
    QCOMPARE(g.grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(g.grid.horizontalHeader()->height(), 17);
    QCOMPARE(g.grid.FixedColumnView()->horizontalHeader()->height(), 17);
    QCOMPARE(g.grid.horizontalHeader()->sectionResizeMode(5), QHeaderView::Interactive);
    QVERIFY(!g.grid.showGrid());
    QCOMPARE(g.grid.VisibleRowCount(), ShownGrid::kVisibleRows);

    // Column 0 is drawn by the fixed view laid over the left edge; the main
    // view's own column 0 is hidden and its cells start right of it.
    QTableView* fixed = g.grid.FixedColumnView();
    QVERIFY(g.grid.isColumnHidden(0));
    QVERIFY(fixed->isVisible());
    QCOMPARE(g.grid.ColumnWidth(0), g.grid.ShownWidth(180));
    QCOMPARE(fixed->geometry().right() + 1, g.grid.viewport()->geometry().left());
    QCOMPARE(g.grid.columnViewportPosition(1), 0);

    // Scrolling moves both views' rows together.
    g.grid.SetTopRow(5);
    QCOMPARE(fixed->rowAt(0), 4);
    QCOMPARE(g.grid.rowAt(0), 4);
    // Scrolling sideways leaves the site names in place.
    g.grid.SetLeftColumn(3);
    QCOMPARE(g.grid.LeftColumn(), 3);
    QCOMPARE(g.grid.columnAt(0), 3);
    QCOMPARE(fixed->geometry().left(), g.grid.frameWidth());

    // The user widens the site-name column: the cells move right.
    fixed->horizontalHeader()->resizeSection(0, 221);
    QCOMPARE(g.grid.ColumnWidth(0), 220);
    QCOMPARE(fixed->geometry().right() + 1, g.grid.viewport()->geometry().left());
}

void StringGridTest::ColumnWidthsFollowTheDisplayOptions() {
    ShownGrid g;
    g.grid.ApplyColumnWidths(
        {.wideSiteName = true, .foldInsertBox1 = true, .foldInsertBox3 = true});
    QCOMPARE(g.grid.ColumnWidth(0), g.grid.ShownWidth(240));
    QCOMPARE(g.grid.ColumnWidth(8), g.grid.ShownWidth(64));
    QCOMPARE(g.grid.ColumnWidth(9), g.grid.ShownWidth(4));
    QCOMPARE(g.grid.ColumnWidth(10), g.grid.ShownWidth(64));
    QCOMPARE(g.grid.ColumnWidth(11), g.grid.ShownWidth(4));
    QCOMPARE(g.grid.ColumnWidth(14), g.grid.ShownWidth(160));
    g.grid.ApplyColumnWidths({});
    QCOMPARE(g.grid.ColumnWidth(0), g.grid.ShownWidth(180));
    QCOMPARE(g.grid.ColumnWidth(9), g.grid.ShownWidth(64));
}

void StringGridTest::ShiftDownExtendsAndUpResets() {
    ShownGrid g;
    g.Fill(20);
    g.grid.setFocus();
    QTest::keyClick(&g.grid, Qt::Key_Down);
    QCOMPARE(g.grid.CursorRow(), 2);
    QCOMPARE(g.Selected(), std::make_pair(2, 2));
    for (int i = 0; i < 3; ++i) QTest::keyClick(&g.grid, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(g.Selected(), std::make_pair(2, 5));
    QCOMPARE(g.rows.Selection.AnchorRow, 2);
    QCOMPARE(g.rows.Selection.CurrentRow, 5);
    QTest::keyClick(&g.grid, Qt::Key_Up);
    QCOMPARE(g.Selected(), std::make_pair(4, 4));
    QCOMPARE(g.rows.Selection.CurrentRow, 4);
    // Shift+Up above the anchor selects upwards.
    QTest::keyClick(&g.grid, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(&g.grid, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(g.Selected(), std::make_pair(2, 4));
    // Column moves with Shift keep the rows.
    QTest::keyClick(&g.grid, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(g.Selected(), std::make_pair(2, 4));
    QTest::keyClick(&g.grid, Qt::Key_Right);
    QCOMPARE(g.Selected(), std::make_pair(2, 2));
}

void StringGridTest::PageKeysStayInsideTheRows() {
    ShownGrid g;
    g.Fill(25);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int cursor;
        std::pair<int, int> selected;
    } steps[] = {
        {Qt::Key_PageDown, Qt::NoModifier, 11, {11, 11}},
        {Qt::Key_PageDown, Qt::NoModifier, 21, {21, 21}},
        {Qt::Key_PageDown, Qt::NoModifier, 25, {25, 25}},
        {Qt::Key_PageDown, Qt::NoModifier, 25, {25, 25}},
        {Qt::Key_Down, Qt::NoModifier, 25, {25, 25}},
        {Qt::Key_PageUp, Qt::ShiftModifier, 15, {15, 25}},
        {Qt::Key_PageUp, Qt::NoModifier, 5, {5, 5}},
        {Qt::Key_PageUp, Qt::NoModifier, 1, {1, 1}},
        {Qt::Key_Up, Qt::NoModifier, 1, {1, 1}},
        {Qt::Key_PageDown, Qt::ShiftModifier, 11, {1, 11}},
    };
    int step = 0;
    for (const auto& s : steps) {
        QTest::keyClick(&g.grid, s.key, s.modifiers);
        const QByteArray where = "step " + QByteArray::number(step++);
        QVERIFY2(g.grid.CursorRow() == s.cursor, where);
        QVERIFY2(g.Selected() == s.selected, where);
        // The cursor row is always wholly visible.
        QVERIFY2(g.grid.CursorRow() >= g.grid.TopRow(), where);
        QVERIFY2(g.grid.CursorRow() < g.grid.TopRow() + g.grid.VisibleRowCount(), where);
    }
}

void StringGridTest::ColumnKeysScrollTheColumns() {
    ShownGrid g;
    g.Fill(3);
    QCOMPARE(g.grid.LeftColumn(), 1);
    QTest::keyClick(&g.grid, Qt::Key_Left);
    QCOMPARE(g.grid.LeftColumn(), 1);
    QTest::keyClick(&g.grid, Qt::Key_Right);
    QCOMPARE(g.grid.LeftColumn(), 2);
    QCOMPARE(g.grid.CursorColumn(), 2);
    QTest::keyClick(&g.grid, Qt::Key_End);
    const int last = g.grid.LeftColumn();
    QVERIFY(last > 2);
    QCOMPARE(last, g.grid.LastLeftColumn());
    // The last column is wholly visible, and Right goes no further.
    QVERIFY(g.grid.columnViewportPosition(23) + g.grid.columnWidth(23) <=
            g.grid.viewport()->width());
    QTest::keyClick(&g.grid, Qt::Key_Right);
    QCOMPARE(g.grid.LeftColumn(), last);
    QTest::keyClick(&g.grid, Qt::Key_Left);
    QCOMPARE(g.grid.LeftColumn(), last - 1);
    QTest::keyClick(&g.grid, Qt::Key_Home);
    QCOMPARE(g.grid.LeftColumn(), 1);
    QCOMPARE(g.grid.CursorColumn(), 1);
}

void StringGridTest::LetterKeysAskForTheCommands() {
    ShownGrid g;
    g.Fill(3);
    QSignalSpy fresh(&g.grid, &VadodedizStringGrid::NewRecordRequested);
    QSignalSpy edit(&g.grid, &VadodedizStringGrid::EditRecordRequested);
    QSignalSpy del(&g.grid, &VadodedizStringGrid::DeleteRequested);
    QSignalSpy mail(&g.grid, &VadodedizStringGrid::MailRequested);
    QSignalSpy contact(&g.grid, &VadodedizStringGrid::ContactRequested);
    // Lower and upper case (Caps Lock) alike.
    QTest::keyClicks(&g.grid, QStringLiteral("nNeEdDmMfF"));
    // With Shift, Ctrl or Alt they ask for nothing.
    QTest::keyClick(&g.grid, Qt::Key_N, Qt::ShiftModifier);
    QTest::keyClick(&g.grid, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&g.grid, Qt::Key_E, Qt::AltModifier);
    QCOMPARE(fresh.size(), 2);
    QCOMPARE(edit.size(), 2);
    QCOMPARE(del.size(), 2);
    QCOMPARE(mail.size(), 2);
    QCOMPARE(contact.size(), 2);
    // Other letters do not move the cursor (no keyboard search).
    QTest::keyClick(&g.grid, Qt::Key_S);
    QCOMPARE(g.grid.CursorRow(), 1);
}

void StringGridTest::EmptyGridIgnoresKeysAndClicks() {
    ShownGrid g;
    QCOMPARE(g.model.rowCount(), 0);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Up, Qt::Key_Home})
        QTest::keyClick(&g.grid, key);
    QTest::keyClick(&g.grid, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(g.grid.CursorRow(), 1);
    QCOMPARE(g.Selected(), std::make_pair(1, 1));
    QTest::mouseClick(g.grid.FixedColumnView()->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    QVERIFY(!g.rows.Selection.Dragging);
}

void StringGridTest::ClickAndDragSelectRows() {
    ShownGrid g;
    g.Fill(30);
    QWidget* viewport = g.grid.viewport();
    // Press on row 4 of column 3: the cursor moves there and a drag begins.
    SendMouse(viewport, QEvent::MouseMove, CellCentre(g.grid, 4, 3), Qt::NoButton);
    SendMouse(viewport, QEvent::MouseButtonPress, CellCentre(g.grid, 4, 3), Qt::LeftButton);
    QCOMPARE(g.grid.CursorRow(), 4);
    QCOMPARE(g.Selected(), std::make_pair(4, 4));
    QVERIFY(g.rows.Selection.Dragging);
    QCOMPARE(g.rows.Selection.AnchorColumn, 3);
    // Dragging up to row 2 and down to row 7.
    SendMouse(viewport, QEvent::MouseMove, CellCentre(g.grid, 2, 5), Qt::LeftButton);
    QCOMPARE(g.Selected(), std::make_pair(2, 4));
    SendMouse(viewport, QEvent::MouseMove, CellCentre(g.grid, 7, 5), Qt::LeftButton);
    QCOMPARE(g.Selected(), std::make_pair(4, 7));
    SendMouse(viewport, QEvent::MouseButtonRelease, CellCentre(g.grid, 7, 5), Qt::NoButton);
    QVERIFY(!g.rows.Selection.Dragging);
    QCOMPARE(g.rows.Selection.CurrentRow, 4);
    // Moving without the button changes nothing.
    SendMouse(viewport, QEvent::MouseMove, CellCentre(g.grid, 9, 5), Qt::NoButton);
    QCOMPARE(g.Selected(), std::make_pair(4, 7));
    QCOMPARE(g.rows.Selection.MouseRow, 9);

    // A press on the site name selects that row and moves the cursor to it.
    QWidget* fixed = g.grid.FixedColumnView()->viewport();
    SendMouse(fixed, QEvent::MouseMove, CellCentre(*g.grid.FixedColumnView(), 8, 0), Qt::NoButton);
    SendMouse(fixed, QEvent::MouseButtonPress, CellCentre(*g.grid.FixedColumnView(), 8, 0),
              Qt::LeftButton);
    QCOMPARE(g.grid.CursorRow(), 8);
    QCOMPARE(g.Selected(), std::make_pair(8, 8));
    QCOMPARE(g.rows.Selection.AnchorColumn, 0);
    SendMouse(fixed, QEvent::MouseButtonRelease, CellCentre(*g.grid.FixedColumnView(), 8, 0),
              Qt::NoButton);
    QCOMPARE(g.rows.Selection.CurrentRow, 8);
}

void StringGridTest::DragFromSiteNameAutoScrolls() {
    ShownGrid g;
    g.Fill(30);
    QWidget* fixed = g.grid.FixedColumnView()->viewport();
    const QPoint row2 = CellCentre(*g.grid.FixedColumnView(), 2, 0);
    SendMouse(fixed, QEvent::MouseMove, row2, Qt::NoButton);
    SendMouse(fixed, QEvent::MouseButtonPress, row2, Qt::LeftButton);
    // Below the last wholly visible row: direction down, the timer runs.
    const QPoint below(row2.x(), ShownGrid::kVisibleRows * 16 + 3);
    SendMouse(fixed, QEvent::MouseMove, below, Qt::LeftButton);
    QCOMPARE(g.rows.Selection.AutoScroll, 2);
    QVERIFY(g.grid.AutoScrollTimer()->isActive());
    QCOMPARE(g.grid.AutoScrollTimer()->interval(), 60);
    // Each tick scrolls one row and extends the selection to the row below
    // the visible ones.
    g.grid.Timer1Timer();
    QCOMPARE(g.grid.TopRow(), 2);
    QCOMPARE(g.Selected(), std::make_pair(2, 12));
    g.grid.Timer1Timer();
    QCOMPARE(g.Selected(), std::make_pair(2, 13));
    for (int i = 0; i < 40; ++i) g.grid.Timer1Timer();
    QCOMPARE(g.grid.TopRow(), 30 - ShownGrid::kVisibleRows + 1);
    QCOMPARE(g.Selected(), std::make_pair(2, 30));
    // Back inside the rows the timer stops.
    SendMouse(fixed, QEvent::MouseMove, CellCentre(*g.grid.FixedColumnView(), 25, 0),
              Qt::LeftButton);
    QVERIFY(!g.grid.AutoScrollTimer()->isActive());
    QCOMPARE(g.Selected(), std::make_pair(2, 25));
    // Above the rows (over the header): direction up.
    SendMouse(fixed, QEvent::MouseMove, QPoint(row2.x(), -5), Qt::LeftButton);
    QCOMPARE(g.rows.Selection.AutoScroll, 1);
    QVERIFY(g.grid.AutoScrollTimer()->isActive());
    const int top = g.grid.TopRow();
    g.grid.Timer1Timer();
    QCOMPARE(g.grid.TopRow(), top - 1);
    QCOMPARE(g.Selected(), std::make_pair(2, top - 1));
    SendMouse(fixed, QEvent::MouseButtonRelease, QPoint(row2.x(), -5), Qt::NoButton);
    QVERIFY(!g.grid.AutoScrollTimer()->isActive());
    QVERIFY(!g.rows.Selection.Dragging);
    QCOMPARE(g.rows.Selection.AutoScroll, 0);
}

void StringGridTest::DragFromOtherColumnsDoesNotAutoScroll() {
    ShownGrid g;
    g.Fill(30);
    QWidget* viewport = g.grid.viewport();
    const QPoint row2 = CellCentre(g.grid, 2, 4);
    SendMouse(viewport, QEvent::MouseMove, row2, Qt::NoButton);
    SendMouse(viewport, QEvent::MouseButtonPress, row2, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, QPoint(row2.x(), ShownGrid::kVisibleRows * 16 + 3),
              Qt::LeftButton);
    QCOMPARE(g.rows.Selection.AutoScroll, 2);
    QVERIFY(!g.grid.AutoScrollTimer()->isActive());
    SendMouse(viewport, QEvent::MouseButtonRelease, row2, Qt::NoButton);
}

void StringGridTest::DoubleClickEditsOnce() {
    ShownGrid g;
    g.Fill(10);
    QSignalSpy edit(&g.grid, &VadodedizStringGrid::EditRecordRequested);
    QTableView* fixedView = g.grid.FixedColumnView();
    const QPoint row3 = CellCentre(*fixedView, 3, 0);
    QWidget* fixed = fixedView->viewport();
    // What the window system delivers for a double click.
    SendMouse(fixed, QEvent::MouseMove, row3, Qt::NoButton);
    SendMouse(fixed, QEvent::MouseButtonPress, row3, Qt::LeftButton);
    SendMouse(fixed, QEvent::MouseButtonRelease, row3, Qt::NoButton);
    SendMouse(fixed, QEvent::MouseButtonPress, row3, Qt::LeftButton);
    SendMouse(fixed, QEvent::MouseButtonDblClick, row3, Qt::LeftButton);
    SendMouse(fixed, QEvent::MouseButtonRelease, row3, Qt::NoButton);
    QCOMPARE(edit.size(), 1);
    QCOMPARE(g.rows.Selection.CurrentRow, 3);
    QCOMPARE(g.Selected(), std::make_pair(3, 3));

    // The double click leaves the flag for the press that follows it: a press
    // on the site names only clears it, the next one selects again.
    g.grid.SetCursorRow(5);
    g.rows.Selection.MouseRow = 5;
    g.grid.VadodedizStringGridDblClick();
    QCOMPARE(edit.size(), 2);
    QVERIFY(g.rows.Selection.AfterDoubleClick);
    // The selection reaches from the anchor (row 3) to the cursor.
    QCOMPARE(g.Selected(), std::make_pair(3, 5));
    g.rows.Selection.MouseRow = 7;
    g.grid.VadodedizStringGridMouseDown(0, 7);
    QVERIFY(!g.rows.Selection.AfterDoubleClick);
    QCOMPARE(g.Selected(), std::make_pair(3, 5));
    g.grid.VadodedizStringGridMouseDown(0, 7);
    QCOMPARE(g.Selected(), std::make_pair(7, 7));
    g.grid.VadodedizStringGridMouseUp();
}

void StringGridTest::ModelResetKeepsTheCursorInside() {
    ShownGrid g;
    g.Fill(30);
    g.grid.SetCursorRow(28);
    g.grid.AdjustVadodedizSGTopRow();
    g.grid.ResetVadodedizSGSelect();
    g.model.Reset([&] { g.rows.DeleteRows(20, 30); });
    QCOMPARE(g.model.rowCount(), 19);
    QVERIFY(g.grid.CursorRow() <= 19);
    QVERIFY(g.grid.CursorRow() >= g.grid.TopRow());
    QVERIFY(g.grid.CursorRow() < g.grid.TopRow() + g.grid.VisibleRowCount());
    QCOMPARE(g.grid.currentIndex().row(), g.grid.CursorRow() - 1);
}

void StringGridTest::ScrollsByWholeRows() {
    // The viewport holds ten rows and a few pixels more, so a view that lines
    // the last row up with its bottom would cut the top row.
    ShownGrid g;
    g.Fill(30);
    g.grid.setFocus();
    QVERIFY(OnWholeRows(g.grid));

    // A record added at the end becomes the cursor row, shown at the bottom.
    EntryIdCounter counter;
    g.model.Reset([&] { g.rows.VadodedizInsertFreshRecordSub(counter, 2008); });
    g.grid.SetCursorRow(31);
    g.grid.AdjustVadodedizSGTopRow();
    QApplication::processEvents();
    QCOMPARE(g.grid.TopRow(), 31 - ShownGrid::kVisibleRows + 1);
    QVERIFY(OnWholeRows(g.grid));

    // The keys, the wheel and the scroll bar, up and down to either end.
    QTest::keyClick(&g.grid, Qt::Key_PageUp);
    QVERIFY(OnWholeRows(g.grid));
    for (int i = 0; i < 4; ++i) QTest::keyClick(&g.grid, Qt::Key_PageDown);
    QCOMPARE(g.grid.CursorRow(), 31);
    QVERIFY(OnWholeRows(g.grid));
    for (int delta : {120, -120, -120, -360}) {
        const QPoint at = g.grid.viewport()->rect().center();
        QWheelEvent wheel(at, g.grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(g.grid.viewport(), &wheel);
        QVERIFY(OnWholeRows(g.grid));
    }
    QScrollBar* bar = g.grid.verticalScrollBar();
    for (auto action : {QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderSingleStepAdd,
                        QAbstractSlider::SliderToMaximum, QAbstractSlider::SliderPageStepSub,
                        QAbstractSlider::SliderToMaximum}) {
        bar->triggerAction(action);
        QVERIFY(OnWholeRows(g.grid));
    }
    // At the end every row from the top one on is shown whole.
    QCOMPARE(bar->value(), bar->maximum());
    const int lastRowBottom = g.grid.rowViewportPosition(30) + g.grid.rowHeight(30);
    QVERIFY(lastRowBottom <= g.grid.viewport()->height());

    // Sideways the same, to the last left-most column.
    g.grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(g.grid.LeftColumn(), g.grid.LastLeftColumn());
    QVERIFY(OnWholeRows(g.grid));
    QTest::keyClick(&g.grid, Qt::Key_Home);
    QVERIFY(OnWholeRows(g.grid));
    QTest::keyClick(&g.grid, Qt::Key_End);
    QVERIFY(OnWholeRows(g.grid));
}

QTEST_MAIN(StringGridTest)
#include "string_grid_test.moc"
