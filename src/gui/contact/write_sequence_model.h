#pragma once
// The stepping window's list of partners ("書き込みサイト一覧") as a table
// model over the sequence: site name and URL, converted when shown, so that
// a sequence of any length is listed at once.

#include <QAbstractTableModel>

#include "core/contact/write_support.h"

namespace kestrel {

class WriteSequenceModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Lists sequence's partners (the model reads it; the caller keeps it).
    void SetSequence(const WriteSequence* sequence);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const WriteSequence* m_sequence = nullptr;
};

}  // namespace kestrel
