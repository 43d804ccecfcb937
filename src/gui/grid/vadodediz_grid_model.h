#pragma once
// The table model over the grid rows of the core: model row m is grid row
// m + 1 (the header row is the view's horizontal header), 24 columns. An
// empty grid, whose hidden row 1 is all the core holds, has no model row.
//
// Bulk work (fills, sorts, deletions) runs inside Reset(), which the views
// see as one model reset: no per-row signals.

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "gui/grid/vadodediz_grid_rows.h"

namespace kestrel {

class VadodedizGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role : int {
        // The decoded number of a number column (2 to 11).
        NumberRole = Qt::UserRole + 1,
        // The cell text as the core holds it (numbers in their encoding).
        CellTextRole,
    };

    explicit VadodedizGridModel(VadodedizGridRows& rows, QObject* parent = nullptr);

    VadodedizGridRows& Rows() { return m_rows; }
    const VadodedizGridRows& Rows() const { return m_rows; }

    // The name of the insert box with an ID (Shift_JIS), for columns 8 to 11.
    void SetInsertBoxNames(std::function<std::string(int id)> nameOfId);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Runs work on the rows as one model reset (also when work throws).
    template <typename Work>
    void Reset(Work&& work) {
        ResetGuard guard(*this);
        std::forward<Work>(work)();
    }
    // The cells of grid rows first..last changed (a command wrote them).
    void RowsChanged(int firstGridRow, int lastGridRow);
    // Every cell may look different (insert-box names, selection).
    void AllChanged();

    // For the cell painter: the shown text, the decoded number and whether
    // the grid row lies in the selection. Rows outside the grid give empty
    // values (a view may paint while a reset is under way).
    QString DisplayText(int gridRow, int column) const;
    std::int32_t Number(int gridRow, int column) const;
    bool IsRowSelected(int gridRow) const;
    bool HasRow(int gridRow) const;

private:
    class ResetGuard final {
    public:
        explicit ResetGuard(VadodedizGridModel& model) : m_model(model) {
            m_model.beginResetModel();
        }
        ~ResetGuard() { m_model.endResetModel(); }
        ResetGuard(const ResetGuard&) = delete;
        ResetGuard& operator=(const ResetGuard&) = delete;

    private:
        VadodedizGridModel& m_model;
    };

    VadodedizGridRows& m_rows;
    std::function<std::string(int id)> m_insertBoxName;
};

// A Shift_JIS cell as a QString (ASCII cells without the codec).
QString CellToQString(std::string_view sjis);

}  // namespace kestrel
