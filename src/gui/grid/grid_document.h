#pragma once
// What the grid and the display command read from the open document: its
// display options and its insert-box list (row 0 "なし", ID 0). A member left
// empty stands for a new document: default options, only the "なし" row.

#include <functional>
#include <string>

#include "gui/grid/grid_columns.h"

namespace kestrel {

class InsertBoxList;
struct DocumentSettings;

struct GridDocument {
    std::function<GridDisplayOptions()> displayOptions;
    // The rows of the insert-box list, "なし" included.
    std::function<int()> insertBoxRowCount;
    // The name of a row of the insert-box list (Shift_JIS).
    std::function<std::string(int row)> insertBoxRowName;
    // The ID of a row of the insert-box list (0 for "なし"), -1 when none.
    std::function<int(int row)> insertBoxIdOfRow;
    // The name of the box with an ID (Shift_JIS); empty for ID 0, a free ID
    // or an ID outside 0-999.
    std::function<std::string(int id)> insertBoxNameOfId;

    GridDisplayOptions DisplayOptions() const;
    int InsertBoxRowCount() const;
    std::string InsertBoxRowName(int row) const;
    int InsertBoxIdOfRow(int row) const;
    std::string InsertBoxNameOfId(int id) const;
};

// The grid's view of a document's settings and insert-box list; both must
// outlive the result (the window keeps them for the open document).
GridDocument GridDocumentOf(const DocumentSettings& settings, const InsertBoxList& boxes);

}  // namespace kestrel
