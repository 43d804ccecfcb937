// The editing commands of the main window: new record, delete, the text
// clipboard commands and the two browser commands.
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <new>

#include "core/url/url_utils.h"
#include "core/util/function_id.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/main_form.h"
#include "gui/util/clipboard.h"
#include "gui/util/prompts.h"
#include "gui/util/shell.h"
#include "gui/util/sjis_qstring.h"
#include "gui/util/wait_cursor.h"
#include "ui_main_form.h"

namespace kestrel {
namespace {

// These messages are shared by the row browser command and the home-page command.
const QString kOneRowOnly = QStringLiteral("1行だけ選択してください！");
const QString kNoUrl = QStringLiteral("URLがありません！");
const QString kBrowserFailed = QStringLiteral("ブラウザを起動できませんでした！");

// "登録ID：ID  サイト名：NAME" of a grid row.
QString RowLine(const VadodedizGridRows& rows, int row) {
    // Cells hold Shift_JIS bytes and are converted for display. Only the entry ID and the site
    // name identify the row in the delete question.
    return QStringLiteral("登録ID：") + SjisToQString(rows.Cell(kColEntryId, row)) +
           QStringLiteral("  サイト名：") + SjisToQString(rows.Cell(kColSiteName, row));
}

}  // namespace

// Each name must match an action the menus created, because Command's result is used without a
// null check. Each action is enabled and connected in the same pass.
void MainForm::ConnectEditCommands() {
    const std::pair<const char*, void (MainForm::*)()> commands[] = {
        {"MenuEditNewInsert", &MainForm::MenuEditNewInsertClick},
        {"MenuEditDelete", &MainForm::MenuEditDeleteClick},
        {"MenuEditCut", &MainForm::MenuEditCutClick},
        {"MenuEditCopy", &MainForm::MenuEditCopyClick},
        {"MenuEditPaste", &MainForm::MenuEditPasteClick},
        {"MenuViewBrowser", &MainForm::MenuViewBrowserClick},
        {"MenuViewHomePage", &MainForm::MenuViewHomePageClick},
    };
    for (const auto& [name, handler] : commands) {
        QAction* action = Command(QString::fromLatin1(name));
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }
    m_ui->FreshInsertButton->setEnabled(true);
    connect(m_ui->FreshInsertButton, &QPushButton::clicked, this,
            &MainForm::FreshInsertButtonClick);
    // The grid's key commands call the same slots as the button and the menu, so they share the
    // undo step, the messages and the status texts.
    m_gridCommands.freshInsert = [this] { FreshInsertButtonClick(); };
    m_gridCommands.deleteRows = [this] { VadodedizDelete(); };
}

// ---- new record ----

int MainForm::VadodedizInsertFreshRecord() {
    // The insert runs inside the model's Reset, so the views see one reset. A bad_alloc thrown
    // there becomes kAddOutOfMemory. The results are checked in order: store full, entry IDs used
    // up, and then any other code except kAddDone is reported as a memory error. Each failure
    // leaves the same status text and skips the cursor move and the modified flag.
    SetCurrentFunctionId(kFnMainFormSubVadodedizInsertFreshRecord);
    int result = kAddDone;
    try {
        m_gridModel->Reset([&] {
            result = m_rows.VadodedizInsertFreshRecordSub(m_document.EntryIds(),
                                                          m_context.Today().year());
        });
    } catch (const std::bad_alloc&) {
        result = kAddOutOfMemory;
    }
    if (result == kAddStoreFull) {
        m_context.prompts->Warning(
            this, QStringLiteral("データがいっぱいです！！\nこれ以上作成できません！"));
        SetStatusText(QStringLiteral("新規レコードを作成できませんでした"));
        return result;
    }
    if (result == kAddEntryIdsExhausted) {
        // A further record would repeat an entry ID already given out.
        m_context.prompts->Warning(this,
                                   QStringLiteral("登録IDの連番が上限に達しました！\n"
                                                  "その他の設定で登録IDの桁数を増やして下さい！"));
        SetStatusText(QStringLiteral("新規レコードを作成できませんでした"));
        return result;
    }
    if (result != kAddDone) {
        m_context.prompts->Error(
            this, QStringLiteral("メモリーエラー！！\nメモリーが確保できませんでした！"));
        SetStatusText(QStringLiteral("新規レコードを作成できませんでした"));
        return result;
    }
    // Row 0 is the header, so the last record is the count minus one. With four records the count
    // is 5 and the cursor goes to row 4.
    const int last = m_rows.GetVadodedizSGRowCount() - 1;
    m_rows.Selection.CurrentRow = last;
    m_stringGrid->SetCursorRow(last);
    m_stringGrid->AdjustVadodedizSGTopRow();
    // The document is marked only after a successful insert.
    m_document.MarkModified();
    SetStatusText(QStringLiteral("新規レコードを挿入しました"));
    return result;
}

void MainForm::FreshInsertButtonClick() {
    SetCurrentFunctionId(kFnMainFormFreshInsertButtonClick);
    // The new record and its first edit are one step.
    const UndoStepScope step(m_document, {UndoStepKind::kNewRecord, 1});
    int result = kAddDone;
    {
        // The wait cursor is scoped to this block, so the normal cursor is back before the editor
        // opens.
        WaitCursor wait;
        result = VadodedizInsertFreshRecord();
        // The selection is reset and the grid redrawn even after a failed insert.
        m_stringGrid->ReleaseVadodedizSGSelect();
        m_stringGrid->ResetVadodedizSGSelect();
        m_stringGrid->DrawVadodedizSGAll();
    }
    SetFocusForVisibleList();
    // The editor opens on the new record only: after a failure the current
    // row is some other record.
    if (result == kAddDone && m_document.Settings().OpenWindowCreateNewRecord &&
        m_gridCommands.recordEdit)
        m_gridCommands.recordEdit();
}

void MainForm::MenuEditNewInsertClick() {
    SetCurrentFunctionId(kFnMainFormMenuEditNewInsertClick);
    FreshInsertButtonClick();
}

// ---- delete ----

void MainForm::VadodedizDelete() {
    SetCurrentFunctionId(kFnMainFormVadodedizDelete);
    SetStatusText(QString());
    VadodedizGridRows& rows = m_rows;
    // With no records shown there is nothing to delete: no question and no undo step.
    if (rows.ShownRecordCount() <= 0) {
        SetFocusForVisibleList();
        return;
    }
    SetStatusText(QStringLiteral("削除"));
    const int start = rows.Selection.StartRow;
    const int end = rows.Selection.EndRow;
    const int n = rows.GetVadodedizSGRowCount();

    // Row 0 is the header, so records run from row 1 to n-1. With five records n is 6. Selecting
    // rows 1 to 5 gives 4, which is not less than 4, so the delete-all question is asked.
    // Selecting rows 2 to 5 gives 3, so the range question is asked.
    if (end - start < n - 2) {
        // The question names the rows that will go (with one row selected
        // that is the current row).
        const QString question =
            end == start
                ? QStringLiteral("レコードを削除します。よろしいですか？\n") + RowLine(rows, start)
                : QStringLiteral("複数のレコードを削除します。よろしいですか？\n") +
                      RowLine(rows, start) + QStringLiteral("から\n") + RowLine(rows, end) +
                      QStringLiteral("まで\n");
        const Answer answer =
            m_context.prompts->Message(this, MessageLook::Plain, question, MessageButtons::YesNo);
        if (answer == Answer::Yes) {
            WaitCursor wait;
            // The undo step exists only after Yes, and covers end - start + 1 rows. Rows 2 to 4
            // make a step of 3.
            const UndoStepScope step(m_document, {UndoStepKind::kDelete, end - start + 1});
            m_gridModel->Reset([&] { rows.DeleteRows(start, end); });
            // The view takes whatever current row the rows object holds after the deletion.
            m_stringGrid->SetCursorRow(rows.Selection.CurrentRow);
            m_stringGrid->AdjustVadodedizSGTopRow();
            m_stringGrid->DrawVadodedizSGAll();
            m_document.MarkModified();
            SetStatusText(QStringLiteral("選択範囲のレコードを削除しました"));
        } else {
            SetStatusText(QString());
        }
    } else {
        const Answer answer = m_context.prompts->Message(
            this, MessageLook::Plain,
            QStringLiteral("全てのレコードを削除します。よろしいですか？"), MessageButtons::YesNo);
        if (answer == Answer::Yes) {
            WaitCursor wait;
            // The count is read before the Reset below deletes the rows, so the step records how
            // many records went.
            const UndoStepScope step(m_document, {UndoStepKind::kDelete, rows.ShownRecordCount()});
            m_gridModel->Reset([&] {
                rows.DeleteAllShown();
                m_stringGrid->ReleaseVadodedizSGSelect();
            });
            // After everything is deleted, the view goes back to the first record row.
            m_stringGrid->SetTopRow(1);
            m_stringGrid->SetCursorRow(1);
            m_stringGrid->DrawVadodedizSGAll();
            m_document.MarkModified();
            SetStatusText(QStringLiteral("全てのレコードを削除しました"));
        } else {
            SetStatusText(QString());
        }
    }
    SetFocusForVisibleList();
}

void MainForm::MenuEditDeleteClick() {
    SetCurrentFunctionId(kFnMainFormMenuEditDeleteClick);
    VadodedizDelete();
    // This overwrites the status that VadodedizDelete left, including after a No answer.
    SetStatusText(QStringLiteral("削除．"));
}

// ---- clipboard ----

void MainForm::RunClipboardCommand(ClipboardAction action) {
    // The control that has (or last had) the focus in this window; menus do
    // not take it.
    QWidget* focused = focusWidget();
    // Each branch copies only a non-empty selection. A read-only control still allows Copy, but
    // Cut leaves its text and Paste does nothing. A focused control of any other kind, such as the
    // grid, gets no action at all.
    Clipboard& clipboard = *m_context.clipboard;
    if (auto* line = qobject_cast<QLineEdit*>(focused)) {
        const QString selected = line->selectedText();
        // For Cut, the text is copied before it is deleted.
        if (action != ClipboardAction::Paste && !selected.isEmpty()) clipboard.SetText(selected);
        if (!line->isReadOnly()) {
            if (action == ClipboardAction::Cut && !selected.isEmpty()) line->del();
            if (action == ClipboardAction::Paste) line->insert(clipboard.Text());
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) {
        QTextCursor cursor = plain->textCursor();
        // The selection with plain line ends (the widget keeps U+2029).
        const QString selected = cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
        if (action != ClipboardAction::Paste && !selected.isEmpty()) clipboard.SetText(selected);
        if (!plain->isReadOnly()) {
            if (action == ClipboardAction::Cut && !selected.isEmpty()) cursor.removeSelectedText();
            if (action == ClipboardAction::Paste) cursor.insertText(clipboard.Text());
            // The edited cursor is written back, so the widget's caret ends where the cut or paste
            // left it.
            plain->setTextCursor(cursor);
        }
    } else if (auto* rich = qobject_cast<QTextEdit*>(focused)) {
        QTextCursor cursor = rich->textCursor();
        // This uses the same paragraph-separator conversion as the plain-text branch.
        const QString selected = cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
        if (action != ClipboardAction::Paste && !selected.isEmpty()) clipboard.SetText(selected);
        if (!rich->isReadOnly()) {
            if (action == ClipboardAction::Cut && !selected.isEmpty()) cursor.removeSelectedText();
            if (action == ClipboardAction::Paste) cursor.insertText(clipboard.Text());
            rich->setTextCursor(cursor);
        }
    }
}

void MainForm::MenuEditCutClick() {
    SetCurrentFunctionId(kFnMainFormMenuEditCutClick);
    RunClipboardCommand(ClipboardAction::Cut);
    SetStatusText(QStringLiteral("切り取り．"));
    // The focus goes to the grid afterwards, so a second clipboard command finds the grid focused
    // and does nothing until a text control is clicked again.
    SetFocusForVisibleList();
}

void MainForm::MenuEditCopyClick() {
    SetCurrentFunctionId(kFnMainFormMenuEditCopyClick);
    RunClipboardCommand(ClipboardAction::Copy);
    SetStatusText(QStringLiteral("コピー．"));
    SetFocusForVisibleList();
}

void MainForm::MenuEditPasteClick() {
    SetCurrentFunctionId(kFnMainFormMenuEditPasteClick);
    RunClipboardCommand(ClipboardAction::Paste);
    SetStatusText(QStringLiteral("貼り付け．"));
    SetFocusForVisibleList();
}

// ---- browser ----

void MainForm::VadodedizBrowser() {
    SetCurrentFunctionId(kFnMainFormVadodedizBrowser);
    SetStatusText(QString());
    VadodedizGridRows& rows = m_rows;
    // More than one selected row is refused, because only one URL can be opened.
    if (rows.Selection.SelectedRowCount() > 1) {
        m_context.prompts->Information(this, kOneRowOnly);
        SetFocusForVisibleList();
        return;
    }
    const int row = rows.Selection.CurrentRow;
    // The current row must be a record row, from 1 to the count minus one. Otherwise nothing
    // happens and no message appears.
    if (rows.ShownRecordCount() > 0 && row >= 1 && row < rows.GetVadodedizSGRowCount()) {
        SetStatusText(QStringLiteral("ブラウザ起動"));
        // This is the Shift_JIS cell text. It is tested while still in bytes and converted only
        // for opening.
        const std::string_view url = rows.Cell(kColSiteUrl, row);
        if (IsUrlUnset(url)) {
            m_context.prompts->Information(this, kNoUrl);
            SetStatusText(QString());
        } else if (!m_context.shell->OpenUrl(SjisToQString(url))) {
            // Only web pages go to the browser.
            m_context.prompts->Information(this, kBrowserFailed);
            SetStatusText(QString());
        }
    }
    SetFocusForVisibleList();
}

void MainForm::MenuViewBrowserClick() {
    SetCurrentFunctionId(kFnMainFormMenuViewBrowserClick);
    VadodedizBrowser();
    // This overwrites whatever status VadodedizBrowser left, including an emptied one after a
    // refusal or a failure.
    SetStatusText(QStringLiteral("ブラウザ起動．"));
}

void MainForm::MenuViewHomePageClick() {
    SetCurrentFunctionId(kFnMainFormMenuViewHomePageClick);
    SetStatusText(QString());
    // The home-page command opens the user site's own URL from the document, not a grid row, so
    // the selection plays no part.
    const std::string& url = m_document.Site().SiteUrl;
    if (IsUrlUnset(url)) {
        m_context.prompts->Information(this, kNoUrl);
        SetStatusText(QString());
        SetFocusForVisibleList();
        return;
    }
    SetStatusText(QStringLiteral("ユーザーホームページ．"));
    if (!m_context.shell->OpenUrl(SjisToQString(url))) {
        m_context.prompts->Information(this, kBrowserFailed);
        SetStatusText(QString());
    }
    SetFocusForVisibleList();
}

}  // namespace kestrel
