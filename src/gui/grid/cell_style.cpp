/*
 * Maps grid cell data to painting choices: a link state to a symbol style, a page-label value to a
 * colour, and the palette's highlight to the two selection backgrounds.
 */
#include "gui/grid/cell_style.h"

#include <QPalette>

#include "core/list/vadodediz_data_set.h"

namespace kestrel {

StateSymbolStyle StateSymbolFor(std::int32_t linkState, bool selected) {
    struct Row {
        const char* symbol;
        int dx, dy, pointSize;
        bool bold;
        QRgb colour;
    };
    // Indexed by link state, from state 0 at row 0 to state 4 at row 4; each row's offsets and
    // point size feed the delegate's DrawStateSymbol.
    static constexpr Row kStates[] = {
        {"new", 2, -1, 8, false, 0xC0C0C0}, {"<<<", 1, -1, 8, true, 0x4444FF},
        {"●", 6, -2, 10, true, 0x00CC00},   {"×", 5, -2, 11, true, 0xFF0000},
        {"？", 5, -2, 11, true, 0xFF00FF},
    };
    // Negative or too-large states give a default style with an empty symbol, which the delegate
    // draws as nothing.
    if (linkState < 0 || linkState >= static_cast<std::int32_t>(std::size(kStates))) return {};
    const Row& row = kStates[linkState];
    return StateSymbolStyle{QString::fromUtf8(row.symbol),
                            row.dx,
                            row.dy,
                            row.pointSize,
                            row.bold,
                            selected ? QColor(Qt::white) : QColor(row.colour)};
}

QColor PageLabelColour(std::int32_t topSub) {
    switch (topSub) {
        case kTopSubTop:
            return QColor(0x66, 0x66, 0xFF);
        case kTopSubSub:
            return QColor(0x00, 0x99, 0x00);
        case kTopSubBoth:
            return QColor(0xAA, 0xAA, 0x00);
        default:
            return QColor(Qt::black);
    }
}

QColor FixedSelectColour(const QPalette& palette) {
    // lighter(125) returns the active highlight 25% brighter, so the site-name cell differs from
    // SelectColour's plain highlight.
    return palette.color(QPalette::Active, QPalette::Highlight).lighter(125);
}

QColor SelectColour(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Highlight);
}

}  // namespace kestrel
