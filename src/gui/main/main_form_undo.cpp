// The undo and redo commands of the main window. The steps and their history
// belong to the document; the window offers them, names them in the Edit
// menu and shows the list anew after each, near where the cursor was.
#include <QAction>
#include <QComboBox>

#include <algorithm>
#include <optional>

#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/document_event_relay.h"
#include "gui/main/main_form.h"
#include "gui/main/undo_step_texts.h"
#include "gui/util/wait_cursor.h"

namespace kestrel {

void MainForm::ConnectUndoCommands() {
    QAction* undo = Command(QStringLiteral("MenuEditUndo"));
    QAction* redo = Command(QStringLiteral("MenuEditRedo"));
    connect(undo, &QAction::triggered, this, &MainForm::MenuEditUndoClick);
    connect(redo, &QAction::triggered, this, &MainForm::MenuEditRedoClick);
    m_documentEvents = std::make_unique<DocumentEventRelay>(m_document);
    connect(m_documentEvents.get(), &DocumentEventRelay::Happened, this,
            &MainForm::UpdateUndoCommands);
    UpdateUndoCommands();
}

void MainForm::UpdateUndoCommands() {
    const UndoHistory& history = m_document.History();
    QAction* undo = Command(QStringLiteral("MenuEditUndo"));
    QAction* redo = Command(QStringLiteral("MenuEditRedo"));
    const std::optional<UndoStepName> undoName = history.UndoName();
    const std::optional<UndoStepName> redoName = history.RedoName();
    undo->setText(UndoCommandText(undoName));
    undo->setEnabled(undoName.has_value());
    redo->setText(RedoCommandText(redoName));
    redo->setEnabled(redoName.has_value());
}

void MainForm::MenuEditUndoClick() {
    ApplyHistoryStep(true);
}

void MainForm::MenuEditRedoClick() {
    ApplyHistoryStep(false);
}

void MainForm::ApplyHistoryStep(bool undo) {
    const UndoHistory& history = m_document.History();
    const std::optional<UndoStepName> name = undo ? history.UndoName() : history.RedoName();
    if (!name) return;
    SetStatusText(QString());
    VadodedizGridRows& rows = m_rows;
    const int cursor = rows.Selection.CurrentRow;
    const int top = m_stringGrid->TopRow();
    const int filter = DisplayFilter()->currentIndex();
    {
        WaitCursor wait;
        m_gridModel->Reset([&] {
            if (undo)
                m_document.Undo();
            else
                m_document.Redo();
            m_stringGrid->ReleaseVadodedizSGSelect();
        });
        // The step may have changed the insert boxes, the display options
        // and the user site too.
        FillDisplayFilter();
        const int items = DisplayFilter()->count();
        // The list as it was shown: the same filter, else every record.
        const int item = filter >= 0 && filter < items ? filter : 0;
        DisplayFilter()->setCurrentIndex(item);
        std::optional<std::int32_t> insertBoxId;
        if (item > 0) insertBoxId = m_gridDocument.InsertBoxIdOfRow(item - 1);
        m_gridModel->Reset([&] { rows.DisplayRecords(insertBoxId); });
        ApplyGridColumnWidths();
        ShowSiteLabels();

        const int last = std::max(1, rows.GetVadodedizSGRowCount() - 1);
        const int row = std::clamp(cursor, 1, last);
        rows.Selection.Reset(row, m_stringGrid->LeftColumn());
        m_stringGrid->SetTopRow(std::clamp(top, 1, last));
        m_stringGrid->SetCursorRow(row);
        rows.Selection.CurrentRow = row;
        m_stringGrid->AdjustVadodedizSGTopRow();
        m_stringGrid->DrawVadodedizSGAll();
    }
    SetStatusText((undo ? QStringLiteral("元に戻しました: ") : QStringLiteral("やり直しました: ")) +
                  UndoStepText(*name));
    SetFocusForVisibleList();
}

}  // namespace kestrel
