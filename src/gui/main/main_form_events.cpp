// The main window's life: first showing, closing, and the focus rules.
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QShowEvent>
#include <QSplitter>
#include <QWindow>

#include "core/util/function_id.h"
#include "gui/app/command_line.h"
#include "gui/app/window_ini.h"
#include "gui/main/main_form.h"
#include "gui/util/prompts.h"
#include "gui/util/wait_cursor.h"
#include "ui_main_form.h"

namespace kestrel {

// Calls the base handler first, then sizes the splitter panes once, with the bottom pane at
// kBottomPaneHeight and the list area taking the remaining height. With a splitter 600 high and a
// handle 5 wide, total is 595 and the sizes become {595 - kBottomPaneHeight, kBottomPaneHeight}.
void MainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_splitterPlaced) {
        // The bottom pane starts 104 pixels high; the list area takes the rest.
        QSplitter* splitter = m_ui->Splitter;
        // The handle width is taken off so that the two panes plus the handle fill the splitter's
        // height exactly.
        const int total = splitter->height() - splitter->handleWidth();
        // While the splitter is no taller than the bottom pane, for example before the layout has
        // given it a height, m_splitterPlaced stays false and the next show event tries again.
        if (total > kBottomPaneHeight) {
            splitter->setSizes({total - kBottomPaneHeight, kBottomPaneHeight});
            m_splitterPlaced = true;
        }
    }
    // FormShow runs only while m_firstShow is set, and only for a show the application requested
    // rather than a spontaneous one from the window system. FormShow clears the flag, so it runs
    // once.
    if (m_firstShow && !event->spontaneous()) FormShow();
}

// Loads the basic-settings file when it exists and a loader hook is set, then opens the document
// named in m_arguments through the openDocument hook. m_firstShow is cleared before the open
// starts, so a show event during the open does not run this again.
void MainForm::FormShow() {
    const QString basicSettings = BasicSettingsPath();
    if (QFileInfo(basicSettings).isFile() && m_hooks.loadBasicSettings)
        m_hooks.loadBasicSettings(basicSettings);
    m_firstShow = false;

    const QString document = CommandLineDocument(m_arguments);
    // If no document is named on the command line or no open hook is set, first showing ends after
    // the settings are loaded.
    if (document.isEmpty() || !m_hooks.openDocument) return;
    bool opened = false;
    {
        // The inner block limits the wait cursor to the open itself, so it is gone before the
        // title and signals are updated.
        WaitCursor wait;
        opened = m_hooks.openDocument(document);
    }
    if (opened) {
        SetDocumentPath(document);
        SetTitleFullPath(document);
        emit DocumentFileUsed(document);
    } else {
        // After a failed open the path is cleared and resetDocument, if set, returns the window to
        // an empty document.
        m_document.ClearPath();
        if (m_hooks.resetDocument) m_hooks.resetDocument();
    }
}

void MainForm::MenuFileEndClick() {
    SetCurrentFunctionId(kFnMainFormMenuFileEndClick);
    // close() goes through closeEvent and FormClose, so this menu item gets the same save question
    // as the window's close button.
    close();
}

void MainForm::closeEvent(QCloseEvent* event) {
    // Accepting lets the window close. Ignoring the event keeps the window open, which happens
    // only when FormClose returns false.
    if (FormClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Returns false only when the user answers Cancel. The basic settings are saved before the
// question, so they are written even when the close is then cancelled. Window positions are saved
// only on the path that returns true.
bool MainForm::FormClose() {
    SetCurrentFunctionId(kFnMainFormFormClose);
    SetStatusText(QString());
    if (m_hooks.saveBasicSettings) m_hooks.saveBasicSettings(BasicSettingsPath());

    if (m_document.IsModified()) {
        const Answer answer =
            m_context.prompts->Message(this, MessageLook::Information,
                                       QStringLiteral("データが変更されています。保存しますか？"),
                                       MessageButtons::YesNoCancel);
        if (answer == Answer::Cancel) return false;
        // Both Yes and No go on to close. Whether the save succeeded does not change the result.
        if (answer == Answer::Yes && m_hooks.saveDocument) m_hooks.saveDocument();
    }

    SaveWindowPositions();
    return true;
}

void MainForm::SaveWindowPositions() {
    // A maximised or minimised window keeps the place it has when restored.
    const bool normal =
        !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    // A maximised, minimised or full-screen window stores normalGeometry(), so the size saved is
    // the one the window returns to.
    const QRect frame = normal ? QRect(pos(), size()) : normalGeometry();
    // Under a compositor that places the windows the stored place stays.
    if (WindowsPlaceThemselves()) {
        m_positions.SetValue(kMainFormTop, frame.y());
        m_positions.SetValue(kMainFormLeft, frame.x());
    }
    m_positions.SetValue(kMainFormWidth, frame.width());
    m_positions.SetValue(kMainFormHeight, frame.height());

    // The positions are written to the file at m_context.IniPath() on every close that goes ahead.
    WindowIni ini(m_context.IniPath());
    const WindowIni::SaveResult saved = ini.Save(m_positions);
    // A failed write only shows the ini's own failure message. FormClose still returns true, so
    // the window closes anyway.
    if (saved != WindowIni::SaveResult::Ok)
        m_context.prompts->Error(this, ini.SaveFailureMessage(saved));
}

bool MainForm::event(QEvent* event) {
    // FormActivate runs before the base handler, and the base handler's result is still returned.
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QMainWindow::event(event);
}

void MainForm::FormActivate() {
    SetCurrentFunctionId(kFnMainFormFormActivate);
    SetFocusForVisibleList();
}

void MainForm::SetFocusForVisibleList() {
    SetCurrentFunctionId(kFnMainFormSubSetFocusForVisibleList);
    // Focus moves to the grid only when the grid exists, is visible, and the whole application is
    // active. Otherwise the call does nothing.
    if (m_grid && QGuiApplication::applicationState() == Qt::ApplicationActive &&
        m_grid->isVisible())
        m_grid->setFocus(Qt::OtherFocusReason);
}

void MainForm::OnFocusWindowChanged(QWindow* window) {
    // Losing the focus to another program leaves no focus window; the last
    // window of this program that had the focus is what counts then.
    if (window) m_lastFocusWasMain = (window == windowHandle());
}

// Only the Active and Inactive states are handled. Hidden and suspended states change nothing.
void MainForm::OnApplicationStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        ApplicationActivate();
    } else if (state == Qt::ApplicationInactive) {
        ApplicationDeactivate();
    }
}

void MainForm::ApplicationDeactivate() {
    // Records whether the main window had the focus when the application lost activation.
    // ApplicationActivate reads this value.
    m_wasActive = m_lastFocusWasMain;
}

void MainForm::ApplicationActivate() {
    // Focus goes back to the grid only if the main window was the last to have the focus. When
    // another window of this program had it, that window keeps the focus.
    if (m_wasActive && m_grid && m_grid->isVisible()) m_grid->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace kestrel
