/*
 * Carries out the grid's cell edits by shifting strings inside the fixed 16-cell rows, and keeps a
 * one-shot clipboard for single cells.
 */
#include "core/import/alignment_grid.h"

#include <algorithm>

#include "core/text/sjis.h"

namespace kestrel {
namespace {

// Cells of row from column on move one left; the last one empties.
void ShiftLeft(AlignmentGrid::Row& row, std::size_t column) {
    // Moves cells column+1 to P onto column to O; P is left moved-from, so it is cleared. For
    // column 3, D takes E, and so on to O taking P, and P ends empty.
    std::move(row.begin() + static_cast<std::ptrdiff_t>(column) + 1, row.end(),
              row.begin() + static_cast<std::ptrdiff_t>(column));
    row.back().clear();
}

}  // namespace

bool AlignmentGrid::SetCell(int row, int column, std::string text) {
    if (!IsCell(row, column)) return false;
    m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
    return true;
}

bool AlignmentGrid::DeleteColumn(int column) {
    if (column < 0 || column >= kColumns || m_rows.empty()) return false;
    for (Row& row : m_rows) ShiftLeft(row, static_cast<std::size_t>(column));
    return true;
}

bool AlignmentGrid::DeleteRow(int row) {
    if (row < 0 || row >= RowCount()) return false;
    m_rows.erase(m_rows.begin() + row);
    return true;
}

bool AlignmentGrid::InsertCell(int row, int column) {
    if (!IsCell(row, column)) return false;
    Row& r = m_rows[static_cast<std::size_t>(row)];
    // Shifts the cells from column to O one to the right, overwriting P; for column 15 the range
    // is empty and only P is cleared.
    std::move_backward(r.begin() + column, r.end() - 1, r.end());
    r[static_cast<std::size_t>(column)].clear();
    return true;
}

bool AlignmentGrid::DeleteCell(int row, int column) {
    if (!IsCell(row, column)) return false;
    ShiftLeft(m_rows[static_cast<std::size_t>(row)], static_cast<std::size_t>(column));
    return true;
}

bool AlignmentGrid::CombineCell(int row, int column) {
    // P has no right-hand neighbour, so it cannot be combined.
    if (!IsCell(row, column) || column >= kColumns - 1) return false;
    Row& r = m_rows[static_cast<std::size_t>(row)];
    std::string combined =
        r[static_cast<std::size_t>(column)] + r[static_cast<std::size_t>(column) + 1];
    if (combined.size() > kCombinedCellBytes) combined = SjisCut(combined, kCombinedCellBytes);
    r[static_cast<std::size_t>(column)] = std::move(combined);
    // Deleting the neighbour shifts the cells after it to the left: combining B moves D to P onto
    // C to O.
    ShiftLeft(r, static_cast<std::size_t>(column) + 1);
    return true;
}

std::vector<std::vector<std::string>> AlignmentGrid::ImportRows() const {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(m_rows.size());
    // Each row becomes 16 strings, empty cells included.
    for (const Row& r : m_rows) rows.emplace_back(r.begin(), r.end());
    return rows;
}

void CellClipboard::Copy(const AlignmentGrid& grid, int row, int column) {
    // A cell out of range leaves the clipboard text unchanged.
    if (row < 0 || row >= grid.RowCount() || column < 0 || column >= AlignmentGrid::kColumns)
        return;
    m_text = grid.Cell(row, column);
}

bool CellClipboard::Paste(AlignmentGrid& grid, int row, int column) {
    // An empty clipboard never pastes. A failed SetCell keeps the text, and a successful one
    // empties it, so a second paste returns false.
    if (m_text.empty() || !grid.SetCell(row, column, m_text)) return false;
    m_text.clear();
    return true;
}

}  // namespace kestrel
