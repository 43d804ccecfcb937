#pragma once
// The test-send window (メールのテスト送信): one second after it appears it
// sends the fixed test mail from the sender address of the "メール" tab to
// that address itself, and tells the outcome in its label and status line.

#include "core/settings/document_settings.h"
#include "gui/contact/mail_sending_dialog.h"

class QLabel;
class QPushButton;
class QTimer;

namespace kestrel {

class TestSendMailForm final : public MailSendingDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 267;
    static constexpr int kHeight = 142;
    static constexpr int kDelayMs = 1000;
    // The label's left offset per text.
    static constexpr int kWaitingLeft = 64;
    static constexpr int kMissingLeft = 44;
    static constexpr int kConnectFailedLeft = 28;
    static constexpr int kSentLeft = 100;
    static constexpr int kFailedLeft = 78;
    static constexpr int kBadAddressLeft = 28;

    explicit TestSendMailForm(QWidget* parent);

    // Shows the window modally for the mail settings given (the current
    // contents of the "メール" tab); 1.
    int ShowModal(const DocumentSettings& settings);
    void SetSettings(const DocumentSettings& settings) { m_settings = settings; }

    // The handlers, public so that tests can drive them.
    void FormShow() override;
    void Timer1Timer();

    QLabel* Label() const { return m_label; }
    QTimer* Timer() const { return m_timer; }

protected:
    void SendEnded(const SmtpOutcome& outcome) override;
    void Closing() override;

private:
    void SetLabel(const QString& text, int left);

    DocumentSettings m_settings;
    QLabel* m_label = nullptr;
    QPushButton* m_closeButton = nullptr;
    QTimer* m_timer = nullptr;
};

}  // namespace kestrel
