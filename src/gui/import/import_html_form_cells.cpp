// The block list and the alignment grid of the HTML import window: showing
// them, hand edits and the cell operations with the cell clipboard.
#include <QTableWidget>

#include "core/import/html_link_import.h"
#include "gui/import/import_html_form.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {

// Rebuilds the block list from the importer: one row per block with its 1-based number, URL and
// label, converted from Shift JIS; three blocks give rows 1 to 3, and no blocks give zero rows.
void ImportHtmlForm::ShowBlocks() {
    const auto& blocks = m_import->Blocks();
    m_blocks->clearContents();
    m_blocks->setRowCount(static_cast<int>(blocks.size()));
    for (int i = 0; i < static_cast<int>(blocks.size()); ++i) {
        const HtmlBlock& block = blocks[static_cast<std::size_t>(i)];
        m_blocks->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
        m_blocks->setItem(i, 1, new QTableWidgetItem(SjisToQString(block.url)));
        m_blocks->setItem(i, 2, new QTableWidgetItem(SjisToQString(block.Label())));
    }
}

void ImportHtmlForm::ShowGrid() {
    const AlignmentGrid& grid = m_import->Grid();
    // Set so CellEdited ignores the cellChanged signals of the setItem calls below; without it,
    // filling would write every cell back into the grid.
    m_filling = true;
    m_alignment->clearContents();
    m_alignment->setRowCount(grid.RowCount());
    for (int r = 0; r < grid.RowCount(); ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        // The number cell is enabled only: neither selectable nor editable.
        number->setFlags(Qt::ItemIsEnabled);
        m_alignment->setItem(r, 0, number);
        for (int c = 0; c < AlignmentGrid::kColumns; ++c)
            m_alignment->setItem(r, c + 1, new QTableWidgetItem(SjisToQString(grid.Cell(r, c))));
    }
    m_filling = false;
}

void ImportHtmlForm::CellEdited(int row, int column) {
    // Edits made while filling and the number column are not grid data.
    if (m_filling || column < 1) return;
    const QTableWidgetItem* item = m_alignment->item(row, column);
    // Table column c maps back to grid column c-1; a missing item is stored as an empty cell,
    // converted to Shift JIS.
    m_import->Grid().SetCell(row, column - 1, QStringToSjis(item ? item->text() : QString()));
}

// Turns the current table cell into grid coordinates; false when there is no current cell, when
// the number column (-1 after the shift) is current, or when the cell lies outside the grid.
bool ImportHtmlForm::SelectedCell(int& row, int& column) const {
    row = m_alignment->currentRow();
    column = m_alignment->currentColumn() - 1;
    return row >= 0 && row < m_import->Grid().RowCount() && column >= 0 &&
           column < AlignmentGrid::kColumns;
}

void ImportHtmlForm::SelectCell(int row, int column) {
    // A deletion can shrink the table; with 5 rows and the last one (4) deleted, min(4, 3) selects
    // row 3, and an empty table selects nothing.
    row = std::min(row, m_alignment->rowCount() - 1);
    if (row >= 0) m_alignment->setCurrentCell(row, column + 1);
}

template <typename Op>
void ImportHtmlForm::RunCellOperation(Op op) {
    int row = 0;
    int column = 0;
    if (!SelectedCell(row, column)) return;
    // The operation returns whether it changed the grid; only then is the table rebuilt and the
    // selection put back in the same place.
    if (op(m_import->Grid(), row, column)) {
        ShowGrid();
        SelectCell(row, column);
    }
}

void ImportHtmlForm::DeleteColButtonClick() {
    RunCellOperation([](AlignmentGrid& g, int, int column) { return g.DeleteColumn(column); });
}

void ImportHtmlForm::DeleteRowButtonClick() {
    RunCellOperation([](AlignmentGrid& g, int row, int) { return g.DeleteRow(row); });
}

void ImportHtmlForm::InsertCellButtonClick() {
    RunCellOperation(
        [](AlignmentGrid& g, int row, int column) { return g.InsertCell(row, column); });
}

void ImportHtmlForm::DeleteCellButtonClick() {
    RunCellOperation(
        [](AlignmentGrid& g, int row, int column) { return g.DeleteCell(row, column); });
}

void ImportHtmlForm::CombineCellButtonClick() {
    RunCellOperation(
        [](AlignmentGrid& g, int row, int column) { return g.CombineCell(row, column); });
}

void ImportHtmlForm::CopyCellButtonClick() {
    int row = 0;
    int column = 0;
    // Copying leaves the grid as it is, so nothing is redrawn.
    if (SelectedCell(row, column)) m_clipboard.Copy(m_import->Grid(), row, column);
}

void ImportHtmlForm::PasteCellButtonClick() {
    // Pasting goes through RunCellOperation so the table is refreshed when Paste reports a change.
    RunCellOperation([this](AlignmentGrid& g, int row, int column) {
        return m_clipboard.Paste(g, row, column);
    });
}

}  // namespace kestrel
