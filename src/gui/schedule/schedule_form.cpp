/*
 * Dialog that sets or removes a recurring link check for a saved document, run through a systemd
 * user timer that calls the command-line tool. Load resolves m_document, enables the buttons,
 * fills the widgets from any existing schedule and refreshes the status text. Apply builds a
 * CheckSchedule from the widgets and validates the report address and the tool path. If there is
 * no systemd user instance it shows an equivalent crontab line; otherwise it writes the units and
 * enables the timer. Remove disables the timer and deletes the units. An empty m_document means
 * the document was never saved, and every action refuses it.
 */
#include "gui/schedule/schedule_form.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/net/mail_address.h"
#include "gui/util/fonts.h"

namespace kestrel {
namespace {

// These indices must follow the order in which the constructor adds the combo items.
enum EveryIndex { kDailyIndex = 0, kWeeklyIndex = 1, kHoursIndex = 2 };

// Prefers an executable named kestrel-cli beside this program, then a search of PATH. If neither
// is found it returns an empty path, which ApplyButtonClick refuses.
std::filesystem::path DefaultCli() {
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kestrel-cli"));
    if (QFileInfo(beside).isExecutable()) return beside.toStdString();
    const QString found = QStandardPaths::findExecutable(QStringLiteral("kestrel-cli"));
    return found.toStdString();
}

// Converts UTF-8 text from the core types for display.
QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

ScheduleForm::ScheduleForm(QWidget* parent, SystemdUser system)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_system(std::move(system)),
      m_cli(DefaultCli()) {
    setObjectName(QStringLiteral("ScheduleForm"));
    setWindowTitle(QStringLiteral("定期点検"));
    setFont(UiFont());

    m_every = new QComboBox(this);
    m_every->setObjectName(QStringLiteral("EveryCombo"));
    m_every->addItems(
        {QStringLiteral("毎日"), QStringLiteral("毎週月曜日"), QStringLiteral("時間ごと")});
    m_hours = new QSpinBox(this);
    m_hours->setObjectName(QStringLiteral("HoursSpin"));
    // The hours interval can range from 1 to 24.
    m_hours->setRange(1, 24);
    m_hours->setValue(6);
    m_hours->setSuffix(QStringLiteral(" 時間ごと"));
    m_at = new QTimeEdit(QTime(8, 0), this);
    m_at->setObjectName(QStringLiteral("AtEdit"));
    m_at->setDisplayFormat(QStringLiteral("HH:mm"));
    m_report = new QLineEdit(this);
    m_report->setObjectName(QStringLiteral("ReportEdit"));
    m_report->setPlaceholderText(QStringLiteral("変化を知らせるメールアドレス（空なら送らない）"));
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("StateLabel"));
    m_state->setTextFormat(Qt::PlainText);
    m_state->setWordWrap(true);
    // Selectable so the user can copy the shown text, such as the crontab line.
    m_state->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* every = new QHBoxLayout();
    every->addWidget(m_every);
    every->addWidget(m_hours);
    every->addStretch();
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("間隔"), every);
    form->addRow(QStringLiteral("時刻"), m_at);
    form->addRow(QStringLiteral("報告先"), m_report);

    m_apply = new QPushButton(QStringLiteral("設定"), this);
    m_apply->setObjectName(QStringLiteral("ApplyButton"));
    m_remove = new QPushButton(QStringLiteral("解除"), this);
    m_remove->setObjectName(QStringLiteral("RemoveButton"));
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(m_apply, &QPushButton::clicked, this, &ScheduleForm::ApplyButtonClick);
    connect(m_remove, &QPushButton::clicked, this, &ScheduleForm::RemoveButtonClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_every, &QComboBox::currentIndexChanged, this, &ScheduleForm::EveryComboChange);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(m_remove);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_state);
    layout->addLayout(buttons);
    // Called directly because the items were added before the signal was connected; at index 0
    // this disables the hours spin.
    EveryComboChange(m_every->currentIndex());
}

void ScheduleForm::EveryComboChange(int index) {
    m_hours->setEnabled(index == kHoursIndex);
}

void ScheduleForm::ShowSchedule(const CheckSchedule& s) {
    // Any kind other than daily or weekly is shown as the hours entry.
    const int index = s.every == ScheduleEvery::kDaily    ? kDailyIndex
                      : s.every == ScheduleEvery::kWeekly ? kWeeklyIndex
                                                          : kHoursIndex;
    m_every->setCurrentIndex(index);
    // For daily or weekly, the spin keeps whatever value it already had.
    if (s.every == ScheduleEvery::kHours) m_hours->setValue(s.hours);
    m_at->setTime(QTime(s.hour, s.minute));
    m_report->setText(Q(s.mailReport));
}

void ScheduleForm::Load(const std::filesystem::path& documentPath) {
    // Cleared first; on error std::filesystem::absolute returns an empty path, so a failure counts
    // as unsaved.
    m_document.clear();
    if (!documentPath.empty()) {
        std::error_code ec;
        // For example, "a/../doc.kdoc" with working directory /home/u becomes "/home/u/doc.kdoc".
        m_document = std::filesystem::absolute(documentPath, ec).lexically_normal();
    }
    const bool saved = !m_document.empty();
    m_apply->setEnabled(saved);
    m_remove->setEnabled(saved);
    if (!saved) {
        m_state->setText(QStringLiteral("ドキュメントを保存してから設定してください．"));
        return;
    }
    // Without an entry, or with an entry that has no parsed schedule, the widgets keep their
    // current values.
    if (const std::optional<ScheduleEntry> entry = FindSchedule(m_document);
        entry && entry->schedule)
        ShowSchedule(*entry->schedule);
    // RefreshState sets the remove button again, overriding the enabled state set just above.
    RefreshState();
}

void ScheduleForm::RefreshState() {
    const std::optional<ScheduleEntry> entry = FindSchedule(m_document);
    // Removing is offered only when an entry exists.
    m_remove->setEnabled(entry.has_value());
    if (!entry) {
        m_state->setText(QStringLiteral("定期点検は設定されていません．"));
        return;
    }
    // For a unit U with calendar C, this reads "U.timer (C)".
    QString text = QStringLiteral("%1 (%2)").arg(Q(entry->unit + ".timer"), Q(entry->calendar));
    if (!m_system.available()) {
        m_state->setText(text + QStringLiteral("\nsystemd のユーザーインスタンスがありません．"));
        return;
    }
    const TimerState state = m_system.query(entry->unit);
    text += state.active ? QStringLiteral("\n有効") : QStringLiteral("\n無効");
    // The next run time is appended only when the query returned one.
    if (!state.next.empty()) text += QStringLiteral("．次回: %1").arg(Q(state.next));
    m_state->setText(text);
}

void ScheduleForm::ApplyButtonClick() {
    // Guards against a direct call; the button is already disabled in this state.
    if (m_document.empty()) return;
    CheckSchedule s;
    s.document = m_document;
    const int index = m_every->currentIndex();
    // The choice becomes the text ParseScheduleEvery reads, for example a spin value of 6 gives
    // "6h".
    const std::string every = index == kDailyIndex    ? "daily"
                              : index == kWeeklyIndex ? "weekly"
                                                      : std::to_string(m_hours->value()) + "h";
    ParseScheduleEvery(every, s);
    s.hour = m_at->time().hour();
    s.minute = m_at->time().minute();
    // Trimmed, so a field holding only spaces means no report.
    s.mailReport = m_report->text().trimmed().toStdString();
    if (!s.mailReport.empty() && CheckMailAddress(s.mailReport) != MailAddressFault::kNone) {
        m_state->setText(QStringLiteral("報告先のメールアドレスが正しくありません．"));
        return;
    }
    // A relative path is refused as well as an empty one.
    if (m_cli.empty() || !m_cli.is_absolute()) {
        m_state->setText(QStringLiteral("kestrel-cli が見付かりません．"));
        return;
    }
    // The address and tool path are checked before this point, so the crontab line is built only
    // from validated values.
    if (!m_system.available()) {
        m_state->setText(
            QStringLiteral("systemd のユーザーインスタンスがありません．crontab -e で次の行を"
                           "加えると同じ点検が行われます:\n") +
            Q(ScheduleCrontabLine(s, m_cli)));
        return;
    }
    std::string error;
    // On a write failure nothing is enabled.
    if (!WriteScheduleUnits(s, m_cli, error)) {
        m_state->setText(QStringLiteral("設定を書けません: %1").arg(Q(error)));
        return;
    }
    // Enabling happens after the units are written. The failure text is appended after
    // RefreshState because RefreshState replaces the label.
    const SystemctlOutcome enabled = m_system.enable(ScheduleUnitName(m_document));
    RefreshState();
    if (!enabled.Ok())
        m_state->setText(m_state->text() +
                         QStringLiteral("\nタイマーを有効にできません: %1").arg(Q(enabled.output)));
}

void ScheduleForm::RemoveButtonClick() {
    if (m_document.empty()) return;
    // Unit removal runs even without systemd; the disable outcome is not inspected.
    if (m_system.available()) m_system.disable(ScheduleUnitName(m_document));
    RemoveScheduleUnits(m_document);
    RefreshState();
}

}  // namespace kestrel
