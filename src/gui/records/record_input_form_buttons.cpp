// The record editor's buttons: "更新", "キャンセル", "初期化", the three date
// buttons "●", "ブラウザ" and the registration check "検".
#include <QLineEdit>

#include <string>

#include "core/list/record_text_limits.h"
#include "core/text/sjis.h"
#include "gui/app/app_context.h"
#include "gui/records/record_input_form.h"
#include "gui/records/regist_check_form.h"
#include "gui/util/prompts.h"
#include "gui/util/shell.h"
#include "gui/util/sjis_qstring.h"
#include "ui_record_input_form.h"

namespace kestrel {

void RecordInputForm::RenewalButtonClick() {
    // The row may have gone out of range while the window was open, as with rows removed by the
    // caller.
    if (!IsEditRowInRange()) {
        m_context.prompts->Warning(
            this, QStringLiteral("インデックスが範囲外でレコードを更新できません！"));
        m_updated = false;
        done(kCancelled);
        return;
    }

    VadodedizDataSet edited = ValuesFromControls();
    // A non-empty text is shown as the warning, nothing is written, and the window stays open with
    // the edits.
    const std::string errors = RecordTextLengthErrors(edited);
    if (!errors.empty()) {
        m_context.prompts->Warning(this, SjisToQString(errors));
        return;
    }

    // The entry date: a record shown without one (and "●" not used since)
    // gets today's date; otherwise the box's text.
    if (m_values.EntryDate.empty()) edited.EntryDate = QStringToSjis(TodayText());
    m_values = std::move(edited);
    // Runs after the assignment because it encodes m_values, not the controls.
    WriteValuesToRow();
    m_updated = true;
    done(kUpdated);
}

void RecordInputForm::CancelButtonClick() {
    // Puts the controls back to the window's copy, dropping the edits.
    ShowValues();
    m_updated = false;
    done(kCancelled);
}

void RecordInputForm::InitializeButtonClick() {
    const Answer answer = m_context.prompts->Message(
        this, MessageLook::Plain, QStringLiteral("このサイト情報を初期化しますか？"),
        MessageButtons::YesNo);
    if (answer != Answer::Yes) return;
    // Only the window's copy and the controls are reset; the row changes only when 更新 is pressed.
    SetResetValues();
    ShowValues();
}

void RecordInputForm::EntryDateSetButtonClick() {
    const QString today = TodayText();
    // Setting m_values too makes 更新 keep the box's text instead of replacing it with today.
    m_values.EntryDate = QStringToSjis(today);
    m_ui->EntryDateEdit->setText(today);
}

void RecordInputForm::HailDateSetButtonClick() {
    const QString today = TodayText();
    m_values.HailDate = QStringToSjis(today);
    m_ui->HailDateEdit->setText(today);
}

void RecordInputForm::CompleteDateSetButtonClick() {
    const QString today = TodayText();
    m_values.CompleteDate = QStringToSjis(today);
    m_ui->CompleteDateEdit->setText(today);
}

void RecordInputForm::BrowserButtonClick() {
    const QString url = m_ui->SiteUrlEdit->text();
    // The missing-URL test runs on the Shift JIS form of the text.
    if (IsUrlMissing(QStringToSjis(url))) {
        m_context.prompts->Information(this, QStringLiteral("URLがありません！"));
        return;
    }
    // Only web addresses are handed to the browser.
    if (!m_context.shell->OpenUrl(url))
        m_context.prompts->Information(this, QStringLiteral("URLを開けませんでした！"));
}

void RecordInputForm::RegistCheckButtonClick() {
    const std::string url = QStringToSjis(m_ui->SiteUrlEdit->text());
    if (IsUrlMissing(url)) {
        m_context.prompts->Information(this, QStringLiteral("URLを入力して下さい！"));
        return;
    }
    // RegistCheckForm searches the list for this top page and shows the result.
    m_registCheck->Check(url);
}

}  // namespace kestrel
