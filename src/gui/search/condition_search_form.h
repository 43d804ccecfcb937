#pragma once
// "検索": the condition search window. Eighteen edit fields (ten texts and
// four ranges) and seven enabled lists fill a search condition; "検索"
// refuses an empty condition with "検索条件を設定して下さい！", otherwise
// hands the condition to the search handler (which rebuilds the grid) and
// closes with modal result 1. "キャンセル" closes with 2, "クリア" empties
// every input. The inputs stay as they are from one opening to the next;
// the insert-box list is refilled from the open document on every showing.

#include <QDialog>

#include <array>
#include <functional>

#include "core/list/vadodediz_search_condition.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kestrel {

class InsertBoxList;
class Prompts;

class ConditionSearchForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSearched = 1;
    static constexpr int kCancelled = 2;
    static constexpr int kEditCount = 18;
    static constexpr int kListCount = 7;

    using InsertBoxSource = std::function<const InsertBoxList&()>;
    using SearchHandler = std::function<void(const VadodedizSearchCondition&)>;

    // insertBoxes gives the open document's insert-box list when the window
    // is shown. The window is centred on mainWindow once, at creation.
    ConditionSearchForm(Prompts& prompts, InsertBoxSource insertBoxes, QWidget* mainWindow);

    void SetSearchHandler(SearchHandler handler) { m_search = std::move(handler); }

    // The condition the inputs stand for (texts as typed, list indices, the
    // insert-box row as its ID).
    VadodedizSearchCondition Condition() const;
    // True once a search was carried out during this showing.
    bool Outcome() const { return m_outcome; }

    // The edit fields in the order of the window (SiteNameEdit ...
    // CompleteDateHighEdit), the check boxes and lists in theirs
    // (EnableLinkStateCheckBox ... EnableInsertBoxCheckBox).
    QLineEdit* Edit(int i) const { return m_edits[static_cast<std::size_t>(i)]; }
    QCheckBox* EnableCheckBox(int i) const { return m_checks[static_cast<std::size_t>(i)]; }
    QComboBox* List(int i) const { return m_lists[static_cast<std::size_t>(i)]; }
    QPushButton* ExecuteButton() const { return m_execute; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ClearButton() const { return m_clear; }

public slots:
    void ExecuteButtonClick();
    void CancelButtonClick();
    void ClearButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildEdits();
    void BuildLists();
    void FormShow();

    Prompts& m_prompts;
    InsertBoxSource m_insertBoxes;
    SearchHandler m_search;
    std::array<QLineEdit*, kEditCount> m_edits{};
    std::array<QCheckBox*, kListCount> m_checks{};
    std::array<QComboBox*, kListCount> m_lists{};
    // The IDs of the insert-box list's rows, as filled at the last showing.
    std::vector<int> m_insertBoxIds;
    QPushButton* m_execute = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_clear = nullptr;
    bool m_outcome = false;
};

}  // namespace kestrel
