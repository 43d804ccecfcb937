/*
 * Wires the check-history and schedule windows into the main window. The constructor enables the
 * view command, gives the host a callback for history requests, adds a schedule command after the
 * style setting, and watches the grid's viewport for Alt double clicks. The menu command, the host
 * callback and the double click all end in ShowHistory, which takes a grid row's partner, reloads
 * the history window for the document's path and brings it to the front. The schedule window is
 * likewise made once and reloaded before each modal run.
 */
#include "gui/history/history_commands.h"

#include <QAction>
#include <QMouseEvent>
#include <QPushButton>

#include "core/document/vadodediz_list.h"
#include "core/settings/basic_settings.h"
#include "gui/grid/grid_row.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/history/check_history_form.h"
#include "gui/main/main_host.h"
#include "gui/schedule/schedule_form.h"
#include "gui/util/icons.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {

HistoryCommands::HistoryCommands(MainHost& host) : QObject(host.HostWindow()), m_host(host) {
    setObjectName(QStringLiteral("HistoryCommands"));
    QAction* command = host.Action(MainCommand::kViewCheckHistory);
    command->setEnabled(true);
    connect(command, &QAction::triggered, this, &HistoryCommands::MenuViewCheckHistoryClick);
    // Requests made through the host take the same path as the menu command.
    host.SetHistoryRequest([this] { MenuViewCheckHistoryClick(); });
    // Below "スタイルの設定(&S)" in the settings menu.
    auto* schedule = new QAction(QStringLiteral("定期点検(&T)"), host.HostWindow());
    schedule->setObjectName(QStringLiteral("MenuSettingSchedule"));
    schedule->setIcon(CommandIcon(schedule->objectName()));
    connect(schedule, &QAction::triggered, this, &HistoryCommands::MenuSettingScheduleClick);
    host.AddCommandAfter(schedule, MainCommand::kSettingStyle);
    // With no grid, the viewport is not watched, so no Alt double click opens the history.
    if (VadodedizStringGrid* grid = host.StringGrid()) grid->viewport()->installEventFilter(this);
}

std::filesystem::path HistoryCommands::DocumentPath() const {
    return m_host.Document().Path();
}

QString HistoryCommands::StatusWithNotices(const QString& status,
                                           const CheckHistorySession& history) {
    QString text = status;
    for (const std::string* notice : {&history.OpenNotice(), &history.EndNotice()}) {
        // Each non-empty notice is appended after a full-width space. With both empty, the status
        // comes back unchanged.
        if (!notice->empty()) text += QStringLiteral("　") + SjisToQString(*notice);
    }
    return text;
}

CheckHistoryForm* HistoryCommands::Window() {
    // Parented to the host window, so it lives until the main window is destroyed and keeps its
    // place between openings.
    if (!m_window) m_window = new CheckHistoryForm(m_host.HostWindow());
    return m_window;
}

void HistoryCommands::MenuViewCheckHistoryClick() {
    const VadodedizStringGrid* grid = m_host.StringGrid();
    // No grid gives row 0, which opens the window with no partner.
    ShowHistory(grid ? grid->CursorRow() : 0);
}

void HistoryCommands::ShowHistory(int row) {
    const VadodedizGridRows& rows = m_host.Rows();
    std::string entryId;
    std::string siteName;
    // Row 0 and any row past the shown records leave both strings empty, which the form shows as
    // no partner chosen.
    if (row >= 1 && row <= rows.ShownRecordCount()) {
        entryId = std::string(rows.Cell(kColEntryId, row));
        siteName = std::string(rows.Cell(kColSiteName, row));
    }
    m_host.SetStatusText(QStringLiteral("点検履歴表示．"));
    CheckHistoryForm* window = Window();
    // Loaded on every request, so the history is read again even if the window is already open.
    window->Load(DocumentPath(), entryId, siteName);
    window->show();
    window->raise();
    window->activateWindow();
}

void HistoryCommands::MenuSettingScheduleClick() {
    m_host.SetStatusText(QStringLiteral("定期点検．"));
    if (!m_schedule) m_schedule = new ScheduleForm(m_host.HostWindow());
    m_schedule->Load(DocumentPath());
    // exec blocks until the schedule window closes; focus then returns to the list.
    m_schedule->exec();
    m_host.SetFocusForVisibleList();
}

bool HistoryCommands::eventFilter(QObject* watched, QEvent* event) {
    // Alt + double click on a state cell: that partner's history instead of
    // the record editor. The press before it has made the row current.
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        VadodedizStringGrid* grid = m_host.StringGrid();
        if (grid && watched == grid->viewport() && mouse->button() == Qt::LeftButton &&
            (mouse->modifiers() & Qt::AltModifier) &&
            grid->columnAt(mouse->position().toPoint().x()) == kColLinkState) {
            ShowHistory(grid->CursorRow());
            // Returning true keeps the grid from receiving the double click.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kestrel
