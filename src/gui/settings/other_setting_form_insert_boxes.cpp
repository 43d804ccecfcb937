// The "掲載場所" tab: the insert-box list and its add, edit and delete buttons.
// The rules live in core/document/insert_box_operations.h; each change takes
// effect at once and marks the document as changed.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTableWidgetItem>

#include "core/document/insert_box_operations.h"
#include "core/document/vadodediz_list.h"
#include "core/settings/insert_box_list.h"
#include "gui/settings/insert_box_edit_form.h"
#include "gui/settings/other_setting_form.h"
#include "gui/util/prompts.h"
#include "gui/util/sjis_qstring.h"
#include "gui/util/waiting_form.h"

namespace kestrel {
namespace {

// kChooseName is shared by two cases: the edit check when no row is chosen and the delete check
// when nothing is selected.
const QString kEnterName = QStringLiteral("掲載場所名を入力して下さい！");
const QString kChooseName = QStringLiteral("名前を選択して下さい！");

// Returns a callable that runs QCoreApplication::processEvents. It is handed to the add, edit and
// delete operations below. While events are pumped, clicks can still arrive, which is why the add
// and edit paths disable the three buttons around the call.
EventPump UiPump() {
    return [] { QCoreApplication::processEvents(); };
}

}  // namespace

// Resizes the grid to the list's row count and reuses any existing cells, so only missing cells
// are created. A shrinking count drops the trailing grid rows. Column 0 gets the name and column 1
// the URL, both converted from Shift-JIS.
void OtherSettingForm::ShowInsertBoxes() {
    const InsertBoxList& boxes = m_document.InsertBoxes();
    // The selection is cleared first because after a delete or add the old selected row numbers
    // would point at different boxes.
    m_insertBoxGrid->clearSelection();
    m_insertBoxGrid->setRowCount(boxes.RowCount());
    for (int row = 0; row < boxes.RowCount(); ++row) {
        const InsertBox& box = boxes.Row(row);
        for (int column = 0; column < 2; ++column) {
            const QString text = SjisToQString(column == 0 ? box.Name : box.Url);
            QTableWidgetItem* item = m_insertBoxGrid->item(row, column);
            if (item) {
                item->setText(text);
            } else {
                m_insertBoxGrid->setItem(row, column, new QTableWidgetItem(text));
            }
        }
    }
}

void OtherSettingForm::SetInsertBoxButtonsEnabled(bool enabled) {
    for (QPushButton* button :
         {m_insertBoxAddButton, m_insertBoxEditButton, m_insertBoxDeleteButton})
        button->setEnabled(enabled);
}

// Merges all selected ranges into the smallest top and the largest bottom. For example, ranges 3–4
// and 1–1 give top 1 and bottom 4. With no selection both stay at -1, which the delete and edit
// checks treat as no choice.
void OtherSettingForm::SelectedRows(int& top, int& bottom) const {
    top = -1;
    bottom = -1;
    for (const QTableWidgetSelectionRange& range : m_insertBoxGrid->selectedRanges()) {
        if (top < 0 || range.topRow() < top) top = range.topRow();
        if (range.bottomRow() > bottom) bottom = range.bottomRow();
    }
}

// Sets m_updated so that any later close, even "キャンセル", returns 1 through reject.
void OtherSettingForm::InsertBoxesChanged() {
    ShowInsertBoxes();
    emit DocumentChanged();
    m_updated = true;
}

// The name and URL are converted to Shift-JIS before the buttons are disabled. AddInsertBox's
// result then picks either one message or the redisplay.
void OtherSettingForm::InsertBoxAddButtonClick() {
    const std::string name = QStringToSjis(m_insertBoxNameEdit->text());
    const std::string url = QStringToSjis(m_insertBoxUrlEdit->text());
    SetInsertBoxButtonsEnabled(false);
    InsertBoxAddResult result = InsertBoxAddResult::kAdded;
    {
        // The braces end the undo step's scope right after AddInsertBox, before the buttons come
        // back and before any message is shown.
        const UndoStepScope step(m_document, {UndoStepKind::kInsertBoxAdd, 0});
        result = AddInsertBox(m_document.InsertBoxes(), name, url, UiPump());
    }
    // The buttons are re-enabled whatever the result, including every refusal case.
    SetInsertBoxButtonsEnabled(true);
    switch (result) {
        case InsertBoxAddResult::kEmptyName:
            m_prompts.Message(this, MessageLook::Plain, kEnterName, MessageButtons::Ok);
            return;
        case InsertBoxAddResult::kListFull:
            m_prompts.Information(this, QStringLiteral("リストがいっぱいです！"));
            return;
        case InsertBoxAddResult::kNameExists:
            m_prompts.Information(this, QStringLiteral("既に登録されています！"));
            return;
        case InsertBoxAddResult::kAdded:
            break;
    }
    // The input fields keep their text.
    InsertBoxesChanged();
}

// The edit needs both the current row and the span of the selection. CheckInsertBoxEdit decides,
// and only kOk goes on to read the box at current.
void OtherSettingForm::InsertBoxEditButtonClick() {
    int top = 0;
    int bottom = 0;
    SelectedRows(top, bottom);
    const int current = m_insertBoxGrid->currentRow();
    switch (CheckInsertBoxEdit(m_document.InsertBoxes(), current, top, bottom)) {
        case InsertBoxEditCheck::kNoRow:
            m_prompts.Information(this, kChooseName);
            return;
        case InsertBoxEditCheck::kNoneRow:
            m_prompts.Information(this, QStringLiteral("「なし」は編集できません！"));
            return;
        case InsertBoxEditCheck::kSeveralRows:
            m_prompts.Information(this, QStringLiteral("1行だけ選択してください！"));
            return;
        case InsertBoxEditCheck::kOk:
            break;
    }

    // The box's name and URL are copied into the edit form before it is shown modally.
    const InsertBox& box = m_document.InsertBoxes().Row(current);
    m_editForm->SetTexts(SjisToQString(box.Name), SjisToQString(box.Url));
    // Any answer other than kOk leaves the list and m_updated untouched.
    if (m_editForm->ShowModal() != InsertBoxEditForm::kOk) return;

    SetInsertBoxButtonsEnabled(false);
    bool edited = false;
    {
        const UndoStepScope step(m_document, {UndoStepKind::kInsertBoxEdit, 0});
        edited = EditInsertBox(m_document.InsertBoxes(), current, QStringToSjis(m_editForm->Name()),
                               QStringToSjis(m_editForm->Url()), UiPump());
    }
    SetInsertBoxButtonsEnabled(true);
    // Only a change reported by EditInsertBox redisplays the grid and marks the document changed.
    if (edited) InsertBoxesChanged();
}

void OtherSettingForm::InsertBoxDeleteButtonClick() {
    int top = 0;
    int bottom = 0;
    SelectedRows(top, bottom);
    // Only top is checked here; bottom is passed straight to DeleteInsertBoxes.
    switch (CheckInsertBoxDeletion(m_document.InsertBoxes(), top)) {
        case InsertBoxDeleteCheck::kNoSelection:
            m_prompts.Information(this, kChooseName);
            return;
        case InsertBoxDeleteCheck::kNoneRow:
            m_prompts.Information(this, QStringLiteral("「なし」は削除できません！"));
            return;
        case InsertBoxDeleteCheck::kBeyondRows:
            m_prompts.Information(this, QStringLiteral("削除できません！"));
            return;
        case InsertBoxDeleteCheck::kOk:
            break;
    }
    // Any answer but Yes, including closing the box, stops before anything is deleted.
    if (m_prompts.Message(this, MessageLook::Plain,
                          QStringLiteral("zevoリストの全データに影響しますが、実行しますか？"),
                          MessageButtons::YesNo) != Answer::Yes)
        return;

    // The lambda captures top and bottom by value and runs inside the waiting window. The
    // document's store is passed as well, so the deletion also reaches the records.
    m_deleteForm->Run([this, top, bottom] {
        const UndoStepScope step(m_document, {UndoStepKind::kInsertBoxDelete, 0});
        DeleteInsertBoxes(m_document.InsertBoxes(), top, bottom, &m_document.Store(), {}, UiPump());
    });
    // Runs once Run returns, whatever DeleteInsertBoxes did.
    InsertBoxesChanged();
}

}  // namespace kestrel
