/*
 * Builds the send-mail dialog and wires its combo box and buttons to handlers that write one mail
 * to the partner in the row. ShowModal stores the row and runs the dialog. FormShow restores the
 * remembered fixed document and fills the subject, body and recipient fields. SendButtonClick
 * either opens a mailto link, or checks the settings and both addresses before StartSending.
 * SendEnded re-enables the buttons and reports the outcome, and Closing saves the combo box choice
 * for the next showing.
 */
#include "gui/contact/send_mail_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/contact/partner_mail.h"
#include "gui/app/window_positions.h"
#include "gui/contact/fixed_document_fields.h"
#include "gui/contact/mail_sender.h"
#include "gui/settings/memo_text.h"
#include "gui/util/prompts.h"
#include "gui/util/shell.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
// mainWindow is both the dialog's parent and the frame that ShowModal centres the window against.
SendMailForm::SendMailForm(MailDocument document, Prompts& prompts, Shell& shell,
                           QWidget* mainWindow)
    : MailSendingDialog(mainWindow, QStringLiteral("SendMailForm"), QStringLiteral("メール送信")),
      m_document(document),
      m_prompts(prompts),
      m_shell(shell),
      m_mainWindow(mainWindow) {
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(560, 480);

    auto* layout = new QVBoxLayout(this);
    auto* to = new QGroupBox(QStringLiteral("宛先"), this);
    auto* toRow = new QHBoxLayout(to);
    m_toSiteNameEdit = new QLineEdit(to);
    m_toSiteNameEdit->setObjectName(QStringLiteral("ToSiteNameEdit"));
    m_toSiteNameEdit->setReadOnly(true);
    m_toAddressEdit = new QLineEdit(to);
    m_toAddressEdit->setObjectName(QStringLiteral("ToAddressEdit"));
    m_toAddressEdit->setReadOnly(true);
    toRow->addWidget(m_toSiteNameEdit, 1);
    toRow->addWidget(m_toAddressEdit, 1);
    layout->addWidget(to);

    auto* form = new QFormLayout;
    m_titleComboBox = NewTitleComboBox(this);
    form->addRow(QStringLiteral("定型文"), m_titleComboBox);
    m_subjectEdit = NewSubjectEdit(this);
    form->addRow(QStringLiteral("件名"), m_subjectEdit);
    layout->addLayout(form);

    m_documentMemo = NewDocumentMemo(this);
    layout->addWidget(m_documentMemo, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_sendButton = new QPushButton(QStringLiteral("送信"), this);
    m_sendButton->setObjectName(QStringLiteral("SendButton"));
    // With auto-default off, neither button becomes the dialog's default, so pressing Return in an
    // edit does not send the mail or close the window.
    m_sendButton->setAutoDefault(false);
    m_returnButton = new QPushButton(QStringLiteral("閉じる"), this);
    m_returnButton->setObjectName(QStringLiteral("ReturnButton"));
    m_returnButton->setAutoDefault(false);
    buttons->addWidget(m_sendButton);
    buttons->addWidget(m_returnButton);
    layout->addLayout(buttons);

    layout->addWidget(StatusBar());

    // activated is emitted only for the user's own choice, so the selection that Fill makes under
    // its signal blocker never reaches this handler; FormShow calls the handler itself.
    connect(m_titleComboBox, &QComboBox::activated, this, &SendMailForm::TitleComboBoxChange);
    connect(m_sendButton, &QPushButton::clicked, this, &SendMailForm::SendButtonClick);
    connect(m_returnButton, &QPushButton::clicked, this, &SendMailForm::ReturnButtonClick);
}

int SendMailForm::ShowModal(const GridRow& row) {
    m_row = row;
    // The window is centred only on its first showing; after that it keeps wherever it was left.
    if (!m_placed && m_mainWindow) {
        move(CentredPlace(frameGeometry().size(), m_mainWindow->frameGeometry()));
        m_placed = true;
    }
    exec();
    // The result is 1 however the dialog was closed.
    return 1;
}

void SendMailForm::FormShow() {
    const int index = m_choice.Fill(*m_titleComboBox, m_document.basic.FixedDocuments);
    // This call is needed because Fill blocked the combo box's signals; without it the subject and
    // body would not follow the restored index.
    TitleComboBoxChange(index);
    m_toSiteNameEdit->setText(SjisToQString(m_row.Cell(kColSiteName)));
    m_toAddressEdit->setText(SjisToQString(m_row.Cell(kColMailAddress)));
    StatusBar()->clearMessage();
}

void SendMailForm::TitleComboBoxChange(int index) {
    ShowFixedDocument(m_document, index, &m_row, *m_subjectEdit, *m_documentMemo);
}

void SendMailForm::OpenMailProgram() {
    const std::string name = PartyName(m_row.Cell(kColMasterName), m_row.Cell(kColSiteName));
    const std::string link =
        MailtoLink(name, m_row.Cell(kColMailAddress), QStringToSjis(m_subjectEdit->text()),
                   MemoToSjis(m_documentMemo->toPlainText()));
    // fromLatin1 turns each byte of the link into one character.
    m_shell.OpenMail(QString::fromLatin1(link));
}

bool SendMailForm::RefuseAddress(std::string_view address, const QString& whose) {
    const MailAddressFault fault = CheckMailAddress(address);
    if (fault == MailAddressFault::kNone) return false;
    SetStatus(MailSender::RefusedAddressStatus());
    m_prompts.Information(this, MailSender::RefusedAddressMessage(whose, fault));
    return true;
}

void SendMailForm::SendButtonClick() {
    // A press while a session is running is ignored.
    if (IsSending()) return;
    const QString recipient = QStringLiteral("宛先");
    // In the mail-program mode only the recipient address is checked and no SMTP settings are
    // needed; the subject and body go as they stand in the form.
    if (m_document.settings.MailButtonIndex == kMailButtonOutlook) {
        if (!RefuseAddress(m_row.Cell(kColMailAddress), recipient)) OpenMailProgram();
        return;
    }
    const DocumentSettings& settings = m_document.settings;
    if (!HasMailSettings(settings)) {
        SetStatus(QStringLiteral("設定情報不足．"));
        m_prompts.Information(this, QStringLiteral("メール設定情報が不足しています！"));
        return;
    }
    // Both addresses go into the envelope and the header lines as they stand.
    if (RefuseAddress(settings.SmtpMailAddress, QStringLiteral("送信元")) ||
        RefuseAddress(m_row.Cell(kColMailAddress), recipient)) {
        // The || stops at the first refusal, so when the sender is refused the recipient is not
        // checked and only one message box appears.
        return;
    }
    const MailMessage message = PartnerMailMessage(
        settings, m_document.site, ToPartner(m_row.ToRecord()),
        QStringToSjis(m_subjectEdit->text()), MemoToSjis(m_documentMemo->toPlainText()));
    // Both buttons stay disabled until SendEnded, so the window cannot be closed by its button
    // while the session runs.
    m_sendButton->setEnabled(false);
    m_returnButton->setEnabled(false);
    SetStatus(QStringLiteral("接続要求．"));
    StartSending(MailAccountOf(settings), message);
}

void SendMailForm::SendEnded(const SmtpOutcome& outcome) {
    m_sendButton->setEnabled(true);
    m_returnButton->setEnabled(true);
    // The buttons are enabled first because a disabled button cannot take focus.
    m_sendButton->setFocus();
    // kSent only sets the status line; each failure also shows a message box.
    switch (outcome.Result) {
        case SmtpResult::kSent:
            SetStatus(QStringLiteral("送信しました．"));
            break;
        case SmtpResult::kConnectFailed:
            SetStatus(QStringLiteral("接続失敗．"));
            m_prompts.Information(this, QStringLiteral("メールサーバーに接続できませんでした！"));
            break;
        case SmtpResult::kNoAddress:
            SetStatus(QStringLiteral("メールアドレスがありません．"));
            m_prompts.Information(this, QStringLiteral("メールアドレスがありません！"));
            break;
        case SmtpResult::kSendFailed:
            SetStatus(QStringLiteral("送信失敗．"));
            m_prompts.Information(this, QStringLiteral("送信失敗しました！"));
            break;
    }
}

void SendMailForm::ReturnButtonClick() {
    reject();
}

void SendMailForm::Closing() {
    // The next FormShow restores this choice if its index still holds the same title.
    m_choice.Remember(*m_titleComboBox);
}

}  // namespace kestrel
