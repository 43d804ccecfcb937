// The grid's set-up, geometry and positions; the mouse and keyboard rules
// live in vadodediz_string_grid_input.cpp.
#include "gui/grid/vadodediz_string_grid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

#include "core/util/function_id.h"
#include "gui/grid/vadodediz_cell_delegate.h"
#include "gui/grid/vadodediz_grid_header.h"
#include "gui/grid/vadodediz_grid_model.h"

namespace kestrel {
namespace {

// The view of the fixed site-name column, which scrolls by whole rows as
// the grid does.
class SiteNameColumnView final : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // Qt recomputes scroll ranges and offsets here, so the offsets are snapped back to whole rows
    // afterwards, as after every scroll below.
    void updateGeometries() override {
        QTableView::updateGeometries();
        KeepWholeRows(this);
    }
    void scrollContentsBy(int dx, int dy) override {
        QTableView::scrollContentsBy(dx, dy);
        KeepWholeRows(this);
    }
};

}  // namespace

// ApplyColumnWidths writes into m_fixed, so it has to run after SetUpFixedColumn. The header and
// the fixed view both need m_painter, so it is created first.
VadodedizStringGrid::VadodedizStringGrid(VadodedizGridModel& model, QWidget* parent)
    : QTableView(parent), m_model(model) {
    setObjectName(QStringLiteral("VadodedizStringGrid"));
    m_painter = new VadodedizCellDelegate(this);
    m_widthScale = ColumnWidthScale(m_painter->Font());
    setFont(m_painter->Font());
    setModel(&m_model);
    setItemDelegate(m_painter);
    setHorizontalHeader(new VadodedizGridHeader(*m_painter, this));
    SetUpRows(this);
    // The vertical header only keeps the room of the fixed column free; the
    // fixed column's view lies over it.
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setFixedWidth(ShownWidth(kSiteNameWidth) + kGridLineWidth);
    // Column 0 is drawn only by the fixed view, so the main view hides it. As a result, this
    // view's scroll positions count from column 1.
    setColumnHidden(kColSiteName, true);
    setCornerButtonEnabled(false);

    SetUpFixedColumn();

    // While running, the timer calls Timer1Timer every kAutoScrollInterval;
    // ReleaseVadodedizSGSelect stops it.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(kAutoScrollInterval);
    connect(m_timer, &QTimer::timeout, this, &VadodedizStringGrid::Timer1Timer);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            &VadodedizStringGrid::VadodedizStringGridTopLeftChanged);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &VadodedizStringGrid::VadodedizStringGridTopLeftChanged);
    // A reset loses the scroll position, so the top row is saved before the reset and restored
    // after it.
    connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            &VadodedizStringGrid::OnModelAboutToBeReset);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &VadodedizStringGrid::OnModelReset);

    ApplyColumnWidths(GridDisplayOptions{});
    // With no model rows the cursor's index is invalid, and Qt's current index is left alone.
    SyncCurrentIndex();
}

VadodedizStringGrid::~VadodedizStringGrid() = default;

VadodedizGridRows& VadodedizStringGrid::Rows() {
    return m_model.Rows();
}

const VadodedizGridRows& VadodedizStringGrid::Rows() const {
    return m_model.Rows();
}

// This is shared by the main view and the fixed column, so both get the same fixed row height and
// behaviour. Selection and editing are turned off in Qt because the grid's own code handles them.
// Per-item scrolling makes each scroll value stand for one row or column.
void VadodedizStringGrid::SetUpRows(QTableView* view) {
    // Fixed sizes everywhere: nothing is measured per row or per column.
    QHeaderView* rows = view->verticalHeader();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAutoScroll(false);
    view->setTabKeyNavigation(false);
    view->setSortingEnabled(false);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
}

void VadodedizStringGrid::SetUpFixedColumn() {
    // The fixed view shares the model and the painter, shows only column 0 and has no scroll bars.
    // It follows the main view's vertical position.
    m_fixed = new SiteNameColumnView(this);
    m_fixed->setObjectName(QStringLiteral("VadodedizFixedColumn"));
    m_fixed->setFont(m_painter->Font());
    m_fixed->setModel(&m_model);
    m_fixed->setItemDelegate(m_painter);
    m_fixed->setHorizontalHeader(new VadodedizGridHeader(*m_painter, m_fixed));
    SetUpRows(m_fixed);
    m_fixed->verticalHeader()->hide();
    m_fixed->setFocusPolicy(Qt::NoFocus);
    m_fixed->setFrameShape(QFrame::NoFrame);
    m_fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 1; c < kGridColumnCount; ++c) m_fixed->setColumnHidden(c, true);
    // The grid filters the fixed view's viewport events, so its own eventFilter sees mouse input
    // over the site-name column. Mouse tracking on both viewports delivers moves even with no
    // button pressed.
    m_fixed->viewport()->installEventFilter(this);
    m_fixed->viewport()->setMouseTracking(true);
    viewport()->setMouseTracking(true);

    // The vertical bars are linked both ways. setValue emits nothing when the value is unchanged,
    // so the echo stops after one round.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_fixed->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_fixed->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    // Resizing the site-name section resizes the vertical header, which is the room the fixed view
    // covers.
    connect(m_fixed->horizontalHeader(), &QHeaderView::sectionResized, this,
            &VadodedizStringGrid::OnFixedColumnResized);
    // It is raised so that it paints over the main view's vertical header.
    m_fixed->raise();
}

// A column's width is that of its cells; the grid line right of them takes
// one more pixel of the section.
void VadodedizStringGrid::ApplyColumnWidths(const GridDisplayOptions& options) {
    // The site-name column is sized in the fixed view only. The resize signal from that call lets
    // OnFixedColumnResized match the vertical header to it.
    const auto widths = GridColumnWidths(options);
    for (int c = 1; c < kGridColumnCount; ++c)
        setColumnWidth(c, ShownWidth(widths[c]) + kGridLineWidth);
    m_fixed->setColumnWidth(kColSiteName, ShownWidth(widths[kColSiteName]) + kGridLineWidth);
}

int VadodedizStringGrid::ColumnWidth(int column) const {
    // This undoes ApplyColumnWidths: it returns the section width less the grid line, read from
    // whichever view shows the column.
    if (column == kColSiteName) return m_fixed->columnWidth(kColSiteName) - kGridLineWidth;
    return columnWidth(column) - kGridLineWidth;
}

// The vertical header takes the whole section width, grid line included, as it does in the
// constructor. updateGeometries then moves the viewport and the fixed view to fit.
void VadodedizStringGrid::OnFixedColumnResized(int logicalIndex, int, int newSize) {
    if (logicalIndex != kColSiteName) return;
    verticalHeader()->setFixedWidth(newSize);
    updateGeometries();
}

// The order is: base layout, then snapping to whole rows, then placing the fixed column from the
// viewport geometry that results.
void VadodedizStringGrid::updateGeometries() {
    QTableView::updateGeometries();
    KeepWholeRows(this);
    PlaceFixedColumn();
}

void VadodedizStringGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    KeepWholeRows(this);
}

// The grid scrolls by whole rows and columns: scroll position v shows row
// (column) v first, right under the header. Qt's views scrolled to the end
// show the last row flush with the bottom edge instead, which leaves the top
// row half under the header; the offsets are put back to whole rows, and
// the space below the last row stays empty.
void KeepWholeRows(QTableView* view) {
    // setOffsetToSectionPosition(v) moves the offset to the start of section v. With rows of 16
    // pixels and value 5, the offset becomes 80 whatever Qt had chosen. The viewport is repainted
    // only if an offset actually changed.
    bool moved = false;
    auto align = [&moved](QHeaderView* header, const QScrollBar* bar) {
        const int before = header->offset();
        header->setOffsetToSectionPosition(bar->value());
        moved = moved || header->offset() != before;
    };
    align(view->verticalHeader(), view->verticalScrollBar());
    align(view->horizontalHeader(), view->horizontalScrollBar());
    if (moved) view->viewport()->update();
}

void VadodedizStringGrid::PlaceFixedColumn() {
    if (!m_fixed) return;
    // The fixed view covers the vertical header's width, left of the viewport. It also reaches up
    // by the horizontal header's height, so its own header lines up with the main one.
    const QRect area = viewport()->geometry();
    const int width = verticalHeader()->width();
    const int header = horizontalHeader()->height();
    m_fixed->setGeometry(area.left() - width, area.top() - header, width, area.height() + header);
    // The fixed view's rows scroll with the main view's.
    m_fixed->verticalScrollBar()->setRange(verticalScrollBar()->minimum(),
                                           verticalScrollBar()->maximum());
    m_fixed->verticalScrollBar()->setValue(verticalScrollBar()->value());
    KeepWholeRows(m_fixed);
}

void VadodedizStringGrid::OnModelAboutToBeReset() {
    // This is saved before the rows change, because a reset can shrink the scroll range and clamp
    // the bar's value.
    m_topBeforeReset = TopRow();
}

void VadodedizStringGrid::OnModelReset() {
    // Scroll ranges now, so that the top row and the cursor can be placed.
    executeDelayedItemsLayout();
    SetTopRow(m_topBeforeReset);
    GridSelection& s = Rows().Selection;
    // For example, cursor 40 with 12 data rows (RowCount 13) becomes 12.
    s.CursorRow = std::clamp(s.CursorRow, 1, LastRow());
    SyncCurrentIndex();
    // After that, the view scrolls only if the clamped cursor is off screen.
    AdjustVadodedizSGTopRow();
    DrawVadodedizSGAll();
}

// ---- positions ----

int VadodedizStringGrid::RowCount() const {
    return Rows().GetVadodedizSGRowCount();
}

int VadodedizStringGrid::LastRow() const {
    // This is at least 1 even for the empty grid (RowCount 1), so clamps always leave the cursor
    // on row 1.
    return std::max(1, RowCount() - 1);
}

int VadodedizStringGrid::CursorRow() const {
    return Rows().Selection.CursorRow;
}

void VadodedizStringGrid::SetCursorRow(int row) {
    Rows().Selection.CursorRow = std::clamp(row, 1, LastRow());
    SyncCurrentIndex();
}

void VadodedizStringGrid::SetCursorColumn(int column) {
    // Column 0 belongs to the fixed view and is never the cursor column.
    m_cursorColumn = std::clamp(column, 1, kGridColumnCount - 1);
    SyncCurrentIndex();
}

void VadodedizStringGrid::SyncCurrentIndex() {
    // Model row CursorRow - 1 is the cursor's grid row. m_syncingCurrent tells currentChanged that
    // the change came from here, so the cursor is not written back.
    const QModelIndex index = m_model.index(CursorRow() - 1, m_cursorColumn);
    if (!index.isValid() || index == currentIndex()) return;
    m_syncingCurrent = true;
    setCurrentIndex(index);
    m_syncingCurrent = false;
}

void VadodedizStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (m_syncingCurrent || !current.isValid()) return;
    // The view's own handling moved the cursor (keys the grid leaves alone).
    Rows().Selection.CursorRow = current.row() + 1;
    // A current index in the hidden column 0 becomes cursor column 1.
    m_cursorColumn = std::max(current.column(), 1);
    AdjustVadodedizSGTopRow();
}

int VadodedizStringGrid::TopRow() const {
    // Scroll value v shows model row v first, which is grid row v + 1.
    return verticalScrollBar()->value() + 1;
}

void VadodedizStringGrid::SetTopRow(int row) {
    verticalScrollBar()->setValue(std::max(row, 1) - 1);
}

int VadodedizStringGrid::VisibleRowCount() const {
    // Only whole rows count: a viewport 100 pixels high with rows of 16 pixels fits 6. Even a tiny
    // viewport gives 1.
    return std::max(1, viewport()->height() / kRowHeight);
}

int VadodedizStringGrid::LeftColumn() const {
    // Column 0 is hidden in this view, so scroll position v shows column v + 1
    // first.
    return horizontalScrollBar()->value() + 1;
}

void VadodedizStringGrid::SetLeftColumn(int column) {
    horizontalScrollBar()->setValue(std::clamp(column, 1, kGridColumnCount - 1) - 1);
}

int VadodedizStringGrid::VisibleColumnCount() const {
    // Counts the columns from LeftColumn whose right edge fits in the viewport. With widths 60, 60
    // and 60 and a viewport 150 pixels wide, the running widths are 60 and 120, then 180 stops the
    // count at 2. The result is at least 1.
    const int width = viewport()->width();
    int used = 0;
    int count = 0;
    for (int c = LeftColumn(); c < kGridColumnCount; ++c) {
        used += columnWidth(c);
        if (used > width) break;
        ++count;
    }
    return std::max(count, 1);
}

int VadodedizStringGrid::LastLeftColumn() const {
    // The bar's maximum is the last scroll position, which shows column maximum + 1 at the left,
    // as LeftColumn computes.
    return horizontalScrollBar()->maximum() + 1;
}

QPoint VadodedizStringGrid::CellAt(const QPoint& pos, bool fixedColumn) const {
    int column = kColSiteName;
    // In the fixed view the column is always 0. Elsewhere, a negative x gives -1, and columnAt
    // gives -1 past the last column.
    if (!fixedColumn) column = pos.x() < 0 ? -1 : columnAt(pos.x());
    // A negative y (over the header) gives row 0. Otherwise rows are counted from TopRow in whole
    // kRowHeight steps, so y 35 with rows of 16 pixels and top row 5 gives row 7. Below the grid's
    // end, this can pass the last row.
    const int row = pos.y() < 0 ? 0 : TopRow() + pos.y() / kRowHeight;
    return QPoint(column, row);
}

void VadodedizStringGrid::DrawVadodedizSGAll() {
    SetCurrentFunctionId(kFnMainFormSubDrawVadodedizSGAll);
    // Both viewports are repainted, because the site-name column lives in the other view.
    viewport()->update();
    m_fixed->viewport()->update();
}

void VadodedizStringGrid::AdjustVadodedizSGTopRow() {
    SetCurrentFunctionId(kFnMainFormSubAdjustVadodedizSGTopRow);
    const int cursor = CursorRow();
    const int visible = VisibleRowCount();
    // The view scrolls as little as possible. For example, with top row 1, 10 visible rows and
    // cursor 15, the top row becomes 6, showing rows 6 to 15 with the cursor at the bottom.
    if (cursor < TopRow()) {
        SetTopRow(cursor);
    } else if (cursor >= TopRow() + visible) {
        SetTopRow(std::max(1, cursor - visible + 1));
    }
}

void VadodedizStringGrid::ResetVadodedizSGSelect() {
    // The column passed is the leftmost shown column, LeftColumn.
    Rows().Selection.Reset(CursorRow(), LeftColumn());
}

void VadodedizStringGrid::ReleaseVadodedizSGSelect() {
    // The timer stops too, so Timer1Timer does not run until the timer is started again.
    Rows().Selection.Release();
    m_timer->stop();
}

}  // namespace kestrel
