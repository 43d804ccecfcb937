/*
 * Paints every cell of the main grid itself: a background, then clipped text at a fixed offset
 * from the cell's top-left corner, then a grid line on the right edge. paint picks one of four
 * routines by whether the row is selected and whether the cell is in the site-name column. The
 * number columns get their own font and colour, and the link-state column draws a symbol from
 * StateSymbolFor. Each routine records a function ID before drawing. DrawVadodedizCellHead paints
 * a header cell with a raised look built from the palette's light and dark colours.
 */
#include "gui/grid/vadodediz_cell_delegate.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "core/util/function_id.h"
#include "gui/grid/cell_style.h"
#include "gui/grid/grid_row.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/util/fonts.h"

namespace kestrel {
namespace {

// Text sits 2 pixels right of the cell's left edge and 4 below its top.
constexpr int kTextDx = 2;
constexpr int kTextDy = 4;
// The font height the cell offsets were laid out for; m_textShift is measured against it.
constexpr int kLayoutFontHeight = 12;

}  // namespace

VadodedizCellDelegate::VadodedizCellDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_font(UiFont()), m_bold(UiFont()) {
    // The same UI font in bold, used for the page-label and thank-mail columns.
    m_bold.setBold(true);
    // The cell layout is made for a 12-pixel-high font whose text, 4 pixels
    // below the cell's top, ends at the row's bottom. A taller font moves up
    // by the difference so that its lower edge is not cut off.
    m_textShift = std::min(0, kLayoutFontHeight - QFontMetrics(m_font).height());
}

QSize VadodedizCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex&) const {
    // Rows and columns have fixed sizes; nothing is measured.
    return QSize(option.rect.width(), 16);
}

void VadodedizCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    SetCurrentFunctionId(kFnMainFormVadodedizStringGridDrawCell);
    // For any other model the cell is left unpainted, grid line included.
    const auto* model = qobject_cast<const VadodedizGridModel*>(index.model());
    if (!model) return;
    // The model is queried with grid row numbers, one above the view's row index: view row 0 is
    // grid row 1.
    const int gridRow = index.row() + 1;
    const int column = index.column();
    // Selection is tested per row, so every cell of a selected row goes through a select routine.
    const bool selected = model->IsRowSelected(gridRow);
    // The cell proper; its right-most pixel column is the grid line.
    const QRect cell = option.rect.adjusted(0, 0, -1, 0);

    // save and restore keep the routines' pen, font and clip changes from reaching later cells.
    painter->save();
    if (column == kColSiteName) {
        const QString text = model->DisplayText(gridRow, column);
        if (selected)
            DrawVadodedizCellFixSelect(painter, cell, text, option.palette);
        else
            DrawVadodedizCellFix(painter, cell, text);
    } else if (selected) {
        DrawVadodedizCellSelect(painter, cell, *model, gridRow, column, option.palette);
    } else {
        DrawVadodedizCell(painter, cell, *model, gridRow, column);
    }
    // The grid line goes on option.rect's right pixel column, the one left out of cell, and is
    // drawn last so no routine covers it.
    painter->setPen(kGridLineColour);
    painter->drawLine(option.rect.right(), option.rect.top(), option.rect.right(),
                      option.rect.bottom());
    painter->restore();
}

void VadodedizCellDelegate::DrawText(QPainter* painter, const QRect& cell, int x, int y,
                                     const QString& text, const QFont& font,
                                     const QColor& colour) const {
    // Nothing is drawn for empty text or for a cell with no room left after its two-pixel right
    // margin.
    if (text.isEmpty() || cell.width() <= 2) return;
    painter->save();
    // The clip stops two pixels short of the cell's right edge, so a long text is cut off there
    // and never reaches the next cell.
    painter->setClipRect(QRect(cell.left(), cell.top(), cell.width() - 2, cell.height()));
    painter->setFont(font);
    painter->setPen(colour);
    // drawText takes a baseline; adding the ascent makes y the top of the text.
    painter->drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
    painter->restore();
}

void VadodedizCellDelegate::DrawVadodedizCellHead(QPainter* painter, const QRect& rect,
                                                  const QString& text,
                                                  const QPalette& palette) const {
    SetCurrentFunctionId(kFnMainFormSubDrawVadodedizCellHead);
    const QRect cell = rect.adjusted(0, 0, -1, 0);
    painter->save();
    // The fill covers the whole rect, grid-line pixel included; that pixel column is repainted in
    // the shadow colour at the end.
    painter->fillRect(rect, palette.color(QPalette::Button));
    const int textWidth = QFontMetrics(m_font).horizontalAdvance(text);
    int x = cell.left() + 2;
    // A text that fits is centred in the width minus four pixels of margin; otherwise it starts
    // two pixels from the left. Example: cell width 68 and text width 30 give x = left + 2 + 17.
    if (textWidth < cell.width() - 4) x += (cell.width() - 4 - textWidth) / 2;
    DrawText(painter, cell, x, cell.top() + 2, text, m_font, palette.color(QPalette::ButtonText));
    if (cell.width() > 2) {
        // Exclusive right and bottom edges, as the lines are laid out.
        const int l = cell.left(), t = cell.top();
        // r and b lie one past the last pixel, so r - 1 is the cell's right pixel column and b - 1
        // its bottom row.
        const int r = l + cell.width(), b = t + cell.height();
        painter->setPen(palette.color(QPalette::Light));
        painter->drawLine(l, b - 2, l, t);
        painter->drawLine(l, t, r - 1, t);
        painter->setPen(palette.color(QPalette::Dark));
        // Light on the top and left edges, dark on the inner bottom and right edges, and black on
        // the bottom row give a raised look.
        painter->drawLine(l, b - 2, r - 2, b - 2);
        painter->drawLine(r - 1, b - 2, r - 1, t + 1);
        painter->setPen(Qt::black);
        painter->drawLine(l, b - 1, r - 1, b - 1);
    }
    painter->setPen(palette.color(QPalette::Shadow));
    painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    painter->restore();
}

void VadodedizCellDelegate::DrawVadodedizCellFix(QPainter* painter, const QRect& cell,
                                                 const QString& text) const {
    SetCurrentFunctionId(kFnMainFormSubDrawVadodedizCellFix);
    // The site-name cell also draws a black line on its own right pixel, inside cell, next to the
    // grid line that paint adds.
    painter->fillRect(cell, kFixedCellColour);
    DrawText(painter, cell, cell.left() + kTextDx, cell.top() + kTextDy + m_textShift, text, m_font,
             Qt::black);
    painter->setPen(Qt::black);
    painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
}

void VadodedizCellDelegate::DrawVadodedizCellFixSelect(QPainter* painter, const QRect& cell,
                                                       const QString& text,
                                                       const QPalette& palette) const {
    SetCurrentFunctionId(kFnMainFormSubDrawVadodedizCellFixSelect);
    painter->fillRect(cell, FixedSelectColour(palette));
    DrawText(painter, cell, cell.left() + kTextDx, cell.top() + kTextDy + m_textShift, text, m_font,
             Qt::white);
    painter->setPen(Qt::black);
    painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
}

void VadodedizCellDelegate::DrawStateSymbol(QPainter* painter, const QRect& cell, int linkState,
                                            bool selected) const {
    const StateSymbolStyle style = StateSymbolFor(linkState, selected);
    if (style.symbol.isEmpty()) return;
    QFont font = m_font;
    // Point size and boldness come from the style; the family stays that of the UI font.
    font.setPointSize(style.pointSize);
    font.setBold(style.bold);
    // The symbol's offsets are added to the usual text position, which already includes the
    // font-height shift.
    DrawText(painter, cell, cell.left() + kTextDx + style.dx,
             cell.top() + kTextDy + m_textShift + style.dy, style.symbol, font, style.colour);
}

void VadodedizCellDelegate::DrawVadodedizCell(QPainter* painter, const QRect& cell,
                                              const VadodedizGridModel& model, int gridRow,
                                              int column) const {
    SetCurrentFunctionId(kFnMainFormSubDrawVadodedizCell);
    painter->fillRect(cell, Qt::white);
    const int x = cell.left() + kTextDx;
    const int y = cell.top() + kTextDy + m_textShift;
    switch (column) {
        // Each number column listed here has its own font or colour; every other column draws its
        // display text in the normal font in black.
        case kColCheckEnable:
            DrawText(painter, cell, x, y, model.DisplayText(gridRow, column), m_font, kOnColour);
            break;
        case kColLinkState:
            // The link state is drawn from its number, not from its display text.
            DrawStateSymbol(painter, cell, model.Number(gridRow, column), false);
            break;
        case kColTopSub:
            // The page label is bold, in the colour PageLabelColour gives for its value.
            DrawText(painter, cell, x, y, model.DisplayText(gridRow, column), m_bold,
                     PageLabelColour(model.Number(gridRow, column)));
            break;
        case kColThankMail:
            DrawText(painter, cell, x, y, model.DisplayText(gridRow, column), m_bold,
                     kThankMailColour);
            break;
        default:
            DrawText(painter, cell, x, y, model.DisplayText(gridRow, column), m_font, Qt::black);
            break;
    }
}

void VadodedizCellDelegate::DrawVadodedizCellSelect(QPainter* painter, const QRect& cell,
                                                    const VadodedizGridModel& model, int gridRow,
                                                    int column, const QPalette& palette) const {
    SetCurrentFunctionId(kFnMainFormSubDrawVadodedizCellSelect);
    painter->fillRect(cell, SelectColour(palette));
    // A selected link-state cell draws its symbol, which StateSymbolFor turns white; every other
    // column draws white text in the normal font, without the unselected cells' column colours and
    // bold.
    if (column == kColLinkState) {
        DrawStateSymbol(painter, cell, model.Number(gridRow, column), true);
        return;
    }
    DrawText(painter, cell, cell.left() + kTextDx, cell.top() + kTextDy + m_textShift,
             model.DisplayText(gridRow, column), m_font, Qt::white);
}

}  // namespace kestrel
