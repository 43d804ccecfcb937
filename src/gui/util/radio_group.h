#pragma once
// A titled group of radio buttons chosen by item index, laid out in columns
// (items fill the first column top to bottom, then the next). Item index -1
// means no button is checked.

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace kestrel {

class RadioGroup final : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);

    // Replaces the items; no item is checked afterwards.
    void SetItems(const QStringList& items, int columns = 1);
    int Count() const { return static_cast<int>(m_buttons.size()); }
    QRadioButton* Button(int index) const { return m_buttons.value(index); }

    // The checked item, -1 when none.
    int ItemIndex() const;
    // Checks item index; any value outside the items unchecks all.
    void SetItemIndex(int index);

signals:
    void ItemIndexChanged(int index);

private:
    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
};

}  // namespace kestrel
