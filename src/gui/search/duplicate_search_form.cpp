/*
 * Implements the modal waiting window of the duplicate check. Run stores the work and enters exec;
 * the first programmatic show centres the window, resets the bar to 0 of 10 and starts the
 * one-shot timer. The timer's slot takes the work out, runs it with the window itself so it can
 * set the bar's range and position, and then accepts. SetProgress pumps events so the bar repaints
 * while the work holds the event loop. If the work throws, the window is rejected and the
 * exception rethrown.
 */
#include "gui/search/duplicate_search_form.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/app/window_positions.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"
#include "gui/util/waiting_form.h"

namespace kestrel {

DuplicateSearchForm::DuplicateSearchForm(QWidget* mainWindow)
    : QDialog(mainWindow, DialogFrameFlags(DialogFrame::kTitleOnly)),
      m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("DuplicateSearchForm"));
    setWindowTitle(QStringLiteral("重複検査中です"));
    setFont(UiFont());
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(12);
    m_label = MakeWaitingLabel(QStringLiteral("重複検査中．．．"), this);
    layout->addWidget(m_label);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setFixedWidth(281);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress, 0, Qt::AlignHCenter);
    // Fixed to the layout's size hint, taken once here from the label and the 281-pixel bar, so
    // the window cannot be resized.
    setFixedSize(sizeHint());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // Single-shot, so the work starts once per showing, kTimerInterval (200 ms) after the show,
    // with exec's event loop already running.
    m_timer->setSingleShot(true);
    m_timer->setInterval(kTimerInterval);
    connect(m_timer, &QTimer::timeout, this, &DuplicateSearchForm::Timer1Timer);
}

void DuplicateSearchForm::Run(std::function<void(DuplicateSearchForm&)> work) {
    m_work = std::move(work);
    exec();
    // Cleared after exec so that a window closed before the timer fired does not keep the work for
    // a later showing, where FormShow would start it.
    m_work = nullptr;
}

void DuplicateSearchForm::showEvent(QShowEvent* event) {
    // Only programmatic shows, such as the one from exec, place the window and start the work;
    // spontaneous show events from the window system are skipped.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void DuplicateSearchForm::FormShow() {
    if (m_mainWindow) move(CentredPlace(frameGeometry().size(), m_mainWindow->frameGeometry()));
    // A placeholder range until the work calls SetProgressRange.
    m_progress->setRange(0, 10);
    m_progress->setValue(0);
    if (m_work) m_timer->start();
}

void DuplicateSearchForm::SetProgressRange(int maximum) {
    m_progress->setRange(0, maximum);
    m_progress->setValue(0);
}

void DuplicateSearchForm::SetProgress(int position) {
    m_progress->setValue(position);
    // Runs pending events so the bar repaints during the synchronous work; any other queued events
    // are delivered then too.
    QCoreApplication::processEvents();
}

void DuplicateSearchForm::Timer1Timer() {
    m_timer->stop();
    // Taken out before the call so m_work is already empty while the work runs and after it.
    std::function<void(DuplicateSearchForm&)> work = std::move(m_work);
    m_work = nullptr;
    try {
        if (work) work(*this);
    } catch (...) {
        // Closes the window before rethrowing so exec can return.
        reject();
        throw;
    }
    accept();
}

}  // namespace kestrel
