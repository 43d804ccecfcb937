#pragma once
// "点検履歴": the check history of the open document. For the current partner,
// its checks newest first (date, state, kind, found, HTTP status, page, follow
// flags, the link found) and, for the check chosen among them, what search
// engines see of the page (CheckFactsPanel); for the whole list, a chart of the partners per link
// state over the runs, and the partners whose last N checks (default 3) all
// missed the link back, with since when, and what changed in a run ("変化").
// "定期点検..." opens the schedule of the document's check (ScheduleForm).
// Read-only; the history is read each
// time the window is loaded. A history that cannot be read, or fails in any
// read, shows nothing but the notice saying why.

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/history/check_history_store.h"

class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QTableWidget;

namespace kestrel {

class CheckFactsPanel;
class FailingPartnersModel;
class RunChangesPanel;
class ScheduleForm;

// How the trend chart's time axis labels its ticks: the format of every tick
// (fine enough that ticks `ticks` evenly over from..to all read differently)
// and the axis title that holds what the ticks leave out (the day or year).
struct TimeAxisLabels {
    QString format;
    QString title;
};
TimeAxisLabels TrendTimeLabels(const QDateTime& from, const QDateTime& to, int ticks);

class CheckHistoryForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDefaultStreak = 3;

    explicit CheckHistoryForm(QWidget* mainWindow);
    ~CheckHistoryForm() override;

    // Reads the history of the document at documentPath (empty: a document
    // never saved) for the partner with entryId and siteName (Shift_JIS;
    // empty: no partner chosen).
    void Load(const std::filesystem::path& documentPath, const std::string& entryId,
              const std::string& siteName);

    // What the window could not show ("点検履歴はまだありません．" ...), or empty.
    QLabel* NoticeLabel() const { return m_notice; }
    QLabel* PartnerLabel() const { return m_partner; }
    QTableWidget* EntryTable() const { return m_entryTable; }
    // The facts of the check of the entry table's current row.
    CheckFactsPanel* FactsPanel() const { return m_facts; }
    QChartView* TrendChart() const { return m_chartView; }
    QTableView* FailingView() const { return m_failingView; }
    QSpinBox* StreakSpin() const { return m_streak; }
    QPushButton* CloseButton() const { return m_close; }
    RunChangesPanel* ChangesPanel() const { return m_changes; }
    QPushButton* ScheduleButton() const { return m_scheduleButton; }
    // The schedule window of the loaded document, made on first use.
    ScheduleForm* Schedule();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // The number of checks in a row changed: the failing partners again.
    void StreakSpinChange(int n);

private:
    void ShowNotice(HistoryOpenResult result);
    // True (and the window emptied, with the notice) when a read of the
    // history failed since the last Load.
    bool ReadFailed();
    void ShowEntry(const std::string& entryId, const std::string& siteName);
    // The partner's columns as wide as their texts; the link takes what is left.
    void FitEntryColumns();
    void ShowTrend();
    void Clear();

    std::unique_ptr<CheckHistoryStore> m_store;
    bool m_readFailed = false;  // a read failed since the last Load
    QLabel* m_notice = nullptr;
    QLabel* m_partner = nullptr;
    QTableWidget* m_entryTable = nullptr;
    std::vector<HistoryCheck> m_entryChecks;  // the checks of the entry table's rows
    CheckFactsPanel* m_facts = nullptr;
    QChart* m_chart = nullptr;
    QChartView* m_chartView = nullptr;
    QTableView* m_failingView = nullptr;
    FailingPartnersModel* m_failingModel = nullptr;
    QSpinBox* m_streak = nullptr;
    QPushButton* m_close = nullptr;
    RunChangesPanel* m_changes = nullptr;
    QPushButton* m_scheduleButton = nullptr;
    ScheduleForm* m_schedule = nullptr;
    std::filesystem::path m_documentPath;
};

}  // namespace kestrel
