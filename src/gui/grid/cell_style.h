#pragma once
// The colours and fonts of the grid's cells, as plain values so that the
// choices can be checked without painting.

#include <QColor>
#include <QString>

#include <cstdint>

class QPalette;

namespace kestrel {

// The cream of the fixed part (header-less site-name column).
inline const QColor kFixedCellColour{0xFF, 0xFB, 0xF0};
inline const QColor kOnColour{0xFF, 0x00, 0x00};
inline const QColor kThankMailColour{0xFF, 0x00, 0x00};

// How the state column (3) draws a link state: the symbol at
// x = cell left + 2 + dx, y = cell top + 4 + dy, in the grid's font at
// pointSize, bold or not. A selected row draws it white.
struct StateSymbolStyle {
    QString symbol;  // empty: nothing is drawn
    int dx = 0;
    int dy = 0;
    int pointSize = 0;
    bool bold = false;
    QColor colour;
};

StateSymbolStyle StateSymbolFor(std::int32_t linkState, bool selected);

// The colour of a page label (column 4: 0 ﾄｯﾌﾟ, 1 サブ, 2 両方); black for
// other values.
QColor PageLabelColour(std::int32_t topSub);

// The background of a selected site-name cell. The platform has no colour
// for an active title bar's gradient; the theme's highlight, lightened, takes
// its place, so that the fixed cell stands apart from the rest of the row.
QColor FixedSelectColour(const QPalette& palette);
// The background of the other cells of a selected row.
QColor SelectColour(const QPalette& palette);
// The vertical lines between data cells.
inline const QColor kGridLineColour{0xC0, 0xC0, 0xC0};

}  // namespace kestrel
