#pragma once
// The main list grid: a table view over the grid model with the site-name
// column fixed at the left, fixed row heights, vertical grid lines only and
// the program's own selection of rows (the core's GridSelection), mouse and
// keyboard rules. The letter keys ask for the list commands through signals
// that the main window routes.
//
// Rows count the header as row 0, as the core does: grid row r is model row
// r - 1. Column 0 is drawn by a second table view laid over the left edge;
// the main view hides its own column 0 and keeps that room free.

#include <QTableView>

#include "gui/grid/grid_columns.h"
#include "gui/grid/vadodediz_grid_rows.h"

class QTimer;

namespace kestrel {

class VadodedizCellDelegate;
class VadodedizGridModel;

// Puts a table view's top row (and left-most scrolled column) flush with its
// headers, also when it is scrolled to the end.
void KeepWholeRows(QTableView* view);

class VadodedizStringGrid final : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 16;
    static constexpr int kAutoScrollInterval = 60;  // ms
    static constexpr int kGridLineWidth = 1;

    explicit VadodedizStringGrid(VadodedizGridModel& model, QWidget* parent = nullptr);
    ~VadodedizStringGrid() override;

    VadodedizGridModel& Model() { return m_model; }
    VadodedizGridRows& Rows();
    const VadodedizGridRows& Rows() const;
    // The view that draws the fixed site-name column.
    QTableView* FixedColumnView() const { return m_fixed; }
    // The auto-scroll timer (60 ms) of a drag from the site-name column.
    QTimer* AutoScrollTimer() const { return m_timer; }
    VadodedizCellDelegate& CellPainter() const { return *m_painter; }

    // Column widths from the document's display options, shown scaled to
    // the grid's font (grid_columns.h).
    void ApplyColumnWidths(const GridDisplayOptions& options);
    // The width of a column's cells as shown (its section less the grid
    // line).
    int ColumnWidth(int column) const;
    // The factor between the design's column widths and the shown ones, and
    // a design width as shown.
    double WidthScale() const { return m_widthScale; }
    int ShownWidth(int designWidth) const { return ScaledColumnWidth(designWidth, m_widthScale); }

    // ---- positions, in grid rows (header = 0) and columns ----
    // The row count with the header (1 for an empty grid).
    int RowCount() const;
    // The last row the cursor may reach (1 for an empty grid).
    int LastRow() const;
    int CursorRow() const;
    void SetCursorRow(int row);
    int CursorColumn() const { return m_cursorColumn; }
    void SetCursorColumn(int column);
    int TopRow() const;
    void SetTopRow(int row);
    // Rows wholly visible below the header.
    int VisibleRowCount() const;
    // The left-most scrolled column (1 or more).
    int LeftColumn() const;
    void SetLeftColumn(int column);
    // Columns wholly visible from the left-most scrolled column on.
    int VisibleColumnCount() const;
    // The left-most scrolled column when the grid is scrolled right to the
    // end (column count - visible columns there).
    int LastLeftColumn() const;
    // The cell under a point of the main viewport (or of the fixed column's
    // viewport): x column (-1 right of the last column), y row (0 above the
    // first shown row; rows below the last one counted on as if present).
    QPoint CellAt(const QPoint& viewportPos, bool fixedColumn) const;

    // ---- the grid's handlers (tests call them as the events would) ----
    // True when the key was handled (the view's own handling is skipped).
    bool VadodedizStringGridKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void VadodedizStringGridMouseDown(int column, int row);
    void VadodedizStringGridMouseMove(int row, bool leftButton);
    void VadodedizStringGridMouseUp();
    void VadodedizStringGridClick();
    void VadodedizStringGridDblClick();
    void VadodedizStringGridTopLeftChanged();
    // One tick of the auto-scroll timer.
    void Timer1Timer();
    void AdjustVadodedizSGTopRow();
    void ResetVadodedizSGSelect();
    void ReleaseVadodedizSGSelect();
    void DrawVadodedizSGAll();

signals:
    void NewRecordRequested();
    void EditRecordRequested();
    void DeleteRequested();
    void MailRequested();
    void ContactRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyboardSearch(const QString&) override {}

private:
    void SetUpRows(QTableView* view);
    void SetUpFixedColumn();
    void PlaceFixedColumn();
    void OnFixedColumnResized(int logicalIndex, int oldSize, int newSize);
    void OnModelAboutToBeReset();
    void OnModelReset();
    // The mouse events of either viewport.
    void Press(QMouseEvent* event, bool fixedColumn);
    void Move(QMouseEvent* event, bool fixedColumn);
    void Release(QMouseEvent* event);
    void DoubleClick(QMouseEvent* event, bool fixedColumn);
    void SyncCurrentIndex();

    VadodedizGridModel& m_model;
    VadodedizCellDelegate* m_painter = nullptr;
    QTableView* m_fixed = nullptr;
    QTimer* m_timer = nullptr;
    double m_widthScale = 1.0;
    int m_cursorColumn = 1;
    int m_topBeforeReset = 1;
    bool m_syncingCurrent = false;
};

}  // namespace kestrel
