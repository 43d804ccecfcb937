/*
 * Runs SendSmtpMail on a QThread and hands each progress event and the final outcome back to the
 * thread this object lives on. There they are emitted as Event and Finished. At most one worker
 * exists at a time: Start sets m_thread, and either the queued finish handler or Wait clears it.
 * The static helpers turn events and address faults into the texts the windows show.
 */
#include "gui/contact/mail_sender.h"

#include <QMetaObject>
#include <QThread>

namespace kestrel {

MailSender::MailSender(QObject* parent) : QObject(parent) {
    // Registered so that values of these types can be carried by queued signal connections.
    qRegisterMetaType<SmtpEvent>();
    qRegisterMetaType<SmtpOutcome>();
}

MailSender::~MailSender() {
    Wait();
}

bool MailSender::Start(SmtpAccount account, std::string envelopeFrom, std::string recipient,
                       std::string message) {
    // A second Start while a session runs is refused rather than queued.
    if (m_thread) return false;
    m_thread =
        QThread::create([this, account = std::move(account), envelopeFrom = std::move(envelopeFrom),
                         recipient = std::move(recipient), message = std::move(message)] {
            const SmtpOutcome outcome =
                SendSmtpMail(account, envelopeFrom, recipient, message, [this](SmtpEvent event) {
                    QMetaObject::invokeMethod(
                        this, [this, event] { emit Event(event); }, Qt::QueuedConnection);
                });
            QMetaObject::invokeMethod(
                this,
                [this, outcome] {
                    // This runs on this object's thread after the worker's function has returned,
                    // so wait() returns promptly and deleteLater frees the thread object; if Wait
                    // has already cleared m_thread, only Finished is emitted.
                    if (m_thread) {
                        m_thread->wait();
                        m_thread->deleteLater();
                        m_thread = nullptr;
                    }
                    emit Finished(outcome);
                },
                Qt::QueuedConnection);
        });
    m_thread->start();
    return true;
}

void MailSender::Wait() {
    if (!m_thread) return;
    m_thread->wait();
    // The thread has ended, so it is deleted at once; a finish handler still queued then finds
    // m_thread null and skips the cleanup.
    delete m_thread;
    m_thread = nullptr;
}

QString MailSender::EventText(SmtpEvent event) {
    switch (event) {
        case SmtpEvent::kHostResolved:
            return QStringLiteral("ホスト解決");
        case SmtpEvent::kConnected:
            return QStringLiteral("接続完了．");
        case SmtpEvent::kSending:
            return QStringLiteral("メール送信中．．．");
        case SmtpEvent::kDisconnected:
            return QStringLiteral("切断．");
        case SmtpEvent::kInvalidHost:
            return QStringLiteral("無効なホスト．");
    }
    return {};
}

QString MailSender::RefusedAddressMessage(const QString& whose, MailAddressFault fault) {
    QString what;
    switch (fault) {
        // kNone gets the same wording as kControl.
        case MailAddressFault::kNone:
        case MailAddressFault::kControl:
            what = QStringLiteral("改行などの制御文字");
            break;
        case MailAddressFault::kBlank:
            what = QStringLiteral("空白");
            break;
        case MailAddressFault::kAngleBracket:
            what = QStringLiteral("「<」「>」");
            break;
        case MailAddressFault::kSeparator:
            what = QStringLiteral("「,」「;」");
            break;
    }
    return whose + QStringLiteral("のメールアドレスに使えない文字（") + what +
           QStringLiteral("）があります！");
}

}  // namespace kestrel
