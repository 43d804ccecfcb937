#pragma once
// The partners whose last checks all missed the link back, as a table:
// entry ID, site name, URL, checks in a row, since, last found. Texts are
// made when a cell is drawn, so a long list costs nothing until it is seen.

#include <QAbstractTableModel>

#include <vector>

#include "core/history/check_history_store.h"

namespace kestrel {

class FailingPartnersModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kEntryId, kSiteName, kSiteUrl, kStreak, kSince, kLastFound, kColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void SetPartners(std::vector<HistoryFailingPartner> partners);
    const std::vector<HistoryFailingPartner>& Partners() const { return m_partners; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<HistoryFailingPartner> m_partners;
};

}  // namespace kestrel
