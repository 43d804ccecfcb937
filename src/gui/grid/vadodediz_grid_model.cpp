/*
 * Presents the core's grid rows to Qt views. Each request turns a model row into a grid row one
 * higher and reads that row's cell from VadodedizGridRows. Text cells are converted to QString,
 * and number columns are decoded. In the insert-box columns, the decoded ID is turned into a name
 * through the callback. RowsChanged and AllChanged turn grid-row ranges into dataChanged signals.
 */
#include "gui/grid/vadodediz_grid_model.h"

#include <algorithm>

#include "gui/grid/grid_columns.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {

QString CellToQString(std::string_view sjis) {
    // An all-ASCII cell skips the codec and goes through Latin-1, which agrees with ASCII below
    // 0x80. An empty view counts as ASCII and gives an empty string. Any byte of 0x80 or above
    // sends the whole cell through SjisToQString.
    const bool ascii = std::all_of(sjis.begin(), sjis.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return QString::fromLatin1(sjis.data(), static_cast<qsizetype>(sjis.size()));
    return SjisToQString(sjis);
}

VadodedizGridModel::VadodedizGridModel(VadodedizGridRows& rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows) {}

void VadodedizGridModel::SetInsertBoxNames(std::function<std::string(int id)> nameOfId) {
    m_insertBoxName = std::move(nameOfId);
    // New names can change every insert-box cell, so every cell is signalled as changed.
    AllChanged();
}

int VadodedizGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // ShownRecordCount is 0 for the empty grid, so its hidden row 1 gets no model row.
    return m_rows.ShownRecordCount();
}

int VadodedizGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kGridColumnCount;
}

bool VadodedizGridModel::HasRow(int gridRow) const {
    // This rejects row 0 (the header) and a hidden row 1, and keeps rows below PhysicalRowCount. A
    // row that passes never makes Cell's CheckRow throw.
    return gridRow >= 1 && gridRow < m_rows.PhysicalRowCount() && !m_rows.IsRowHidden(gridRow);
}

QString VadodedizGridModel::DisplayText(int gridRow, int column) const {
    if (!HasRow(gridRow) || column < 0 || column >= kGridColumnCount) return {};
    const std::string_view cell = m_rows.Cell(column, gridRow);
    if (!IsNumberColumn(column)) return CellToQString(cell);
    const std::int32_t value = DecodeNumberCell(column, cell);
    // Columns from kColInsertBox1 on hold an insert-box ID. An ID of 0 or less, or a missing name
    // callback, shows a blank cell.
    if (column >= kColInsertBox1) {
        if (value <= 0 || !m_insertBoxName) return {};
        return CellToQString(m_insertBoxName(value));
    }
    return NumberCellLabel(column, value);
}

std::int32_t VadodedizGridModel::Number(int gridRow, int column) const {
    // Outside the grid, or for a text column, the result is whatever decoding an empty cell gives
    // for this column.
    if (!HasRow(gridRow) || !IsNumberColumn(column)) return DecodeNumberCell(column, {});
    return m_rows.NumberCell(column, gridRow);
}

bool VadodedizGridModel::IsRowSelected(int gridRow) const {
    // Both ends count: with StartRow 3 and EndRow 5, rows 3, 4 and 5 are selected.
    return gridRow >= m_rows.Selection.StartRow && gridRow <= m_rows.Selection.EndRow;
}

QVariant VadodedizGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int gridRow = index.row() + 1;
    const int column = index.column();
    if (!HasRow(gridRow)) return {};
    switch (role) {
        case Qt::DisplayRole:
            return DisplayText(gridRow, column);
        case NumberRole:
            if (!IsNumberColumn(column)) return {};
            return Number(gridRow, column);
        case CellTextRole:
            // Unlike DisplayRole, number cells come back in their cell encoding, and insert-box
            // IDs are not replaced by names.
            return CellToQString(m_rows.Cell(column, gridRow));
        default:
            return {};
    }
}

QVariant VadodedizGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return GridHeaderText(section);
}

Qt::ItemFlags VadodedizGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Qt is never told a cell is selectable or editable; the selection lives in the rows'
    // GridSelection.
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void VadodedizGridModel::RowsChanged(int firstGridRow, int lastGridRow) {
    const int count = rowCount();
    // Grid rows are clamped to model rows. For example, grid rows 0..12 with 10 model rows become
    // model rows 0..9. A range wholly outside the rows, or an empty grid, emits nothing.
    const int first = std::max(firstGridRow - 1, 0);
    const int last = std::min(lastGridRow - 1, count - 1);
    if (first > last) return;
    emit dataChanged(index(first, 0), index(last, kGridColumnCount - 1));
}

void VadodedizGridModel::AllChanged() {
    const int count = rowCount();
    if (count > 0) emit dataChanged(index(0, 0), index(count - 1, kGridColumnCount - 1));
}

}  // namespace kestrel
