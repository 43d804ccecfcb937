#pragma once
// The main window's mail commands: "定型文の設定(&F)" (and its tool button),
// "メール送信(&M)" and the "テスト送信" button of the other-settings window.
// Owns the fixed-document, send-mail and test-send windows, created on first
// use.

#include <QObject>

namespace kestrel {

class MailFixedDocumentForm;
class MainHost;
class OtherSettingForm;
class SendMailForm;
class TestSendMailForm;

class MailCommands final : public QObject {
    Q_OBJECT
public:
    explicit MailCommands(MainHost& host);
    ~MailCommands() override;

    void MenuSettingMailFixedDocumentClick();
    void MenuOptionSendMailClick();
    // "テスト送信" of the other-settings window.
    void TestSendMailButtonClick();
    // Connects "テスト送信" of the other-settings window when it is created.
    void AttachOtherSetting(OtherSettingForm* form);

    MailFixedDocumentForm* FixedDocumentForm();
    SendMailForm* SendMail();
    TestSendMailForm* TestSendMail();

private:
    MainHost& m_host;
    OtherSettingForm* m_otherSetting = nullptr;
    MailFixedDocumentForm* m_fixedDocumentForm = nullptr;
    SendMailForm* m_sendMailForm = nullptr;
    TestSendMailForm* m_testSendMailForm = nullptr;
};

}  // namespace kestrel
