// The grid's mouse and keyboard rules: the row selection with the anchor,
// dragging with the auto-scroll timer from the site-name column, the double
// click that edits, the cursor keys with and without Shift and the letter
// keys of the list commands.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

#include "core/util/function_id.h"
#include "gui/grid/vadodediz_string_grid.h"

namespace kestrel {

// ---- mouse ----

void VadodedizStringGrid::mousePressEvent(QMouseEvent* event) {
    // Clicks on the main viewport come here. Clicks on the fixed column's viewport reach Press
    // through eventFilter instead, with fixedColumn set.
    Press(event, false);
}

void VadodedizStringGrid::mouseMoveEvent(QMouseEvent* event) {
    Move(event, false);
}

void VadodedizStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    Release(event);
}

void VadodedizStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    DoubleClick(event, false);
}

// The four mouse events of the fixed column's viewport are consumed here. Returning true keeps the
// fixed view's own handling out. They take the same path as the main view's events, with
// fixedColumn set so CellAt measures from that viewport. Other events and other watched objects go
// to QTableView.
bool VadodedizStringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (m_fixed && watched == m_fixed->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                Press(static_cast<QMouseEvent*>(event), true);
                return true;
            case QEvent::MouseMove:
                Move(static_cast<QMouseEvent*>(event), true);
                return true;
            case QEvent::MouseButtonRelease:
                Release(static_cast<QMouseEvent*>(event));
                return true;
            case QEvent::MouseButtonDblClick:
                DoubleClick(static_cast<QMouseEvent*>(event), true);
                return true;
            default:
                break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void VadodedizStringGrid::Press(QMouseEvent* event, bool fixedColumn) {
    event->accept();
    // The event is accepted first, so other buttons go no further, but only the left button starts
    // a selection.
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const QPoint cell = CellAt(event->position().toPoint(), fixedColumn);
    // Clamped to the last grid row, because CellAt counts on past the end. For example, 10 data
    // rows give RowCount 11, and a press at row 14 stores 11.
    Rows().Selection.MouseRow = std::min(cell.y(), RowCount() - 1);
    // The grid's own handling: a click on a data cell moves the cursor there.
    if (!fixedColumn && cell.x() > 0 && cell.y() >= 1 && cell.y() < RowCount())
        SetCursorRow(cell.y());
    // The cursor has already moved for a data cell, so MouseDown's CursorRow() is the clicked row.
    VadodedizStringGridMouseDown(cell.x(), cell.y());
}

void VadodedizStringGrid::Move(QMouseEvent* event, bool fixedColumn) {
    event->accept();
    const QPoint cell = CellAt(event->position().toPoint(), fixedColumn);
    // buttons() is the mask of held buttons, so it tells whether a drag is still going on during
    // the move.
    VadodedizStringGridMouseMove(cell.y(), event->buttons() & Qt::LeftButton);
}

void VadodedizStringGrid::Release(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // Click records the cursor row as CurrentRow before MouseUp releases the selection.
    VadodedizStringGridClick();
    VadodedizStringGridMouseUp();
}

void VadodedizStringGrid::DoubleClick(QMouseEvent* event, bool fixedColumn) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // The double click comes first, then the press it also is.
    VadodedizStringGridDblClick();
    // DblClick sets AfterDoubleClick first. A press on the site-name column then only clears it
    // and starts no new drag, while on other columns the press goes on as usual.
    Press(event, fixedColumn);
}

void VadodedizStringGrid::VadodedizStringGridMouseDown(int column, int row) {
    SetCurrentFunctionId(kFnMainFormVadodedizStringGridMouseDown);
    GridSelection& s = Rows().Selection;
    // The press that comes with a double click on the site-name column is swallowed, so the
    // selection the double click made stays.
    if (column == kColSiteName && s.AfterDoubleClick) {
        s.AfterDoubleClick = false;
        return;
    }
    s.AfterDoubleClick = false;
    if (row > 0) DrawVadodedizSGAll();
    // For data columns the anchor is the cursor row, which Press has already moved. For the
    // site-name column it is the clamped mouse row.
    const int target = column != kColSiteName ? CursorRow() : s.MouseRow;
    // The header (row 0), rows past the end and columns outside the grid (-1 right of the last)
    // start no drag.
    if (target < 1 || target >= RowCount() || column < 0 || column >= kGridColumnCount) return;
    s.Dragging = true;
    s.AnchorRow = target;
    s.AnchorColumn = column;
    s.StartRow = s.EndRow = target;
    // Only the site-name column moves the cursor here, because Press moves it for data columns.
    if (column == kColSiteName) SetCursorRow(target);
    SetCursorColumn(LeftColumn());
    DrawVadodedizSGAll();
}

void VadodedizStringGrid::VadodedizStringGridMouseMove(int row, bool leftButton) {
    SetCurrentFunctionId(kFnMainFormVadodedizStringGridMouseMove);
    GridSelection& s = Rows().Selection;
    const int rowCount = RowCount();
    // Nothing happens unless the pointer enters another row while the left button is held.
    if (row != s.LastMouseRow && leftButton) {
        // bottom is the first row below the wholly visible ones. For example, TopRow 5 with 20
        // visible rows gives 25, so rows 5 to 24 are in view.
        const int bottom = TopRow() + VisibleRowCount();
        // Inside the visible data rows, a drag passes the row under the pointer to SetSelect, and
        // any auto-scroll stops. Rows past the last one but above bottom match neither branch, so
        // the timer stays as it was.
        if (row >= 1 && row < rowCount && row < bottom) {
            if (s.Dragging) {
                s.SetSelect(row, rowCount);
                DrawVadodedizSGAll();
            }
            m_timer->stop();
        } else if (row == 0 || row >= bottom) {
            // Row 0 (above the first shown row) sets up-scrolling (1), and rows at or past bottom
            // set down-scrolling (2). Only a drag anchored in the site-name column starts the
            // timer.
            s.AutoScroll = row == 0 ? 1 : 2;
            if (s.Dragging && s.AnchorColumn == kColSiteName) m_timer->start();
        }
    }
    // LastMouseRow is kept unclamped, so moves among rows past the end are not handled again.
    // MouseRow is clamped as in Press.
    s.LastMouseRow = row;
    s.MouseRow = std::min(row, rowCount - 1);
}

void VadodedizStringGrid::VadodedizStringGridMouseUp() {
    SetCurrentFunctionId(kFnMainFormVadodedizStringGridMouseUp);
    ReleaseVadodedizSGSelect();
}

void VadodedizStringGrid::VadodedizStringGridClick() {
    SetCurrentFunctionId(kFnMainFormVadodedizStringGridClick);
    Rows().Selection.CurrentRow = CursorRow();
    SetCursorColumn(LeftColumn());
}

void VadodedizStringGrid::VadodedizStringGridDblClick() {
    SetCurrentFunctionId(kFnMainFormVadodedizStringGridDblClick);
    GridSelection& s = Rows().Selection;
    // A double click on the header, or with no cursor row, does nothing. AfterDoubleClick is then
    // left unset, so the press that follows is handled normally.
    if (s.MouseRow <= 0 || CursorRow() <= 0) return;
    s.CurrentRow = CursorRow();
    // The selection is set and drawn before the edit request goes out.
    s.SetSelect(CursorRow(), RowCount());
    DrawVadodedizSGAll();
    emit EditRecordRequested();
    SetCursorColumn(LeftColumn());
    s.AfterDoubleClick = true;
}

// Each 60 ms tick scrolls one row. Scrolling up stops at top row 1, and scrolling down stops once
// the last row is in view. For example, 30 data rows (RowCount 31) with 20 visible stop at top row
// 11, as 11 + 20 = 31.
void VadodedizStringGrid::Timer1Timer() {
    SetCurrentFunctionId(kFnMainFormTimer1Timer);
    const int direction = Rows().Selection.AutoScroll;
    if (direction == 1) {
        if (TopRow() > 1) SetTopRow(TopRow() - 1);
    } else if (direction == 2) {
        if (TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
    }
}

void VadodedizStringGrid::VadodedizStringGridTopLeftChanged() {
    SetCurrentFunctionId(kFnMainFormVadodedizStringGridTopLeftChanged);
    GridSelection& s = Rows().Selection;
    // While dragging, the selection's end follows the scrolled edge: the top row when scrolling
    // up, or the first row below the visible ones when scrolling down.
    if (s.Dragging) {
        if (s.AutoScroll == 1)
            s.SetSelect(TopRow(), RowCount());
        else if (s.AutoScroll == 2)
            s.SetSelect(TopRow() + VisibleRowCount(), RowCount());
    }
    DrawVadodedizSGAll();
    SetCursorColumn(LeftColumn());
}

// ---- keyboard ----

void VadodedizStringGrid::keyPressEvent(QKeyEvent* event) {
    // A handled key is accepted and kept from QTableView, so the view's own cursor movement does
    // not also run.
    if (VadodedizStringGridKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool VadodedizStringGrid::VadodedizStringGridKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    SetCurrentFunctionId(kFnMainFormVadodedizStringGridKeyDown);
    GridSelection& s = Rows().Selection;
    // CurrentRow is refreshed first, so it is the cursor row when a list-command signal goes out.
    s.CurrentRow = CursorRow();
    const bool shift = modifiers & Qt::ShiftModifier;
    // Only Shift, Alt and Ctrl count against a plain key. Meta and the keypad flag do not stop the
    // letter keys.
    const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier));

    // With a modifier, the letters fall through to the navigation switch, which returns false for
    // them, so QTableView gets them.
    if (plain) {
        switch (key) {
            case Qt::Key_N:
                emit NewRecordRequested();
                return true;
            case Qt::Key_E:
                emit EditRecordRequested();
                return true;
            case Qt::Key_D:
                emit DeleteRequested();
                return true;
            case Qt::Key_M:
                emit MailRequested();
                return true;
            case Qt::Key_F:
                emit ContactRequested();
                return true;
            default:
                break;
        }
    }

    // Up, Down, PageUp and PageDown move the cursor row. Left, Right, Home and End scroll the
    // columns. Any other key goes back to QTableView.
    bool rowMove = true;
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            rowMove = false;
            break;
        default:
            return false;
    }

    // Without Shift, the selection is released before the move. With Shift it is kept, and
    // SetSelect below takes the new cursor row.
    if (!shift) ReleaseVadodedizSGSelect();
    const int cursor = CursorRow();
    const int visible = VisibleRowCount();
    // The last left-most column: the one that shows the last column wholly.
    const int lastColumnStart = LastLeftColumn();
    switch (key) {
        case Qt::Key_Up:
            SetCursorRow(cursor > 1 ? cursor - 1 : cursor);
            break;
        case Qt::Key_Down:
            SetCursorRow(cursor < LastRow() ? cursor + 1 : cursor);
            break;
        case Qt::Key_PageUp:
            // A page is the count of wholly visible rows, bounded by row 1 and LastRow. For
            // example, cursor 5 with 20 visible: PageUp goes to 1, and PageDown goes to 25 if
            // LastRow is at least 25.
            SetCursorRow(std::max(1, cursor - visible));
            break;
        case Qt::Key_PageDown:
            SetCursorRow(std::min(LastRow(), cursor + visible));
            break;
        case Qt::Key_Left:
            if (LeftColumn() > 1) SetLeftColumn(LeftColumn() - 1);
            break;
        case Qt::Key_Right:
            // Right stops at the last left-most column, the one that shows the last column wholly.
            if (LeftColumn() < lastColumnStart) SetLeftColumn(LeftColumn() + 1);
            break;
        case Qt::Key_Home:
            SetLeftColumn(1);
            break;
        case Qt::Key_End:
            SetCursorColumn(kGridColumnCount - 1);
            SetLeftColumn(lastColumnStart);
            break;
        default:
            break;
    }
    // After a row move, CurrentRow follows the new cursor. After a column move, the cursor column
    // follows the left-most column.
    if (rowMove)
        s.CurrentRow = CursorRow();
    else
        SetCursorColumn(LeftColumn());

    AdjustVadodedizSGTopRow();
    // The top row is adjusted only after the cursor has moved, and the selection is set or reset
    // only after that.
    if (shift)
        s.SetSelect(CursorRow(), RowCount());
    else
        ResetVadodedizSGSelect();
    DrawVadodedizSGAll();
    // Every navigation key reports handled, even when the cursor is already at an edge and nothing
    // moves.
    return true;
}

}  // namespace kestrel
