#include "core/list/grid_selection.h"

#include <algorithm>

#include "core/util/function_id.h"

namespace kestrel {

void GridSelection::SetSelect(int row, int rowCount) {
    SetCurrentFunctionId(kFnMainFormSubSetVadodedizSGSelect);
    if (AnchorRow < row) {
        StartRow = AnchorRow;
        EndRow = std::min(row, rowCount - 1);
    } else {
        StartRow = std::max(row, 1);
        EndRow = AnchorRow;
    }
}

void GridSelection::Release() {
    SetCurrentFunctionId(kFnMainFormSubReleaseVadodedizSGSelect);
    Dragging = false;
    AutoScroll = 0;
}

void GridSelection::Reset(int cursorRow, int leftColumn) {
    SetCurrentFunctionId(kFnMainFormSubResetVadodedizSGSelect);
    StartRow = EndRow = AnchorRow = cursorRow;
    AnchorColumn = leftColumn;
}

}  // namespace kestrel
