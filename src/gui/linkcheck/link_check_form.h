#pragma once
// "相互リンク点検": the modal progress window of a link-check run. One second
// after it appears its timer starts the link-check job, whose checks run on a
// worker thread while the window's event loop goes on; the job reports to the
// window, on the window's thread, through LinkCheckObserver: the partner's
// site name and URL, the count and percentage done, the progress bar and the
// program's title. "途中終了" asks the run to stop before the next partner,
// "最小化" minimises the program (the progress then shows in the task bar
// title). The window closes itself when the job finished, with 1 when the run
// took place (also when stopped) and 7 when a precondition failed (its
// warning has been shown).

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

#include "core/check/link_check_run.h"
#include "gui/util/qt_job_poster.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kestrel {

struct AppContext;
class LinkCheckJob;
class ResultLog;
class WindowPositions;

class LinkCheckForm final : public QDialog, public LinkCheckObserver {
    Q_OBJECT
public:
    static constexpr int kRunDone = 1;
    static constexpr int kRunFailed = 7;
    static constexpr int kTimerInterval = 1000;

    // Takes its place from positions (centred on mainWindow when none is
    // stored). The log gets the end line when the window closes.
    LinkCheckForm(AppContext& context, WindowPositions& positions, ResultLog& log,
                  QWidget* mainWindow);

    // Before the window is shown: the job the timer starts (its observer is
    // this window) and the grid row of the range's first partner.
    void SetJob(LinkCheckJob* job, int firstRow);
    // Told the grid rows first..last after the run has checked them.
    void SetRowsCheckedHandler(std::function<void(int first, int last)> handler) {
        m_rowsChecked = std::move(handler);
    }
    // Whether the program is minimised; by default the main window's state.
    void SetMinimisedQuery(std::function<bool()> query) { m_minimisedQuery = std::move(query); }

    // The result of the last run.
    LinkCheckRunResult RunResult() const { return m_result; }
    // The program title the run asked for last ("Kestrel", "点検=NN%").
    const QString& ProgramTitle() const { return m_programTitle; }
    bool IsRunning() const { return m_running; }

    QLabel* Label(int which) const;  // Label1 ... Label7
    QProgressBar* ProgressBar1() const { return m_progress; }
    QPushButton* BtnStop() const { return m_btnStop; }
    QPushButton* BtnMin() const { return m_btnMin; }
    QTimer* Timer1() const { return m_timer; }

    // LinkCheckObserver
    void OnProgressRange(int maximum) override;
    void OnProgressPosition(int position) override;
    void OnLabel(ProgressLabel label, std::string_view text) override;
    void OnTitle(std::string_view title) override;
    bool IsMinimised() override;

public slots:
    void Timer1Timer();
    void BtnStopClick();
    void BtnMinClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape and the like do nothing: the window closes when the run ends.
    void reject() override {}
    // FormClose: the end line into the log, modal result 1 or 7.
    void done(int result) override;

private:
    void FormShow();
    void RestoreProgram();
    // The job finished (the window's thread).
    void RunFinished(LinkCheckRunResult result);

    AppContext& m_context;
    WindowPositions& m_positions;
    ResultLog& m_log;
    QWidget* m_mainWindow;
    LinkCheckJob* m_job = nullptr;
    QtJobPoster m_poster;
    int m_firstRow = 1;
    int m_lastPosition = 0;
    bool m_running = false;
    bool m_placed = false;
    LinkCheckRunResult m_result = LinkCheckRunResult::kDone;
    QString m_programTitle;
    QString m_mainTitle;
    std::function<void(int, int)> m_rowsChecked;
    std::function<bool()> m_minimisedQuery;

    QLabel* m_labels[7] = {};
    QProgressBar* m_progress = nullptr;
    QPushButton* m_btnStop = nullptr;
    QPushButton* m_btnMin = nullptr;
    QTimer* m_timer = nullptr;
};

}  // namespace kestrel
