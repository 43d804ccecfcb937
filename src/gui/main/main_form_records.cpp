// The record commands of the main window: the edit command with the record
// editor, and the reset of the entry-number counter.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "core/util/function_id.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/main/main_form.h"
#include "gui/records/record_input_form.h"
#include "gui/records/reset_number_form.h"
#include "gui/util/prompts.h"
#include "ui_main_form.h"

namespace kestrel {

// Enables the edit button and the reset-number command and connects them; the grid's letter-key
// commands call the same edit handler.
void MainForm::ConnectRecordCommands() {
    m_ui->RecordEditButton->setEnabled(true);
    connect(m_ui->RecordEditButton, &QPushButton::clicked, this, &MainForm::RecordEditButtonClick);
    // The grid's E key and double click.
    m_gridCommands.recordEdit = [this] { RecordEditButtonClick(); };

    QAction* resetNumber = Command(QStringLiteral("MenuSettingResetNumber"));
    resetNumber->setEnabled(true);
    connect(resetNumber, &QAction::triggered, this, &MainForm::MenuSettingResetNumberClick);
}

// Made once and reused; it works on the main window's rows and on the document's insert boxes.
RecordInputForm* MainForm::RecordInput() {
    if (!m_recordInputForm)
        m_recordInputForm =
            new RecordInputForm(m_context, m_positions, m_rows, m_document.InsertBoxes(), this);
    return m_recordInputForm;
}

ResetNumberForm* MainForm::ResetNumber() {
    if (!m_resetNumberForm)
        m_resetNumberForm = new ResetNumberForm(m_context, m_document.Settings(), this);
    return m_resetNumberForm;
}

// Refuses a selection of more than one row. With fewer than two grid rows nothing is edited and
// only the focus returns. Otherwise the edit runs inside one undo step, and the document is marked
// modified only when the editor reports kUpdated and the row is written back to the data source.
void MainForm::RecordEditButtonClick() {
    SetCurrentFunctionId(kFnMainFormRecordEditButtonClick);
    SetStatusText(QString());
    VadodedizGridRows& rows = m_rows;
    if (rows.Selection.EndRow > rows.Selection.StartRow) {
        m_context.prompts->Information(this, QStringLiteral("1行だけ選択してください！"));
    } else if (rows.GetVadodedizSGRowCount() >= 2) {
        SetStatusText(QStringLiteral("編集中..."));
        // The step lasts until the end of this branch and covers a cancelled edit too.
        const UndoStepScope step(m_document, {UndoStepKind::kEdit, 1});
        const int row = rows.Selection.CurrentRow;
        RecordInputForm* editor = RecordInput();
        editor->SetEditRow(row);
        if (editor->exec() == RecordInputForm::kUpdated &&
            rows.WriteVadodedizRecordToDataSource(row)) {
            m_document.MarkModified();
            SetStatusText(QStringLiteral("編集しました"));
        } else {
            SetStatusText(QString());
        }
        // The editor may have written the row's cells.
        m_gridModel->RowsChanged(row, row);
    }
    SetFocusForVisibleList();
}

// The whole dialog is one undo step. The edit field's text is saved first and put back on cancel,
// so the next opening shows the last value that was set, not the abandoned input.
void MainForm::MenuSettingResetNumberClick() {
    SetCurrentFunctionId(kFnMainFormMenuSettingResetNumberClick);
    SetStatusText(QString());
    const UndoStepScope step(m_document, {UndoStepKind::kEntryNumber, 0});
    ResetNumberForm* form = ResetNumber();
    const QString remembered = form->ResetNumberAfterEdit()->text();
    if (form->exec() == ResetNumberForm::kSet) {
        m_document.MarkModified();
    } else {
        form->ResetNumberAfterEdit()->setText(remembered);
    }
    SetFocusForVisibleList();
}

}  // namespace kestrel
