#pragma once
// The check history in the main window: the command "点検履歴(&H)" of the
// view menu, Alt + double click on a partner's state cell, the button of the
// link-status window, and the notices of the history of every link-check run
// the window starts (the link-check job keeps the CheckHistorySession), and
// the schedule of the document's check ("定期点検(&T)" in the settings menu).
// Owns the history and schedule windows, made on first use.

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>

#include "core/history/check_history_session.h"

namespace kestrel {

class CheckHistoryForm;
class MainHost;
class ScheduleForm;

class HistoryCommands final : public QObject {
    Q_OBJECT
public:
    explicit HistoryCommands(MainHost& host);

    // The status text after a run with the history's notices added.
    static QString StatusWithNotices(const QString& status, const CheckHistorySession& history);

    // The window, made on first use.
    CheckHistoryForm* Window();
    // The document's history file ("" for a document never saved).
    std::filesystem::path DocumentPath() const;

public slots:
    // Shows the history with the grid's current partner.
    void MenuViewCheckHistoryClick();
    // Shows it for grid row `row` (0: no partner).
    void ShowHistory(int row);
    // The schedule of the open document's check.
    void MenuSettingScheduleClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainHost& m_host;
    CheckHistoryForm* m_window = nullptr;
    ScheduleForm* m_schedule = nullptr;
};

}  // namespace kestrel
