#pragma once
// The partner record editor "相手サイト情報": edits one row of the main list
// grid. The caller names the row and shows the window modally; the window
// returns 1 when it has written the edited record into the row's cells (the
// caller then writes the row back into the store) and 2 when nothing
// changed. It also offers today's date for the three date fields, opens the
// partner's top page in the browser and checks whether a top page is
// already in the list (RegistCheckForm).
//
// Created once and reused: the edited values survive between showings only
// as the last loaded or reset ones.

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>

#include "core/list/vadodediz_data_set.h"

namespace Ui {
class RecordInputForm;
}

namespace kestrel {

struct AppContext;
class InsertBoxList;
class MemoByteLimit;
class RegistCheckForm;
class VadodedizGridRows;
class WindowPositions;

class RecordInputForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kUpdated = 1;
    static constexpr int kCancelled = 2;

    // "Today" for the date buttons and the entry date of "更新".
    using Clock = std::function<QDate()>;

    // Places the window from the stored "RecordInputFormLeft"/"RecordInputFormTop"
    // (centred on mainWindow when either is not stored) and sets the reset
    // values; the edited row is 1. rows and insertBoxes must outlive the window.
    RecordInputForm(AppContext& context, WindowPositions& positions, VadodedizGridRows& rows,
                    const InsertBoxList& insertBoxes, QWidget* mainWindow);
    ~RecordInputForm() override;

    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // The grid row the next showing edits.
    void SetEditRow(int row) { m_editRow = row; }
    int EditRow() const { return m_editRow; }
    bool IsUpdated() const { return m_updated; }
    // The window's copy of the record's values.
    const VadodedizDataSet& Values() const { return m_values; }

    // Shows the window modally: 1 updated, 2 cancelled. A row out of range
    // gives the warning and 2 without showing the window.
    int exec() override;
    // The preparation of a showing: false (after the warning) when the edited
    // row is out of range; otherwise fills the insert-box lists and loads and
    // shows the row's values.
    bool FormShow();

    RegistCheckForm* RegistCheck() const { return m_registCheck; }

public slots:
    void RenewalButtonClick();
    void CancelButtonClick();
    void InitializeButtonClick();
    void EntryDateSetButtonClick();
    void HailDateSetButtonClick();
    void CompleteDateSetButtonClick();
    void BrowserButtonClick();
    void RegistCheckButtonClick();

protected:
    // Every way of closing ends with 1 when the row was updated, else 2.
    void done(int result) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildControls();
    void SetTabOrder();
    void SetResetValues();
    bool IsEditRowInRange() const;
    void FillInsertBoxLists();
    void ShowValues();
    // The values as the controls hold them (entry date from its box).
    VadodedizDataSet ValuesFromControls() const;
    void WriteValuesToRow();
    QString TodayText() const;

    AppContext& m_context;
    WindowPositions& m_positions;
    VadodedizGridRows& m_rows;
    const InsertBoxList& m_insertBoxes;
    std::unique_ptr<Ui::RecordInputForm> m_ui;
    MemoByteLimit* m_summaryLimit = nullptr;
    MemoByteLimit* m_noteLimit = nullptr;
    RegistCheckForm* m_registCheck = nullptr;
    Clock m_clock;

    VadodedizDataSet m_values;
    int m_editRow = 1;
    bool m_updated = false;
};

}  // namespace kestrel
