#pragma once
// The alignment grid of the HTML link import: rows of 16 cells (columns A to
// P) holding the link information of one block, edited cell by cell before
// the rows are imported. Every operation acts only on a cell of an existing
// row and returns whether it changed anything.

#include <array>
#include <string>
#include <vector>

#include "core/import/import_fields.h"

namespace kestrel {

class AlignmentGrid final {
public:
    static constexpr int kColumns = kImportColumns;
    static constexpr int kMaxRows = 1000;
    static constexpr std::size_t kCombinedCellBytes = 255;
    using Row = std::array<std::string, kColumns>;

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const Row& RowAt(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    const std::vector<Row>& Rows() const { return m_rows; }
    const std::string& Cell(int row, int column) const {
        return RowAt(row)[static_cast<std::size_t>(column)];
    }
    bool SetCell(int row, int column, std::string text);

    void Clear() { m_rows.clear(); }
    void AppendRow(Row row = {}) { m_rows.push_back(std::move(row)); }

    // 列削除: in every row the cells right of column move one left, P empties.
    bool DeleteColumn(int column);
    // 行削除: the rows below move up.
    bool DeleteRow(int row);
    // セル挿入: the cell and those right of it move one right (P is lost).
    bool InsertCell(int row, int column);
    // セル削除: the cells right of the cell move one left over it, P empties.
    bool DeleteCell(int row, int column);
    // セル結合: for A to O, the cell takes the text of its right-hand
    // neighbour after its own (cut to 255 bytes) and the neighbour is deleted.
    bool CombineCell(int row, int column);

    // The rows as the row import takes them.
    std::vector<std::vector<std::string>> ImportRows() const;

private:
    bool IsCell(int row, int column) const {
        return row >= 0 && row < RowCount() && column >= 0 && column < kColumns;
    }
    std::vector<Row> m_rows;
};

// The cell clipboard of the import window (apart from the system clipboard):
// a paste writes its text once and empties it.
class CellClipboard final {
public:
    void Copy(const AlignmentGrid& grid, int row, int column);
    bool Paste(AlignmentGrid& grid, int row, int column);
    const std::string& Text() const { return m_text; }
    void Clear() { m_text.clear(); }

private:
    std::string m_text;
};

}  // namespace kestrel
