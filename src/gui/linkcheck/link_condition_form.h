#pragma once
// "リンクの状況": counts the partner rows the main grid shows by their link
// state (新規, 申請中, 掲載, 非掲載, 不明) and the rows in all. Rows whose state
// is not set, or outside 0..4, count only in the total. Modal result 1.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace kestrel {

class VadodedizGridRows;

// The counts of the rows shown, by link state.
struct LinkStateCounts {
    int total = 0;
    int byState[5] = {};  // 新規, 申請中, 掲載, 非掲載, 不明
};
LinkStateCounts CountLinkStates(const VadodedizGridRows& rows);

class LinkConditionForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClosed = 1;

    // Centres itself on mainWindow (a left or top below 0 becomes 0).
    LinkConditionForm(const VadodedizGridRows& rows, QWidget* mainWindow);

    QLabel* RecordCountLabel() const { return m_values[0]; }
    // By link state 0..4: NewLabel, AskLabel, InsertLabel, DisinsertLabel,
    // UnknownLabel.
    QLabel* StateLabel(int state) const { return m_values[state + 1]; }
    QPushButton* Button1() const { return m_button; }
    // "点検履歴(&H)": hidden until a handler is set; it opens the history window.
    QPushButton* HistoryButton() const { return m_historyButton; }
    void SetHistoryHandler(std::function<void()> handler);

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormShow();

    const VadodedizGridRows& m_rows;
    QLabel* m_values[6] = {};
    QPushButton* m_button = nullptr;
    QPushButton* m_historyButton = nullptr;
    std::function<void()> m_historyHandler;
};

}  // namespace kestrel
