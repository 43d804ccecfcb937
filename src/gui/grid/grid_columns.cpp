/*
 * Computes the grid's column widths and the texts drawn in headers and number cells.
 * GridColumnWidths starts from the default table and applies the display options. ColumnWidthScale
 * and ScaledColumnWidth turn those design widths into on-screen widths for the actual font. Header
 * texts and number labels are converted from Shift_JIS once and then served from caches that last
 * for the program's run.
 */
#include "gui/grid/grid_columns.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>

#include "core/list/cell_labels.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {

const std::array<int, kGridColumnCount>& DefaultColumnWidths() {
    // One entry per column, in column order; the site-name entry and the four insert-box entries
    // come from the named constants that GridColumnWidths also uses.
    static const std::array<int, kGridColumnCount> widths = {kSiteNameWidth,
                                                             68,
                                                             16,
                                                             28,
                                                             32,
                                                             54,
                                                             16,
                                                             28,
                                                             kInsertBoxWidth,
                                                             kInsertBoxWidth,
                                                             kInsertBoxWidth,
                                                             kInsertBoxWidth,
                                                             80,
                                                             80,
                                                             160,
                                                             160,
                                                             180,
                                                             180,
                                                             180,
                                                             64,
                                                             64,
                                                             64,
                                                             180,
                                                             180};
    return widths;
}

std::array<int, kGridColumnCount> GridColumnWidths(const GridDisplayOptions& options) {
    std::array<int, kGridColumnCount> widths = DefaultColumnWidths();
    widths[kColSiteName] = options.wideSiteName ? kWideSiteNameWidth : kSiteNameWidth;
    const bool folded[] = {options.foldInsertBox1, options.foldInsertBox2, options.foldInsertBox3};
    // The three fold options map, in order, to the three insert-box columns from kColInsertBox2
    // on; the insert-box column before them always keeps its default width here.
    for (int i = 0; i < 3; ++i)
        widths[kColInsertBox2 + i] = folded[i] ? kFoldedInsertBoxWidth : kInsertBoxWidth;
    return widths;
}

double ColumnWidthScale(const QFont& font) {
    const double width =
        QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(kWidthReferenceText));
    // Example: a font drawing the ten digits 72 pixels wide gives 72 / 60 = 1.2; one drawing them
    // 54 wide gives 0.9, clamped to 1.
    return std::max(1.0, width / kDesignReferenceWidth);
}

int ScaledColumnWidth(int designWidth, double scale) {
    // Rounds to the nearest integer, with halves rounded away from zero: 64 at scale 1.2 is 76.8,
    // shown as 77.
    return static_cast<int>(std::lround(designWidth * scale));
}

QString GridHeaderText(int column) {
    if (column < 0 || column >= kGridColumnCount) return {};
    // Built on the first call and kept; later calls only index it. The range check above runs
    // first, so the array is never indexed outside its bounds.
    static const std::array<QString, kGridColumnCount> headers = [] {
        std::array<QString, kGridColumnCount> texts;
        for (int c = 0; c < kGridColumnCount; ++c) texts[c] = SjisToQString(GridHeaderTexts()[c]);
        return texts;
    }();
    return headers[column];
}

QString NumberCellLabel(int column, std::int32_t value) {
    // The labels are few: each is converted once.
    static QHash<const std::string*, QString> converted;
    const std::string& label = GridNumberLabel(column, value);
    // Empty labels return at once and are never stored in the cache.
    if (label.empty()) return {};
    auto it = converted.constFind(&label);
    if (it == converted.constEnd()) it = converted.insert(&label, SjisToQString(label));
    return *it;
}

}  // namespace kestrel
