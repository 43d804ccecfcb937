#include "gui/contact/mail_commands.h"

#include <QAction>

#include "core/document/vadodediz_list.h"
#include "core/list/grid_rows.h"
#include "core/util/function_id.h"
#include "gui/contact/mail_document.h"
#include "gui/contact/mail_fixed_document_form.h"
#include "gui/contact/send_mail_form.h"
#include "gui/contact/test_send_mail_form.h"
#include "gui/main/main_form.h"
#include "gui/settings/other_setting_form.h"
#include "gui/util/prompts.h"

namespace kestrel {

MailCommands::MailCommands(MainForm& form) : QObject(&form), m_form(form) {
    QAction* fixedDocument = form.Command(QStringLiteral("MenuSettingMailFixedDocument"));
    QAction* sendMail = form.Command(QStringLiteral("MenuOptionSendMail"));
    fixedDocument->setEnabled(true);
    sendMail->setEnabled(true);
    connect(fixedDocument, &QAction::triggered, this,
            &MailCommands::MenuSettingMailFixedDocumentClick);
    connect(sendMail, &QAction::triggered, this, &MailCommands::MenuOptionSendMailClick);
    connect(&form, &MainForm::OtherSettingCreated, this, &MailCommands::AttachOtherSetting);
}

MailCommands::~MailCommands() = default;

MailFixedDocumentForm* MailCommands::FixedDocumentForm() {
    if (!m_fixedDocumentForm) {
        m_fixedDocumentForm = new MailFixedDocumentForm(m_form.Basic().FixedDocuments,
                                                        *m_form.Context().prompts, &m_form);
        connect(m_fixedDocumentForm, &MailFixedDocumentForm::StatusText, &m_form,
                &MainForm::SetStatusText);
    }
    return m_fixedDocumentForm;
}

SendMailForm* MailCommands::SendMail() {
    if (!m_sendMailForm) {
        m_sendMailForm = new SendMailForm(MailDocumentOf(m_form), *m_form.Context().prompts,
                                          *m_form.Context().shell, &m_form);
    }
    return m_sendMailForm;
}

TestSendMailForm* MailCommands::TestSendMail() {
    if (!m_testSendMailForm) {
        QWidget* owner = m_otherSetting ? static_cast<QWidget*>(m_otherSetting) : &m_form;
        m_testSendMailForm = new TestSendMailForm(owner);
    }
    return m_testSendMailForm;
}

void MailCommands::AttachOtherSetting(OtherSettingForm* form) {
    m_otherSetting = form;
    form->SetTestSendMailEnabled(true);
    connect(form, &OtherSettingForm::TestSendMailRequested, this,
            &MailCommands::TestSendMailButtonClick);
}

void MailCommands::MenuSettingMailFixedDocumentClick() {
    SetCurrentFunctionId(kFnMainFormMenuSettingMailFixedDocumentClick);
    m_form.SetStatusText({});
    FixedDocumentForm()->ShowModal();
    SetCurrentFunctionId(kFnNone);
}

void MailCommands::MenuOptionSendMailClick() {
    SetCurrentFunctionId(kFnMainFormMenuOptionSendMailClick);
    m_form.SetStatusText({});
    VadodedizGridRows& rows = m_form.Document().Rows();
    Prompts& prompts = *m_form.Context().prompts;
    if (rows.ShownRecordCount() < 1 || m_form.Document().Store().RecordCount() < 1) {
        prompts.Information(&m_form, QStringLiteral("zevoリストにデータがありません！"));
    } else if (rows.Selection.EndRow != rows.Selection.StartRow) {
        prompts.Information(&m_form, QStringLiteral("複数のレコードが選択されています！"));
    } else {
        m_form.SetStatusText(QStringLiteral("メール送信．"));
        SendMail()->ShowModal(rows.Row(rows.Selection.CurrentRow));
    }
    SetCurrentFunctionId(kFnNone);
}

void MailCommands::TestSendMailButtonClick() {
    if (!m_otherSetting) return;
    TestSendMail()->ShowModal(m_otherSetting->CurrentMailSettings());
}

}  // namespace kestrel
