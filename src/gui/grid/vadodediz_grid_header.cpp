/*
 * Sets up the grid's horizontal header as one row of fixed height, with sections the user can
 * resize but not click, move or highlight. Each section's drawing goes to the shared cell painter,
 * which gets the section's text from GridHeaderText and the header's own palette.
 */
#include "gui/grid/vadodediz_grid_header.h"

#include "gui/grid/grid_columns.h"
#include "gui/grid/vadodediz_cell_delegate.h"

namespace kestrel {

VadodedizGridHeader::VadodedizGridHeader(const VadodedizCellDelegate& painter, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_painter(painter) {
    setSectionResizeMode(QHeaderView::Interactive);
    setMinimumSectionSize(kFoldedInsertBoxWidth + 1);
    setStretchLastSection(false);
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionsMovable(false);
    setFixedHeight(kHeight);
    setFont(painter.Font());
}

QSize VadodedizGridHeader::sizeHint() const {
    // Nothing is measured: the header row has a fixed height.
    return QSize(length(), kHeight);
}

void VadodedizGridHeader::paintSection(QPainter* painter, const QRect& rect,
                                       int logicalIndex) const {
    // An invalid rect, such as that of a section of zero width, is skipped before the painter is
    // called.
    if (!rect.isValid()) return;
    m_painter.DrawVadodedizCellHead(painter, rect, GridHeaderText(logicalIndex), palette());
}

}  // namespace kestrel
