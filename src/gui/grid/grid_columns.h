#pragma once
// What the main list grid shows besides the cell texts: the column widths
// the document's display options give, and the labels the number columns
// are drawn as.

#include <QString>

class QFont;

#include <array>
#include <cstdint>

#include "gui/grid/grid_row.h"

namespace kestrel {

// The display options of the open document that shape the grid.
struct GridDisplayOptions {
    bool wideSiteName = false;    // サイト名を広く表示する: column 0 240 pixels wide
    bool foldInsertBox1 = false;  // column 9 folded to 4 pixels
    bool foldInsertBox2 = false;  // column 10
    bool foldInsertBox3 = false;  // column 11
};

inline constexpr int kSiteNameWidth = 180;
inline constexpr int kWideSiteNameWidth = 240;
inline constexpr int kInsertBoxWidth = 64;
inline constexpr int kFoldedInsertBoxWidth = 4;

// The width of every column when the main window is created.
const std::array<int, kGridColumnCount>& DefaultColumnWidths();
// The widths the display options give (the other columns keep their
// default widths).
std::array<int, kGridColumnCount> GridColumnWidths(const GridDisplayOptions& options);

// The widths above are the design's: pixels of a 12-pixel UI font whose
// half-width characters (digits, Latin letters, half-width kana) are 6
// pixels wide. The grid shows every column wider or narrower by how much
// wider the actual UI font draws the reference text than the design font
// did, so that the texts the widths were made for still fit. The widths
// themselves (the display options, what documents keep) stay the design's.
inline constexpr char kWidthReferenceText[] = "0123456789";
inline constexpr int kDesignReferenceWidth = 60;  // 10 half-width digits
// The factor for a UI font: its width of the reference text over the
// design's, never below 1 (a narrower font keeps the design's widths).
double ColumnWidthScale(const QFont& font);
// A design width as shown with a scale.
int ScaledColumnWidth(int designWidth, double scale);

// The header text of a column, as shown.
QString GridHeaderText(int column);

// The label a number column is drawn as, for its decoded value: "on" (2),
// the state symbol (3), "ﾄｯﾌﾟ"/"サブ"/"両方" (4), the link kind (5), "〆"
// (6), "自分"/"相手" (7). Empty for other values and for the other columns
// (the insert-box columns show the box's name instead).
QString NumberCellLabel(int column, std::int32_t value);

}  // namespace kestrel
