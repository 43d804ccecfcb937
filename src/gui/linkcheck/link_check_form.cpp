/*
 * Shows the progress window of a link-check run and starts the run once the window is on screen.
 * The caller sets a job with SetJob before showing; FormShow resets the labels and bar and arms a
 * single-shot timer, and Timer1Timer starts the job with a finished handler. The On* methods
 * update the bar, labels and main window title from the run's progress. While m_running is set,
 * close requests and done are refused; RunFinished clears it and ends the dialog with kRunDone or
 * kRunFailed. The window remembers its place and can minimise and restore the main window.
 */
#include "gui/linkcheck/link_check_form.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

#include "core/check/check_texts.h"
#include "core/check/result_log.h"
#include "core/jobs/link_check_job.h"
#include "gui/app/app_context.h"
#include "gui/app/window_positions.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"
#include "gui/util/prompts.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {

// The client size is fixed and every widget is placed with absolute geometry inside it.
constexpr int kClientWidth = 399;
constexpr int kClientHeight = 221;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text, so site names and URLs are never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

}  // namespace

LinkCheckForm::LinkCheckForm(AppContext& context, WindowPositions& positions, ResultLog& log,
                             QWidget* mainWindow)
    // A dialog without border icons: a title bar only.
    : QDialog(mainWindow, DialogFrameFlags(DialogFrame::kTitleOnly)),
      m_context(context),
      m_positions(positions),
      m_log(log),
      m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("LinkCheckForm"));
    setWindowTitle(QStringLiteral("相互リンク点検"));
    setFont(UiFont());
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    // Each label is stored at its number minus one, as Label(which) expects.
    m_labels[4] = MakeLabel(this, "Label5", QStringLiteral("現在、相互リンクを点検中です。"),
                            QRect(21, 14, 357, 20));
    m_labels[5] = MakeLabel(this, "Label6", QStringLiteral("サイト名："), QRect(21, 46, 76, 18));
    m_labels[0] = MakeLabel(this, "Label1", QString(), QRect(97, 46, 281, 18));
    m_labels[6] = MakeLabel(this, "Label7", QStringLiteral("URL     ："), QRect(21, 70, 76, 18));
    m_labels[1] = MakeLabel(this, "Label2", QString(), QRect(97, 70, 281, 18));
    m_labels[3] = MakeLabel(this, "Label4", QString(), QRect(21, 102, 170, 18));
    m_labels[2] = MakeLabel(this, "Label3", QString(), QRect(191, 102, 187, 18));
    m_labels[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_labels[6]->setFont(FixedFont());

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setGeometry(21, 124, 357, 18);
    m_progress->setTextVisible(false);
    // A range of 0..1 shows an empty bar until OnProgressRange sets the real maximum.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    m_btnStop = new QPushButton(QStringLiteral("途中終了"), this);
    m_btnStop->setObjectName(QStringLiteral("BtnStop"));
    m_btnStop->setGeometry(104, 170, 89, 28);
    m_btnMin = new QPushButton(QStringLiteral("最小化"), this);
    m_btnMin->setObjectName(QStringLiteral("BtnMin"));
    m_btnMin->setGeometry(207, 170, 89, 28);
    for (QPushButton* button : {m_btnStop, m_btnMin}) button->setAutoDefault(false);
    connect(m_btnStop, &QPushButton::clicked, this, &LinkCheckForm::BtnStopClick);
    connect(m_btnMin, &QPushButton::clicked, this, &LinkCheckForm::BtnMinClick);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(kTimerInterval);
    // Single shot: the run is started once per show, a moment after the window appears.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &LinkCheckForm::Timer1Timer);
}

QLabel* LinkCheckForm::Label(int which) const {
    // Only numbers 1 to 7 map to labels; anything else gives null, which OnLabel skips.
    return which >= 1 && which <= 7 ? m_labels[which - 1] : nullptr;
}

void LinkCheckForm::SetJob(LinkCheckJob* job, int firstRow) {
    m_job = job;
    m_firstRow = firstRow;
}

void LinkCheckForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // FormCreate's placement: the remembered place, else centred on the
        // main window.
        if (!m_placed) {
            m_positions.Place(this, PlacedWindow::LinkCheckForm, m_mainWindow);
            m_placed = true;
        }
        FormShow();
    }
    QDialog::showEvent(event);
}

void LinkCheckForm::hideEvent(QHideEvent* event) {
    // The place is saved when the program hides the window, as done does.
    if (!event->spontaneous()) m_positions.Remember(PlacedWindow::LinkCheckForm, this);
    QDialog::hideEvent(event);
}

void LinkCheckForm::FormShow() {
    // Labels 1 to 3 lose the text of the previous run.
    for (int which : {1, 2, 3}) Label(which)->clear();
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_lastPosition = 0;
    m_result = LinkCheckRunResult::kNoNetwork;  // until a run took place
    m_timer->start();
}

void LinkCheckForm::Timer1Timer() {
    m_timer->stop();
    // The timer may fire after the window was hidden or while a run is going; both cases do
    // nothing.
    if (m_running || !isVisible()) return;
    // With no job, or one already started, the window ends at once; m_result still says
    // kNoNetwork, so done gives kRunFailed.
    if (!m_job || m_job->Started()) {
        if (IsMinimised()) RestoreProgram();
        done(kRunFailed);
        return;
    }
    // The main window's title is saved so OnTitle can put it back.
    m_mainTitle = m_mainWindow ? m_mainWindow->windowTitle() : QString();
    // Set before Start, so closes and done are refused from this point on.
    m_running = true;
    m_job->SetFinishedHandler([this](LinkCheckRunResult result) { RunFinished(result); });
    // The checks run on the job's worker; its steps come back through the
    // poster while this window's event loop runs.
    m_job->Start(m_poster);
}

void LinkCheckForm::RunFinished(LinkCheckRunResult result) {
    // Cleared first because done below returns early while a run is marked as running.
    m_running = false;
    m_result = result;
    // Every result other than kDone is reported with its warning text.
    if (m_result != LinkCheckRunResult::kDone)
        m_context.prompts->Warning(this, SjisToQString(LinkCheckRunWarning(m_result)));
    if (IsMinimised()) RestoreProgram();
    done(m_result == LinkCheckRunResult::kDone ? kRunDone : kRunFailed);
}

void LinkCheckForm::BtnStopClick() {
    // Only asks the job to stop; the window ends when the job reports that it finished.
    if (m_job) m_job->RequestStop();
}

void LinkCheckForm::BtnMinClick() {
    if (m_mainWindow) m_mainWindow->showMinimized();
}

void LinkCheckForm::RestoreProgram() {
    if (!m_mainWindow) return;
    // Only the minimised bit is cleared, so a maximised main window comes back maximised.
    m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
    m_mainWindow->show();
}

void LinkCheckForm::closeEvent(QCloseEvent* event) {
    // The run ends the window itself; a close request meanwhile is refused.
    if (m_running) {
        event->ignore();
        return;
    }
    event->accept();
    // done takes the code from m_result, not from this call.
    done(kRunFailed);
}

void LinkCheckForm::done(int /*result*/) {
    // Ignored during a run or while hidden, so Escape through reject does nothing until
    // RunFinished.
    if (m_running || !isVisible()) return;
    m_timer->stop();
    // The run-end line is logged once for each closing of the window.
    m_log.Append(CheckTexts().RunEnd);
    QDialog::done(m_result == LinkCheckRunResult::kDone ? kRunDone : kRunFailed);
}

void LinkCheckForm::OnProgressRange(int maximum) {
    // A range of 0..0 would turn the bar into a busy indicator.
    m_progress->setRange(0, std::max(1, maximum));
    // A new range restarts the count of rows already reported.
    m_lastPosition = 0;
}

void LinkCheckForm::OnProgressPosition(int position) {
    m_progress->setValue(std::min(position, m_progress->maximum()));
    // Reports the document rows newly checked; with m_firstRow 10, last position 2 and position 5,
    // rows 12 to 14 are reported, and a position that goes back reports nothing.
    if (position > m_lastPosition && m_rowsChecked)
        m_rowsChecked(m_firstRow + m_lastPosition, m_firstRow + position - 1);
    m_lastPosition = std::max(m_lastPosition, position);
}

void LinkCheckForm::OnLabel(ProgressLabel label, std::string_view text) {
    // The label value is used as the label number; values outside 1 to 7 are ignored.
    if (QLabel* target = Label(static_cast<int>(label))) target->setText(SjisToQString(text));
}

void LinkCheckForm::OnTitle(std::string_view title) {
    m_programTitle = SjisToQString(title);
    if (!m_mainWindow) return;
    // The task bar shows the main window's title: the progress while the
    // program is minimised, the document's own title otherwise.
    if (title == CheckTexts().ProductTitle) {
        if (!m_mainTitle.isEmpty()) m_mainWindow->setWindowTitle(m_mainTitle);
    } else {
        m_mainWindow->setWindowTitle(m_programTitle);
    }
}

bool LinkCheckForm::IsMinimised() {
    // A minimised query, when set, replaces the check of the main window.
    if (m_minimisedQuery) return m_minimisedQuery();
    return m_mainWindow && m_mainWindow->isMinimized();
}

}  // namespace kestrel
