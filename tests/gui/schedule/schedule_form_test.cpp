// "定期点検": the window writes the same units as kestrel-cli schedule into
// a config folder of the test's own and enables the timer through a fake
// systemd (no test touches the user's), shows its state, reads a schedule
// back, removes it, and without systemd shows the crontab line.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

#include <filesystem>
#include <string>
#include <vector>

#include "core/schedule/check_schedule.h"
#include "gui/schedule/schedule_form.h"

using namespace kestrel;
namespace fs = std::filesystem;

class ScheduleFormTest final : public QObject {
    Q_OBJECT
private:
    // A fresh temporary folder for each test, removed in cleanup. The config home points inside
    // it.
    fs::path m_dir;
    // Each fake systemctl call, recorded in order as "enable <unit>" or "disable <unit>".
    std::vector<std::string> m_calls;
    // What the fake reports about whether systemd is there. Tests switch it off to reach the
    // crontab path.
    bool m_available = true;

    // The lambdas capture this, so the returned SystemdUser must not outlive the test object.
    // query reports the same state and next-run text whatever unit is asked for.
    SystemdUser FakeSystemd() {
        SystemdUser s;
        s.available = [this] { return m_available; };
        s.enable = [this](const std::string& unit) {
            m_calls.push_back("enable " + unit);
            return SystemctlOutcome{true, 0, {}};
        };
        s.disable = [this](const std::string& unit) {
            m_calls.push_back("disable " + unit);
            return SystemctlOutcome{true, 0, {}};
        };
        s.query = [](const std::string&) {
            return TimerState{true, true, "Wed 2026-12-16 08:03:12 JST"};
        };
        return s;
    }

private slots:
    void init() {
        std::string pattern = (fs::temp_directory_path() / "kestrel-schedwin-XXXXXX").string();
        // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder.
        m_dir = ::mkdtemp(pattern.data());
        // Pointing XDG_CONFIG_HOME here puts the written units in the test's folder rather than
        // the user's.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((m_dir / "config").string()));
        m_calls.clear();
        m_available = true;
    }
    void cleanup() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of cleanup.
        fs::remove_all(m_dir, ec);
    }

    void SetsShowsReadsBackAndRemoves() {
        // A name with a space and Japanese characters. The unit name is derived from this path,
        // and the schedule must be found again from it.
        const fs::path doc = m_dir / "相互 リンク.vaz";
        ScheduleForm form(nullptr, FakeSystemd());
        form.SetCliPath("/usr/bin/kestrel-cli");
        form.Load(doc);
        QCOMPARE(form.StateLabel()->text(), QStringLiteral("定期点検は設定されていません．"));
        QVERIFY(!form.RemoveButton()->isEnabled());

        // Index 0 with 07:45 gives the daily calendar "*-*-* 07:45:00" checked below.
        form.EveryCombo()->setCurrentIndex(0);
        form.AtEdit()->setTime(QTime(7, 45));
        form.ReportEdit()->setText(QStringLiteral("boss@example.jp"));
        form.ApplyButton()->click();
        const std::string unit = ScheduleUnitName(doc);
        // Applying enables exactly one unit, the one named after the document.
        QCOMPARE(m_calls, std::vector<std::string>{"enable " + unit});
        const std::optional<ScheduleEntry> entry = FindSchedule(doc);
        QVERIFY(entry && entry->schedule);
        QCOMPARE(entry->calendar, std::string("*-*-* 07:45:00"));
        QCOMPARE(entry->schedule->mailReport, std::string("boss@example.jp"));
        QVERIFY(form.StateLabel()->text().contains(QStringLiteral("有効")));
        QVERIFY(form.StateLabel()->text().contains(QStringLiteral("次回: Wed 2026-12-16")));

        // A new window shows the schedule as it was set.
        ScheduleForm again(nullptr, FakeSystemd());
        again.Load(doc);
        QCOMPARE(again.EveryCombo()->currentIndex(), 0);
        QCOMPARE(again.AtEdit()->time(), QTime(7, 45));
        QCOMPARE(again.ReportEdit()->text(), QStringLiteral("boss@example.jp"));
        QVERIFY(again.RemoveButton()->isEnabled());
        // Removing disables the unit and deletes its files, so FindSchedule no longer finds it.
        again.RemoveButton()->click();
        QCOMPARE(m_calls.back(), "disable " + unit);
        QVERIFY(!FindSchedule(doc));
        QCOMPARE(again.StateLabel()->text(), QStringLiteral("定期点検は設定されていません．"));
    }

    void WithoutSystemdTheCrontabLineAndABadAddress() {
        m_available = false;
        const fs::path doc = m_dir / "links.vaz";
        ScheduleForm form(nullptr, FakeSystemd());
        form.SetCliPath("/usr/bin/kestrel-cli");
        form.Load(doc);
        // Index 2 with 6 hours at 00:30 gives the cron fields "30 0-23/6", meaning minute 30 of
        // every sixth hour from 0. The paths are single-quoted.
        form.EveryCombo()->setCurrentIndex(2);
        form.HoursSpin()->setValue(6);
        form.AtEdit()->setTime(QTime(0, 30));
        form.ApplyButton()->click();
        QVERIFY(form.StateLabel()->text().endsWith(
            QStringLiteral("30 0-23/6 * * * '/usr/bin/kestrel-cli' 'check' '%1'")
                .arg(QString::fromStdString(doc.string()))));
        QVERIFY(!FindSchedule(doc));
        // Without systemd nothing is written and no systemctl call is made. The line is only
        // shown.
        QVERIFY(m_calls.empty());

        m_available = true;
        // A line break inside the address is refused before anything is written, even with systemd
        // available again.
        form.ReportEdit()->setText(QStringLiteral("a@b.jp\nBcc: c@d.jp"));
        form.ApplyButton()->click();
        QCOMPARE(form.StateLabel()->text(),
                 QStringLiteral("報告先のメールアドレスが正しくありません．"));
        QVERIFY(!FindSchedule(doc));

        // A document never saved cannot be scheduled.
        form.Load({});
        QVERIFY(!form.ApplyButton()->isEnabled());
    }
};

QTEST_MAIN(ScheduleFormTest)
#include "schedule_form_test.moc"
