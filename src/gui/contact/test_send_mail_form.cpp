#include "gui/contact/test_send_mail_form.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <ctime>

#include "core/contact/partner_mail.h"
#include "gui/app/window_positions.h"
#include "gui/contact/mail_sender.h"
#include "gui/util/fonts.h"

namespace kestrel {
namespace {
constexpr int kLabelTop = 24;
constexpr int kStatusHeight = 20;
}  // namespace

TestSendMailForm::TestSendMailForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_sender(new MailSender(this)) {
    setObjectName(QStringLiteral("TestSendMailForm"));
    setWindowTitle(QStringLiteral("メールのテスト送信"));
    setFont(UiFont());
    setModal(true);
    setFixedSize(kWidth, kHeight);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_closeButton->setGeometry((kWidth - 75) / 2, 64, 75, 25);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setGeometry(0, kHeight - kStatusHeight, kWidth, kStatusHeight);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(kDelayMs);
    m_timer->setSingleShot(false);

    connect(m_closeButton, &QPushButton::clicked, this, &TestSendMailForm::reject);
    connect(m_timer, &QTimer::timeout, this, &TestSendMailForm::Timer1Timer);
    connect(m_sender, &MailSender::Event, this,
            [this](SmtpEvent event) { m_statusBar->showMessage(MailSender::EventText(event)); });
    connect(m_sender, &MailSender::Finished, this, &TestSendMailForm::OnFinished);
}

TestSendMailForm::~TestSendMailForm() {
    m_sender->Wait();
    if (m_waitCursor) QGuiApplication::restoreOverrideCursor();
}

int TestSendMailForm::ShowModal(const DocumentSettings& settings) {
    m_settings = settings;
    if (parentWidget()) move(CentredPlace(frameGeometry().size(), parentWidget()->frameGeometry()));
    exec();
    return 1;
}

void TestSendMailForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TestSendMailForm::FormShow() {
    m_statusBar->clearMessage();
    SetLabel(QStringLiteral("メールのテスト送信中です。"), kWaitingLeft);
    m_timer->start();
}

void TestSendMailForm::SetLabel(const QString& text, int left) {
    m_label->setText(text);
    m_label->adjustSize();
    m_label->move(left, kLabelTop);
}

QString TestSendMailForm::StatusText() const {
    return m_statusBar->currentMessage();
}

bool TestSendMailForm::IsSending() const {
    return m_sender->IsBusy();
}

void TestSendMailForm::Timer1Timer() {
    m_timer->stop();
    if (!HasMailSettings(m_settings)) {
        m_statusBar->showMessage(QStringLiteral("設定情報不足．"));
        SetLabel(QStringLiteral("メール設定情報が不足しています！"), kMissingLeft);
        emit SendFinished();
        return;
    }
    // The address is sender and recipient, in the envelope and the header.
    if (!IsUsableMailAddress(m_settings.SmtpMailAddress)) {
        m_statusBar->showMessage(MailSender::RefusedAddressStatus());
        SetLabel(QStringLiteral("メールアドレスに使えない文字があります！"), kBadAddressLeft);
        emit SendFinished();
        return;
    }
    const MailMessage message = TestMailMessage(m_settings.SmtpMailAddress);
    SmtpAccount account = MailAccountOf(m_settings);
    account.CaFile = m_caFile;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
    m_closeButton->setEnabled(false);
    m_sender->Start(std::move(account), message.SenderAddress, message.Recipient,
                    BuildMailMessage(message, std::time(nullptr)));
}

void TestSendMailForm::OnFinished(const SmtpOutcome& outcome) {
    if (m_waitCursor) QGuiApplication::restoreOverrideCursor();
    m_waitCursor = false;
    m_closeButton->setEnabled(true);
    switch (outcome.Result) {
        case SmtpResult::kSent:
            m_statusBar->showMessage(QStringLiteral("送信しました．"));
            SetLabel(QStringLiteral("送信完了！"), kSentLeft);
            break;
        case SmtpResult::kConnectFailed:
            m_statusBar->showMessage(QStringLiteral("接続失敗．"));
            SetLabel(QStringLiteral("メールサーバーに接続できませんでした！"), kConnectFailedLeft);
            break;
        case SmtpResult::kNoAddress:
        case SmtpResult::kSendFailed:
            m_statusBar->showMessage(QStringLiteral("送信失敗．"));
            SetLabel(QStringLiteral("送信に失敗しました！"), kFailedLeft);
            break;
    }
    emit SendFinished();
}

void TestSendMailForm::reject() {
    if (m_sender->IsBusy()) return;
    m_timer->stop();
    done(1);
}

}  // namespace kestrel
