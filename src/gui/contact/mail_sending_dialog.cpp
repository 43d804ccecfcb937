/*
 * A base dialog for the windows that send mail, owning a MailSender and a status bar. Each SMTP
 * event's text shows in the status bar, and the wait cursor is held from StartSending until the
 * outcome arrives. Subclasses supply FormShow and SendEnded, and may supply Closing. OnFinished
 * restores the cursor, then calls SendEnded, and emits SendFinished last.
 */
#include "gui/contact/mail_sending_dialog.h"

#include <QGuiApplication>
#include <QStatusBar>

#include <ctime>

#include "core/contact/mail_message.h"
#include "gui/contact/mail_sender.h"
#include "gui/util/fonts.h"

namespace kestrel {

MailSendingDialog::MailSendingDialog(QWidget* parent, const QString& objectName,
                                     const QString& title)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_sender(new MailSender(this)),
      m_statusBar(new QStatusBar(this)) {
    setObjectName(objectName);
    setWindowTitle(title);
    setFont(UiFont());
    setModal(true);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    connect(m_sender, &MailSender::Event, this,
            [this](SmtpEvent event) { SetStatus(MailSender::EventText(event)); });
    connect(m_sender, &MailSender::Finished, this, &MailSendingDialog::OnFinished);
}

MailSendingDialog::~MailSendingDialog() {
    // Blocks until any running session ends before the sender and status bar are destroyed; a
    // cursor still overridden is restored.
    m_sender->Wait();
    if (m_waitCursor) QGuiApplication::restoreOverrideCursor();
}

void MailSendingDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

QString MailSendingDialog::StatusText() const {
    return m_statusBar->currentMessage();
}

bool MailSendingDialog::IsSending() const {
    return m_sender->IsBusy();
}

void MailSendingDialog::SetStatus(const QString& text) {
    m_statusBar->showMessage(text);
}

void MailSendingDialog::StartSending(SmtpAccount account, const MailMessage& message) {
    // The CA file set through SetCaFile replaces whatever the account carried.
    account.CaFile = m_caFile;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
    // The message text is built with the current time when the send starts.
    m_sender->Start(std::move(account), message.SenderAddress, message.Recipient,
                    BuildMailMessage(message, std::time(nullptr)));
}

void MailSendingDialog::OnFinished(const SmtpOutcome& outcome) {
    if (m_waitCursor) QGuiApplication::restoreOverrideCursor();
    // m_waitCursor stays false until the next StartSending, so the destructor does not restore the
    // cursor a second time.
    m_waitCursor = false;
    SendEnded(outcome);
    emit SendFinished();
}

void MailSendingDialog::reject() {
    // A session in progress ends first; the window closes afterwards.
    if (m_sender->IsBusy()) return;
    Closing();
    // Escape and the close button both come here; once no session runs, Closing is called and the
    // dialog closes with result 1.
    done(1);
}

}  // namespace kestrel
