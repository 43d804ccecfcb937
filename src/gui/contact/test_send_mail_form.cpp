/*
 * Runs a single test send. FormShow shows the waiting label and starts the timer. The timer's
 * first tick checks the settings and the sender address, then starts the SMTP session with the
 * test message. A failure before sending emits SendFinished and leaves the close button enabled.
 * SendEnded re-enables the button and puts the outcome in the label and status line, and SetLabel
 * sizes the label to its text and places it at that text's left offset.
 */
#include "gui/contact/test_send_mail_form.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "core/contact/partner_mail.h"
#include "gui/app/window_positions.h"
#include "gui/contact/mail_sender.h"

namespace kestrel {
namespace {
constexpr int kLabelTop = 24;
constexpr int kStatusHeight = 20;
}  // namespace

TestSendMailForm::TestSendMailForm(QWidget* parent)
    : MailSendingDialog(parent, QStringLiteral("TestSendMailForm"),
                        QStringLiteral("メールのテスト送信")) {
    setFixedSize(kWidth, kHeight);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    // The 75-pixel button is centred: with kWidth 267 its left edge is (267 - 75) / 2 = 96.
    m_closeButton->setGeometry((kWidth - 75) / 2, 64, 75, 25);
    // The status bar fills the last 20 pixels, with its top at 142 - 20 = 122.
    StatusBar()->setGeometry(0, kHeight - kStatusHeight, kWidth, kStatusHeight);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(kDelayMs);
    m_timer->setSingleShot(false);

    connect(m_closeButton, &QPushButton::clicked, this, &TestSendMailForm::reject);
    connect(m_timer, &QTimer::timeout, this, &TestSendMailForm::Timer1Timer);
}

int TestSendMailForm::ShowModal(const DocumentSettings& settings) {
    m_settings = settings;
    if (parentWidget()) move(CentredPlace(frameGeometry().size(), parentWidget()->frameGeometry()));
    exec();
    return 1;
}

void TestSendMailForm::FormShow() {
    StatusBar()->clearMessage();
    SetLabel(QStringLiteral("メールのテスト送信中です。"), kWaitingLeft);
    m_timer->start();
}

void TestSendMailForm::SetLabel(const QString& text, int left) {
    m_label->setText(text);
    m_label->adjustSize();
    m_label->move(left, kLabelTop);
}

void TestSendMailForm::Timer1Timer() {
    // The timer is stopped at once, so the repeating timer gives only one delayed call per
    // showing.
    m_timer->stop();
    if (!HasMailSettings(m_settings)) {
        SetStatus(QStringLiteral("設定情報不足．"));
        SetLabel(QStringLiteral("メール設定情報が不足しています！"), kMissingLeft);
        emit SendFinished();
        return;
    }
    // The address is sender and recipient, in the envelope and the header.
    if (!IsUsableMailAddress(m_settings.SmtpMailAddress)) {
        SetStatus(MailSender::RefusedAddressStatus());
        SetLabel(QStringLiteral("メールアドレスに使えない文字があります！"), kBadAddressLeft);
        emit SendFinished();
        return;
    }
    const MailMessage message = TestMailMessage(m_settings.SmtpMailAddress);
    m_closeButton->setEnabled(false);
    StartSending(MailAccountOf(m_settings), message);
}

void TestSendMailForm::SendEnded(const SmtpOutcome& outcome) {
    m_closeButton->setEnabled(true);
    switch (outcome.Result) {
        case SmtpResult::kSent:
            SetStatus(QStringLiteral("送信しました．"));
            SetLabel(QStringLiteral("送信完了！"), kSentLeft);
            break;
        case SmtpResult::kConnectFailed:
            SetStatus(QStringLiteral("接続失敗．"));
            SetLabel(QStringLiteral("メールサーバーに接続できませんでした！"), kConnectFailedLeft);
            break;
        case SmtpResult::kNoAddress:
        // kNoAddress and kSendFailed share one report here.
        case SmtpResult::kSendFailed:
            SetStatus(QStringLiteral("送信失敗．"));
            SetLabel(QStringLiteral("送信に失敗しました！"), kFailedLeft);
            break;
    }
}

void TestSendMailForm::Closing() {
    // Closing within the delay stops the timer before its tick, so nothing is sent.
    m_timer->stop();
}

}  // namespace kestrel
