#pragma once
// What the main list grid shows besides the cell texts: the column widths
// the document's display options give, and the labels the number columns
// are drawn as.

#include <QString>

#include <array>
#include <cstdint>

#include "core/list/grid_row.h"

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

// The header text of a column, as shown.
QString GridHeaderText(int column);

// The label a number column is drawn as, for its decoded value: "on" (2),
// the state symbol (3), "ﾄｯﾌﾟ"/"サブ"/"両方" (4), the link kind (5), "〆"
// (6), "自分"/"相手" (7). Empty for other values and for the other columns
// (the insert-box columns show the box's name instead).
QString NumberCellLabel(int column, std::int32_t value);

}  // namespace kestrel
