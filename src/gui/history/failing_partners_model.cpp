/*
 * Serves a list of HistoryFailingPartner to Qt views as a flat six-column table. SetPartners
 * replaces the whole list inside a model reset, so views drop every row and selection at once.
 * data turns a row's Shift_JIS strings and times into display text only when a view asks for that
 * cell.
 */
#include "gui/history/failing_partners_model.h"

#include "core/history/history_texts.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {

void FailingPartnersModel::SetPartners(std::vector<HistoryFailingPartner> partners) {
    beginResetModel();
    m_partners = std::move(partners);
    endResetModel();
}

int FailingPartnersModel::rowCount(const QModelIndex& parent) const {
    // Rows exist only at the top level; a valid parent means a child of a row, which has none.
    return parent.isValid() ? 0 : static_cast<int>(m_partners.size());
}

int FailingPartnersModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant FailingPartnersModel::data(const QModelIndex& index, int role) const {
    // Also refuses rows past the list, such as from an index kept across a reset.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const HistoryFailingPartner& p = m_partners[static_cast<std::size_t>(index.row())];
    // Only the streak column is right-aligned. Alignment is answered before display-only roles are
    // filtered out.
    if (role == Qt::TextAlignmentRole && index.column() == kStreak)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case kEntryId:
            return SjisToQString(p.entryId);
        case kSiteName:
            return SjisToQString(p.siteName);
        case kSiteUrl:
            return SjisToQString(p.siteUrl);
        case kStreak:
            // Returned as an int, not a string.
            return p.streak;
        case kSince:
            return QString::fromStdString(HistoryTimeText(p.since));
        case kLastFound:
            // A partner with no lastFound gets an empty cell.
            return p.lastFound ? QString::fromStdString(HistoryTimeText(*p.lastFound)) : QString();
        default:
            return {};
    }
}

QVariant FailingPartnersModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kHeaders[kColumnCount] = {"登録ID", "サイト名",   "URL",
                                                       "連続",   "消えた点検", "最後の掲載"};
    // The section is checked before kHeaders is indexed.
    if (section < 0 || section >= kColumnCount) return {};
    return QString::fromUtf8(kHeaders[section]);
}

}  // namespace kestrel
