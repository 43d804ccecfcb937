#pragma once
// "定期点検": the schedule of the open document's link check, the same
// systemd user timer "kestrel-cli schedule" writes (core/schedule): every
// day, week or few hours at a time of day, with an optional report address;
// shows whether the timer is active and when it runs next. Without a systemd
// user instance it shows the crontab line that does the same.

#include <QDialog>
#include <QString>

#include <filesystem>

#include "core/schedule/check_schedule.h"
#include "core/schedule/systemd_user.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;

namespace kestrel {

class ScheduleForm final : public QDialog {
    Q_OBJECT
public:
    explicit ScheduleForm(QWidget* parent, SystemdUser system = {});

    // The document (empty: never saved, nothing can be scheduled) and the
    // schedule it has.
    void Load(const std::filesystem::path& documentPath);
    // kestrel-cli, which the timer runs (default: beside this program, else
    // on PATH).
    void SetCliPath(const std::filesystem::path& cli) { m_cli = cli; }

    QComboBox* EveryCombo() const { return m_every; }
    QSpinBox* HoursSpin() const { return m_hours; }
    QTimeEdit* AtEdit() const { return m_at; }
    QLineEdit* ReportEdit() const { return m_report; }
    QLabel* StateLabel() const { return m_state; }
    QPushButton* ApplyButton() const { return m_apply; }
    QPushButton* RemoveButton() const { return m_remove; }

public slots:
    void ApplyButtonClick();
    void RemoveButtonClick();

private:
    void ShowSchedule(const CheckSchedule& s);
    void RefreshState();
    void EveryComboChange(int index);

    SystemdUser m_system;
    std::filesystem::path m_document;
    std::filesystem::path m_cli;
    QComboBox* m_every = nullptr;
    QSpinBox* m_hours = nullptr;
    QTimeEdit* m_at = nullptr;
    QLineEdit* m_report = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_remove = nullptr;
};

}  // namespace kestrel
