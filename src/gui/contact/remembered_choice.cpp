/*
 * Keeps a combo box's fixed-document choice across showings: Remember stores the chosen index and
 * title, and Fill refills the box and restores that choice.
 */
#include "gui/contact/remembered_choice.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "core/contact/fixed_documents.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {

int RememberedChoice::Fill(QComboBox& box, const std::vector<FixedDocument>& documents) const {
    const QSignalBlocker blocker(box);
    box.clear();
    for (const std::string& choice : FixedDocumentChoices(documents))
        box.addItem(SjisToQString(choice));
    int index = 0;
    // Item k stands for documents[k-1], because item 0 comes before the titles; index 2, for
    // example, is kept only while documents[1] still has the remembered title.
    if (m_index >= 1 && m_index <= static_cast<int>(documents.size()) &&
        documents[static_cast<std::size_t>(m_index - 1)].Title == m_title) {
        index = m_index;
    }
    box.setCurrentIndex(index);
    return index;
}

void RememberedChoice::Remember(const QComboBox& box) {
    m_index = box.currentIndex();
    m_title = m_index >= 1 ? QStringToSjis(box.currentText()) : std::string();
}

}  // namespace kestrel
