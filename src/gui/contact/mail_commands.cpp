/*
 * Wires the main window's mail menu actions and the other-settings window's test-send button to
 * handlers. It creates each of the three mail windows lazily on first request and reuses it
 * afterwards. The two menu handlers mark a current function id for the length of the call, clear
 * the status text, check their preconditions with prompts and show a window modally. They reset
 * the id to kFnNone before returning.
 */
#include "gui/contact/mail_commands.h"

#include <QAction>

#include "core/document/vadodediz_list.h"
#include "core/settings/basic_settings.h"
#include "core/util/function_id.h"
#include "gui/contact/mail_document.h"
#include "gui/contact/mail_fixed_document_form.h"
#include "gui/contact/send_mail_form.h"
#include "gui/contact/test_send_mail_form.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/main/main_host.h"
#include "gui/settings/other_setting_form.h"
#include "gui/util/prompts.h"

namespace kestrel {

// As a child of the host window, this object is deleted with it; it holds the host by reference.
MailCommands::MailCommands(MainHost& host) : QObject(host.HostWindow()), m_host(host) {
    QAction* fixedDocument = host.Action(MainCommand::kSettingMailFixedDocument);
    QAction* sendMail = host.Action(MainCommand::kOptionSendMail);
    fixedDocument->setEnabled(true);
    sendMail->setEnabled(true);
    connect(fixedDocument, &QAction::triggered, this,
            &MailCommands::MenuSettingMailFixedDocumentClick);
    connect(sendMail, &QAction::triggered, this, &MailCommands::MenuOptionSendMailClick);
    // The other-settings window is created elsewhere; each time it is, AttachOtherSetting records
    // it and connects its button.
    connect(&host.Events(), &MainHostEvents::OtherSettingCreated, this,
            &MailCommands::AttachOtherSetting);
}

MailCommands::~MailCommands() = default;

MailFixedDocumentForm* MailCommands::FixedDocumentForm() {
    if (!m_fixedDocumentForm) {
        // The form edits the host's FixedDocuments list in place by reference, and its status text
        // is forwarded to the host's status bar.
        m_fixedDocumentForm = new MailFixedDocumentForm(
            m_host.Basic().FixedDocuments, *m_host.Context().prompts, m_host.HostWindow());
        connect(m_fixedDocumentForm, &MailFixedDocumentForm::StatusText, this,
                [this](const QString& text) { m_host.SetStatusText(text); });
    }
    return m_fixedDocumentForm;
}

SendMailForm* MailCommands::SendMail() {
    if (!m_sendMailForm) {
        m_sendMailForm = new SendMailForm(MailDocumentOf(m_host), *m_host.Context().prompts,
                                          *m_host.Context().shell, m_host.HostWindow());
    }
    return m_sendMailForm;
}

TestSendMailForm* MailCommands::TestSendMail() {
    if (!m_testSendMailForm) {
        // The owner is chosen once, at creation: if the other-settings window attaches later, an
        // existing test-send window keeps its first owner.
        QWidget* owner =
            m_otherSetting ? static_cast<QWidget*>(m_otherSetting) : m_host.HostWindow();
        m_testSendMailForm = new TestSendMailForm(owner);
    }
    return m_testSendMailForm;
}

void MailCommands::AttachOtherSetting(OtherSettingForm* form) {
    // Stored so that TestSendMailButtonClick can read the form's current mail settings.
    m_otherSetting = form;
    form->SetTestSendMailEnabled(true);
    connect(form, &OtherSettingForm::TestSendMailRequested, this,
            &MailCommands::TestSendMailButtonClick);
}

void MailCommands::MenuSettingMailFixedDocumentClick() {
    SetCurrentFunctionId(kFnMainFormMenuSettingMailFixedDocumentClick);
    m_host.SetStatusText({});
    FixedDocumentForm()->ShowModal();
    SetCurrentFunctionId(kFnNone);
}

void MailCommands::MenuOptionSendMailClick() {
    SetCurrentFunctionId(kFnMainFormMenuOptionSendMailClick);
    m_host.SetStatusText({});
    VadodedizGridRows& rows = m_host.Rows();
    Prompts& prompts = *m_host.Context().prompts;
    // Both the shown row count and the stored record count must be at least one; either being zero
    // gives the same no-data message.
    if (rows.ShownRecordCount() < 1 || m_host.Document().Store().RecordCount() < 1) {
        prompts.Information(m_host.HostWindow(),
                            QStringLiteral("zevoリストにデータがありません！"));
    } else if (rows.Selection.EndRow != rows.Selection.StartRow) {
        prompts.Information(m_host.HostWindow(),
                            QStringLiteral("複数のレコードが選択されています！"));
    } else {
        m_host.SetStatusText(QStringLiteral("メール送信．"));
        SendMail()->ShowModal(rows.Row(rows.Selection.CurrentRow));
    }
    SetCurrentFunctionId(kFnNone);
}

void MailCommands::TestSendMailButtonClick() {
    // With no other-settings window attached there are no settings to test, so the click does
    // nothing.
    if (!m_otherSetting) return;
    TestSendMail()->ShowModal(m_otherSetting->CurrentMailSettings());
}

}  // namespace kestrel
