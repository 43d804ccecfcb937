/*
 * Keeps the radio buttons both in a list, which maps each index to its button, and in an exclusive
 * QButtonGroup whose ids equal those indexes, so checkedId is the item index and idToggled reports
 * it.
 */
#include "gui/util/radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace kestrel {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), m_group(new QButtonGroup(this)) {
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // idToggled fires for the button turned off as well as for the one turned on; only the
        // latter is passed on, so one change emits once.
        if (checked) emit ItemIndexChanged(id);
    });
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(0);
}

void RadioGroup::SetItems(const QStringList& items, int columns) {
    for (QRadioButton* button : m_buttons) {
        m_group->removeButton(button);
        delete button;
    }
    m_buttons.clear();
    if (columns < 1) columns = 1;
    const auto count = static_cast<int>(items.size());
    // Example: 5 items in 2 columns give 3 rows, which puts items 0 to 2 in column 0 and items 3
    // and 4 in column 1.
    const int rows = (count + columns - 1) / columns;
    // The cast relies on the constructor having installed a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(layout());
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        button->setObjectName(objectName() + QStringLiteral("Item") + QString::number(i));
        m_group->addButton(button, i);
        grid->addWidget(button, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
        m_buttons.append(button);
    }
}

int RadioGroup::ItemIndex() const {
    return m_group->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < Count()) {
        m_buttons.at(index)->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; uncheck through a
    // non-exclusive moment.
    m_group->setExclusive(false);
    for (QRadioButton* button : m_buttons) button->setChecked(false);
    m_group->setExclusive(true);
}

}  // namespace kestrel
