#pragma once
// "点検履歴": the check history of the open document. For the current partner,
// its checks newest first (date, state, kind, found, HTTP status, page, follow
// flags, the link found); for the whole list, a chart of the partners per link
// state over the runs, and the partners whose last N checks (default 3) all
// missed the link back, with since when. Read-only; the history is read each
// time the window is loaded.

#include <QDialog>

#include <filesystem>
#include <memory>
#include <string>

#include "core/history/check_history_store.h"

class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QTableWidget;

namespace kestrel {

class FailingPartnersModel;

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
    QChartView* TrendChart() const { return m_chartView; }
    QTableView* FailingView() const { return m_failingView; }
    QSpinBox* StreakSpin() const { return m_streak; }
    QPushButton* CloseButton() const { return m_close; }

public slots:
    // The number of checks in a row changed: the failing partners again.
    void StreakSpinChange(int n);

private:
    void ShowEntry(const std::string& entryId, const std::string& siteName);
    void ShowTrend();
    void Clear();

    std::unique_ptr<CheckHistoryStore> m_store;
    QLabel* m_notice = nullptr;
    QLabel* m_partner = nullptr;
    QTableWidget* m_entryTable = nullptr;
    QChart* m_chart = nullptr;
    QChartView* m_chartView = nullptr;
    QTableView* m_failingView = nullptr;
    FailingPartnersModel* m_failingModel = nullptr;
    QSpinBox* m_streak = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace kestrel
