#pragma once
// The grid's selection state, shared by the commands: the current row that
// single-record commands act on and the highlighted range of rows that range
// commands act on. Rows count the header as row 0.

namespace kestrel {

struct GridSelection {
    int CurrentRow = 1;  // row of the single-record commands
    int CursorRow = 1;   // the grid's cursor row as the core last set it
    int StartRow = 1;    // first highlighted row (StartRow <= EndRow)
    int EndRow = 1;      // last highlighted row
    int AnchorRow = 1;   // where the last selection began
    int AnchorColumn = 1;
    bool Dragging = false;
    int AutoScroll = 0;  // 0 none, 1 up, 2 down
    int LastMouseRow = 1;
    int MouseRow = 0;  // row under the mouse
    bool AfterDoubleClick = false;

    // Extends the selection from the anchor row to row (MainFormSub_SetVadodedizSGSelect);
    // rowCount is the grid's row count, header included.
    void SetSelect(int row, int rowCount);
    // Ends a drag (MainFormSub_ReleaseVadodedizSGSelect); the window stops its
    // auto-scroll timer.
    void Release();
    // Selects only cursorRow, anchored there (MainFormSub_ResetVadodedizSGSelect).
    void Reset(int cursorRow, int leftColumn);

    int SelectedRowCount() const { return EndRow - StartRow + 1; }
};

}  // namespace kestrel
