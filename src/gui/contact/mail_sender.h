#pragma once
// Runs one SMTP session on a worker thread so that the window stays
// responsive; the session's events and its outcome arrive as signals on the
// window's thread.

#include <QObject>
#include <QString>

#include <string>

#include "core/net/mail_address.h"
#include "core/net/smtp_client.h"

class QThread;

namespace kestrel {

class MailSender final : public QObject {
    Q_OBJECT
public:
    explicit MailSender(QObject* parent = nullptr);
    ~MailSender() override;

    // Starts a session (see SendSmtpMail); false while one still runs.
    bool Start(SmtpAccount account, std::string envelopeFrom, std::string recipient,
               std::string message);
    bool IsBusy() const { return m_thread != nullptr; }
    // Blocks until a running session ends (used when the program closes).
    void Wait();

    // The status text of an event ("接続完了．" ...).
    static QString EventText(SmtpEvent event);
    // The message for an address that CheckMailAddress refuses: whose is
    // "宛先" or "送信元", and the fault is named ("改行などの制御文字" ...).
    static QString RefusedAddressMessage(const QString& whose, MailAddressFault fault);
    // The status text while such an address stops a send.
    static QString RefusedAddressStatus() { return QStringLiteral("メールアドレス不正．"); }

signals:
    void Event(kestrel::SmtpEvent event);
    void Finished(kestrel::SmtpOutcome outcome);

private:
    QThread* m_thread = nullptr;
};

}  // namespace kestrel

Q_DECLARE_METATYPE(kestrel::SmtpEvent)
Q_DECLARE_METATYPE(kestrel::SmtpOutcome)
