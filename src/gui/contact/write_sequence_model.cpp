/*
 * Presents a WriteSequence that the caller owns as a flat two-column table, which is reset
 * whenever the sequence is replaced.
 */
#include "gui/contact/write_sequence_model.h"

#include "gui/util/sjis_qstring.h"

namespace kestrel {

void WriteSequenceModel::SetSequence(const WriteSequence* sequence) {
    // The reset brackets the swap so that attached views drop the old sequence's rows before they
    // read the new ones.
    beginResetModel();
    m_sequence = sequence;
    endResetModel();
}

int WriteSequenceModel::rowCount(const QModelIndex& parent) const {
    // A valid parent asks for child rows, and a flat table has none.
    return parent.isValid() || !m_sequence ? 0 : m_sequence->Size();
}

int WriteSequenceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant WriteSequenceModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !m_sequence || !index.isValid()) return {};
    const WriteTarget& target = m_sequence->Targets()[static_cast<std::size_t>(index.row())];
    return SjisToQString(index.column() == 0 ? target.SiteName : target.Url);
}

QVariant WriteSequenceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("サイト名") : QStringLiteral("BBS・メールフォームURL");
}

}  // namespace kestrel
