#pragma once
// "重複検査中です": the waiting window of the duplicate check, with a
// progress bar. Shown modally and centred on the main window; its one-shot
// timer (200 ms) runs the check, which moves the bar and lets window events
// run now and then; the window closes when the check is done.

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

namespace kestrel {

class DuplicateSearchForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimerInterval = 200;

    explicit DuplicateSearchForm(QWidget* mainWindow);

    // Shows the window modally until work has run; returns afterwards. When
    // work throws, the window is closed and the error passed on.
    void Run(std::function<void(DuplicateSearchForm&)> work);

    // The bar's range and position, with the events that repaint it run.
    void SetProgressRange(int maximum);
    void SetProgress(int position);

    QLabel* Label1() const { return m_label; }
    QProgressBar* ProgressBar1() const { return m_progress; }
    QTimer* Timer1() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Timer1Timer();

    QWidget* m_mainWindow;
    QLabel* m_label = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_timer = nullptr;
    std::function<void(DuplicateSearchForm&)> m_work;
};

}  // namespace kestrel
