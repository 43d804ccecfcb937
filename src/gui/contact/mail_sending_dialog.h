#pragma once
// What the two mail windows (send mail, test send) share: a modal dialog
// with a status line that runs one SMTP session at a time off the window's
// thread. The session's events show in the status line and the wait cursor
// while it runs; the window does not close before it has ended.

#include <QDialog>
#include <QString>

#include <string>

class QStatusBar;

namespace kestrel {

class MailSender;
struct MailMessage;
struct SmtpAccount;
struct SmtpOutcome;

class MailSendingDialog : public QDialog {
    Q_OBJECT
public:
    ~MailSendingDialog() override;

    // What the window does as it appears; public so that tests can drive it.
    virtual void FormShow() = 0;

    QString StatusText() const;
    bool IsSending() const;
    // Certificates to trust instead of the system's (tests).
    void SetCaFile(std::string caFile) { m_caFile = std::move(caFile); }

signals:
    // A send ended (after its status text and what the window shows of it).
    void SendFinished();

public slots:
    void reject() override;

protected:
    // A dialog named objectName with the window title title and its status
    // line ("StatusBar1"), which the window places.
    MailSendingDialog(QWidget* parent, const QString& objectName, const QString& title);

    QStatusBar* StatusBar() const { return m_statusBar; }
    void SetStatus(const QString& text);
    // Sends message over account (with the CA file given) under the wait
    // cursor; SendEnded tells the outcome.
    void StartSending(SmtpAccount account, const MailMessage& message);
    // The outcome of a session, the wait cursor gone; SendFinished follows.
    virtual void SendEnded(const SmtpOutcome& outcome) = 0;
    // What the window does as it closes, no session running.
    virtual void Closing() {}

    void showEvent(QShowEvent* event) override;

private:
    void OnFinished(const SmtpOutcome& outcome);

    std::string m_caFile;
    MailSender* m_sender;
    QStatusBar* m_statusBar;
    bool m_waitCursor = false;
};

}  // namespace kestrel
