// The mail windows: the fixed-document window with its tag list, the
// send-mail window sending to a local SMTP server, the test send, and the
// main window's commands and basic-settings file.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "core/contact/iso2022jp.h"
#include "core/document/vadodediz_list.h"
#include "core/list/vadodediz_data_source.h"
#include "core/support/local_smtp_server.h"
#include "core/support/sjis_literal.h"
#include "fakes/test_context.h"
#include "gui/contact/convert_tag_form.h"
#include "gui/contact/mail_commands.h"
#include "gui/contact/mail_fixed_document_form.h"
#include "gui/contact/send_mail_form.h"
#include "gui/contact/test_send_mail_form.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/main/main_form.h"
#include "gui/settings/other_setting_form.h"
#include "gui/util/sjis_qstring.h"

using namespace kestrel;
using namespace kestrel::test;

// Qt Test runs these private slots in declaration order, and each slot builds its own windows,
// prompts and servers, so no slot depends on another. A slot ending in _data fills the row table
// for the slot of the same name, which then runs once per row.
class MailWindowsTest final : public QObject {
    Q_OBJECT
private slots:
    void FixedDocumentsRegisterOverwriteAndDelete();
    void FixedDocumentRefusals();
    void TagListIsOneNonModalWindow();
    void SendMailFillsTheDocumentForTheRow();
    void SendMailSendsToTheServer();
    void SendMailOutcomes_data();
    void SendMailOutcomes();
    void SendMailInMailProgramMode();
    void SendMailRefusesUnusableAddresses_data();
    void SendMailRefusesUnusableAddresses();
    void TestSendReportsInItsLabel();
    void MainWindowCommandsAndTheBasicSettingsFile();
    void TestSendButtonUsesTheTabAsShown();
};

namespace {

// This is the upper bound for QSignalSpy::wait on a send over a real loopback socket. wait returns
// false when it expires, so the QVERIFY around it fails instead of hanging.
constexpr int kWaitMs = 15000;

// These are the settings a MailDocument is built from, with one grid row to send to.
// SendMailFillsTheDocumentForTheRow changes h.basic after the form is built and expects the form
// to follow, so a Holders must outlive every form built from Document().
struct Holders {
    BasicSettings basic;
    DocumentSettings settings;
    UserSite site;
    InsertBoxList boxes;
    GridRow row;
    // Only the four settings members go into the document. The row reaches a form separately,
    // through SetRow.
    MailDocument Document() { return {basic, settings, site, boxes}; }

    // The SMTP host is loopback, but no port is set here. Each test that sends sets SmtpPort to
    // the port of its own LocalSmtpServer, and SendMailOutcomes points it at UnusedLocalPort().
    Holders() {
        site.SiteName = S("猫の森");
        site.UserName = S("猫田");
        settings.SmtpHost = "127.0.0.1";
        settings.SmtpUserId = "neko";
        settings.SmtpMailAddress = "neko@example.jp";
        // This mode sends over SMTP. SendMailInMailProgramMode and one address row switch to
        // kMailButtonOutlook, which hands a mailto link to the shell instead.
        settings.MailButtonIndex = kMailButtonSendMail;
        // The signature follows the body after an empty line. With the first document, the body
        // becomes "犬山様\n本文", then "", then "--" and "猫の森".
        settings.SignatureLines = {"--", S("猫の森")};
        // The send window's title combo lists "なし" and then these two titles, three items in all,
        // so combo index 1 is the first document here.
        basic.FixedDocuments = {
            {true, S("お願い"), S("相互リンクのお願い"), S("#party_name#様\r\n本文")},
            {false, "plain", "", "text"}};
        row.SetCell(kColSiteName, S("犬の丘"));
        // #party_name# takes only the part before the parenthesis. "犬山(いぬやま)" yields "犬山様" in the
        // body and the display name "犬山" in the mailto link.
        row.SetCell(kColMasterName, S("犬山(いぬやま)"));
        row.SetCell(kColMailAddress, "inu@example.jp");
    }
};

// Q turns the UTF-8 literals of this source into QString, so they can be compared with widget and
// prompt texts.
QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

// The Set button creates an entry when the edited title is new and overwrites the entry when it
// exists. Each case has its own plain message.
void MailWindowsTest::FixedDocumentsRegisterOverwriteAndDelete() {
    FakePrompts prompts;
    std::vector<FixedDocument> documents;
    MailFixedDocumentForm form(documents, prompts, nullptr);
    QSignalSpy status(&form, &MailFixedDocumentForm::StatusText);
    form.show();
    QCOMPARE(form.windowTitle(), Q("定型文の設定"));
    QCOMPARE(status.last().at(0).toString(), Q("定型文の設定"));

    form.TitleComboBox()->setEditText(Q("お願い"));
    form.SubjectEdit()->setText(Q("件名"));
    form.BodyMemo()->setPlainText(Q("一行目\n#party_name#様"));
    form.AutoInsertCheckBox()->setChecked(true);
    form.findChild<QPushButton*>(QStringLiteral("SetButton"))->click();
    QCOMPARE(prompts.LastText(), Q("新しい定型文を作成しました。"));
    QCOMPARE(prompts.Messages().last().look, MessageLook::Plain);
    QCOMPARE(documents.size(), std::size_t(1));
    QCOMPARE(documents[0],
             (FixedDocument{true, S("お願い"), S("件名"), S("一行目\r\n#party_name#様")}));
    // The new entry becomes the selection, at index 0.
    QCOMPARE(form.SelectedIndex(), 0);

    form.SubjectEdit()->setText(Q("新しい件名"));
    form.findChild<QPushButton*>(QStringLiteral("SetButton"))->click();
    QCOMPARE(prompts.LastText(), Q("上書き設定しました。"));
    QCOMPARE(documents[0].Subject, S("新しい件名"));

    // A second document; choosing the first again loads its fields.
    QTest::keyClicks(form.TitleComboBox()->lineEdit(), QStringLiteral("2"));
    form.findChild<QPushButton*>(QStringLiteral("SetButton"))->click();
    QCOMPARE(documents.size(), std::size_t(2));
    QCOMPARE(documents[1].Title, S("お願い2"));
    form.TitleComboBox()->setCurrentIndex(0);
    // Calling the change handler directly loads entry 0's subject, body and flag into the editors.
    form.TitleComboBoxChange(0);
    QCOMPARE(form.BodyMemo()->toPlainText(), Q("一行目\n#party_name#様"));

    // Delete asks for confirmation first (text checked below), and the queued Yes answers that
    // question.
    prompts.QueueAnswer(Answer::Yes);
    form.findChild<QPushButton*>(QStringLiteral("DeleteButton"))->click();
    QCOMPARE(prompts.LastText(), Q("選択した定型文を削除しますか？"));
    // Removing index 0 shifts "お願い2" down to index 0. The editors are emptied and nothing stays
    // selected (-1).
    QCOMPARE(documents.size(), std::size_t(1));
    QCOMPARE(documents[0].Title, S("お願い2"));
    QVERIFY(form.SubjectEdit()->text().isEmpty());
    QVERIFY(!form.AutoInsertCheckBox()->isChecked());
    QCOMPARE(form.SelectedIndex(), -1);
    form.findChild<QPushButton*>(QStringLiteral("ReturnButton"))->click();
    QVERIFY(!form.isVisible());
}

// A list of 99 entries is full, so a new title is refused with an Information-look prompt and the
// count stays 99. Delete with no selection and Set with an empty title are refused before that.
void MailWindowsTest::FixedDocumentRefusals() {
    FakePrompts prompts;
    std::vector<FixedDocument> documents;
    for (int i = 0; i < 99; ++i) documents.push_back({false, "d" + std::to_string(i), "", ""});
    MailFixedDocumentForm form(documents, prompts, nullptr);
    form.show();
    // A freshly shown form selects nothing even when the list is not empty.
    form.findChild<QPushButton*>(QStringLiteral("DeleteButton"))->click();
    QCOMPARE(prompts.LastText(), Q("選択して下さい！"));
    form.TitleComboBox()->setEditText(QString());
    form.findChild<QPushButton*>(QStringLiteral("SetButton"))->click();
    QCOMPARE(prompts.LastText(), Q("タイトルを選択して下さい！"));
    form.TitleComboBox()->setEditText(Q("百番目"));
    form.findChild<QPushButton*>(QStringLiteral("SetButton"))->click();
    QCOMPARE(prompts.LastText(), Q("これ以上登録できません！"));
    QCOMPARE(prompts.Messages().last().look, MessageLook::Information);
    QCOMPARE(documents.size(), std::size_t(99));
    // Answering No keeps the document.
    form.TitleComboBox()->setCurrentIndex(3);
    form.TitleComboBoxChange(3);
    form.findChild<QPushButton*>(QStringLiteral("DeleteButton"))->click();
    QCOMPARE(documents.size(), std::size_t(99));
}

// The first tag-button click creates the tag window. Later clicks show that same window, which is
// owned and closed together with the fixed-document window.
void MailWindowsTest::TagListIsOneNonModalWindow() {
    FakePrompts prompts;
    std::vector<FixedDocument> documents;
    MailFixedDocumentForm form(documents, prompts, nullptr);
    form.show();
    form.DisplayTagButtonClick();
    ConvertTagForm* tags = form.TagForm();
    QVERIFY(tags && tags->isVisible());
    QVERIFY(!tags->isModal());
    QCOMPARE(tags->windowTitle(), Q("変換タグ一覧"));
    QCOMPARE(tags->width(), 270);
    const QStringList lines = tags->Memo()->toPlainText().split(QLatin1Char('\n'));
    // Tags are padded so each description starts at column 20. "#user_sitename#" is 15 characters
    // plus 5 spaces, and "#party_name#" is 12 plus 8.
    QCOMPARE(lines.size(), 24);
    QCOMPARE(lines[0], Q("#user_sitename#     ﾕｰｻﾞｰｻｲﾄ名"));
    QCOMPARE(lines[15], Q("#party_name#        相手管理人名"));
    form.DisplayTagButtonClick();
    QCOMPARE(form.TagForm(), tags);
    // Closing the fixed-document window (also with Esc) closes the tag list.
    form.close();
    QVERIFY(!tags->isVisible());
    form.show();
    form.DisplayTagButtonClick();
    QVERIFY(tags->isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QVERIFY(!tags->isVisible());
}

// SetRow copies the row's site name and address into the To fields. Choosing a title fills the
// subject and the tag-replaced body with the signature after it.
void MailWindowsTest::SendMailFillsTheDocumentForTheRow() {
    Holders h;
    FakePrompts prompts;
    FakeShell shell;
    SendMailForm form(h.Document(), prompts, shell, nullptr);
    form.SetRow(h.row);
    form.show();
    QCOMPARE(form.TitleComboBox()->count(), 3);
    QCOMPARE(form.TitleComboBox()->itemText(0), Q("なし"));
    QCOMPARE(form.TitleComboBox()->currentIndex(), 0);
    QVERIFY(form.DocumentMemo()->toPlainText().isEmpty());
    QCOMPARE(form.ToSiteNameEdit()->text(), Q("犬の丘"));
    QCOMPARE(form.ToAddressEdit()->text(), Q("inu@example.jp"));

    form.TitleComboBox()->setCurrentIndex(1);
    form.TitleComboBoxChange(1);
    QCOMPARE(form.SubjectEdit()->text(), Q("相互リンクのお願い"));
    QCOMPARE(form.DocumentMemo()->toPlainText(), Q("犬山様\n本文\n\n--\n猫の森"));

    // The choice is remembered while its title stays at that place.
    form.ReturnButtonClick();
    form.show();
    QCOMPARE(form.TitleComboBox()->currentIndex(), 1);
    form.ReturnButtonClick();
    // After the swap, the remembered index 1 holds "plain" instead of the earlier title. On the
    // next show the combo therefore falls back to index 0, "なし".
    std::swap(h.basic.FixedDocuments[0], h.basic.FixedDocuments[1]);
    form.show();
    QCOMPARE(form.TitleComboBox()->currentIndex(), 0);
}

// The send runs asynchronously. Right after the click, IsSending is true and the button is
// disabled, and SendFinished marks the end. Success sets the status text only: there is no prompt,
// and the window stays open.
void MailWindowsTest::SendMailSendsToTheServer() {
    LocalSmtpServer server;
    Holders h;
    h.settings.SmtpPort = std::to_string(server.Port());
    FakePrompts prompts;
    FakeShell shell;
    SendMailForm form(h.Document(), prompts, shell, nullptr);
    form.SetRow(h.row);
    form.show();
    form.TitleComboBox()->setCurrentIndex(1);
    form.TitleComboBoxChange(1);
    QSignalSpy finished(&form, &SendMailForm::SendFinished);
    form.SendButton()->click();
    // The window goes on while the session runs.
    QVERIFY(form.IsSending());
    QVERIFY(!form.SendButton()->isEnabled());
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(form.StatusText(), Q("送信しました．"));
    QVERIFY(prompts.Messages().isEmpty());
    QVERIFY(form.isVisible());
    const auto mails = server.Mails();
    QCOMPARE(mails.size(), std::size_t(1));
    // The envelope recipient is recorded with angle brackets around the row's address.
    QCOMPARE(mails[0].To, std::vector<std::string>{"<inu@example.jp>"});
    // "\r\n\r\n" ends the header block, so this finds the body's first line, "犬山様" converted with
    // SjisLineToIso2022Jp and ending in CRLF.
    const std::string body = "\r\n\r\n" + SjisLineToIso2022Jp(S("犬山様")) + "\r\n";
    QVERIFY(mails[0].Data.find(body) != std::string::npos);
}

// what names the one thing each row breaks. status is the expected status text and message the
// expected prompt.
void MailWindowsTest::SendMailOutcomes_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing settings")
        << "settings" << Q("設定情報不足．") << Q("メール設定情報が不足しています！");
    QTest::newRow("refused connection")
        << "connect" << Q("接続失敗．") << Q("メールサーバーに接続できませんでした！");
    QTest::newRow("no address") << "address" << Q("メールアドレスがありません．")
                                << Q("メールアドレスがありません！");
    QTest::newRow("refused mail") << "refused" << Q("送信失敗．") << Q("送信失敗しました！");
}

void MailWindowsTest::SendMailOutcomes() {
    QFETCH(QString, what);
    QFETCH(QString, status);
    QFETCH(QString, message);
    SmtpServerOptions options;
    // Every row uses this server. Only in the "refused" row are the settings and address all
    // usable, so there the 554 reply is what fails the send.
    options.EndReply = "554 refused";
    LocalSmtpServer server(options);
    Holders h;
    h.settings.SmtpPort = std::to_string(server.Port());
    // The rows break one thing each: the host is cleared, the port refuses connections, or the
    // recipient cell is empty.
    if (what == QLatin1String("settings")) h.settings.SmtpHost.clear();
    if (what == QLatin1String("connect")) h.settings.SmtpPort = std::to_string(UnusedLocalPort());
    if (what == QLatin1String("address")) h.row.SetCell(kColMailAddress, "");
    FakePrompts prompts;
    FakeShell shell;
    SendMailForm form(h.Document(), prompts, shell, nullptr);
    form.SetRow(h.row);
    form.show();
    QSignalSpy finished(&form, &SendMailForm::SendFinished);
    form.SendButton()->click();
    // The "settings" row does not wait, because the missing host is reported before click()
    // returns and no session is started.
    if (what != QLatin1String("settings")) QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(form.StatusText(), status);
    QCOMPARE(prompts.LastText(), message);
    QCOMPARE(prompts.Messages().last().look, MessageLook::Information);
    QVERIFY(server.Mails().empty());
    // A session without an address still ends with QUIT.
    if (what == QLatin1String("address")) QCOMPARE(server.Commands().back(), std::string("QUIT"));
}

// In this mode nothing goes over SMTP. The form builds a mailto link and hands it to the shell.
void MailWindowsTest::SendMailInMailProgramMode() {
    Holders h;
    h.settings.MailButtonIndex = kMailButtonOutlook;
    FakePrompts prompts;
    FakeShell shell;
    SendMailForm form(h.Document(), prompts, shell, nullptr);
    form.SetRow(h.row);
    form.show();
    form.SubjectEdit()->setText(Q("件名 b"));
    form.DocumentMemo()->setPlainText(Q("本文"));
    form.SendButton()->click();
    // Mail programs read a link's texts as UTF-8.
    QCOMPARE(shell.Mails(), QStringList{Q("mailto:%E7%8A%AC%E5%B1%B1<inu@example.jp>"
                                          "?subject=%E4%BB%B6%E5%90%8D%20b"
                                          "&body=%E6%9C%AC%E6%96%87%0D%0A")});
    // Decoding the link again with QUrl and QUrlQuery shows that a mail program parsing it gets
    // back the exact subject, body and recipient.
    const QUrl link(shell.Mails().at(0));
    const QUrlQuery query(link);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), Q("件名 b"));
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), Q("本文\r\n"));
    QCOMPARE(link.path(QUrl::FullyDecoded), Q("犬山<inu@example.jp>"));
}

// Each row carries one kind of forbidden character: CR LF, a blank, a comma, a LF in the sender,
// or an angle bracket. Angle brackets count only in mail-program mode, whose link wraps the
// address in "<…>".
void MailWindowsTest::SendMailRefusesUnusableAddresses_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("message");
    const QString ok = QStringLiteral("inu@example.jp");
    const QString me = QStringLiteral("neko@example.jp");
    QTest::newRow("recipient with a command")
        << int(kMailButtonSendMail) << me << "inu@example.jp\r\nRCPT TO:<evil@x.example>"
        << Q("宛先のメールアドレスに使えない文字（改行などの制御文字）があります！");
    QTest::newRow("recipient with a blank")
        << int(kMailButtonSendMail) << me << "inu@example.jp evil@x.example"
        << Q("宛先のメールアドレスに使えない文字（空白）があります！");
    QTest::newRow("recipient with a comma")
        << int(kMailButtonSendMail) << me << "inu@example.jp,evil@x.example"
        << Q("宛先のメールアドレスに使えない文字（「,」「;」）があります！");
    QTest::newRow("sender with a header")
        << int(kMailButtonSendMail) << "neko@example.jp\nBcc: evil@x.example" << ok
        << Q("送信元のメールアドレスに使えない文字（改行などの制御文字）があります！");
    QTest::newRow("mail program")
        << int(kMailButtonOutlook) << me << "inu@example.jp>x"
        << Q("宛先のメールアドレスに使えない文字（「<」「>」）があります！");
}

// An address that would end or extend the envelope, a header line or the
// mail program's link stops the send before anything is built.
void MailWindowsTest::SendMailRefusesUnusableAddresses() {
    QFETCH(int, mode);
    QFETCH(QString, sender);
    QFETCH(QString, recipient);
    QFETCH(QString, message);
    LocalSmtpServer server;
    Holders h;
    h.settings.SmtpPort = std::to_string(server.Port());
    h.settings.MailButtonIndex = mode;
    h.settings.SmtpMailAddress = sender.toStdString();
    h.row.SetCell(kColMailAddress, recipient.toStdString());
    FakePrompts prompts;
    FakeShell shell;
    SendMailForm form(h.Document(), prompts, shell, nullptr);
    form.SetRow(h.row);
    form.show();
    form.SendButton()->click();
    // The refusal happens synchronously inside the click. Nothing is sending, the button stays
    // enabled, the shell got no link, and Sessions() of 0 shows that no connection was even
    // opened.
    QVERIFY(!form.IsSending());
    QCOMPARE(prompts.LastText(), message);
    QCOMPARE(prompts.Messages().last().look, MessageLook::Information);
    QCOMPARE(form.StatusText(), Q("メールアドレス不正．"));
    QVERIFY(form.SendButton()->isEnabled());
    QVERIFY(shell.Mails().isEmpty());
    QCOMPARE(server.Sessions(), 0);
}

// Showing the window starts the send, with the configured address as both sender and recipient.
// The label moves to a different x for each outcome: 64 while sending, 100 on success, 44 when
// settings are missing, and kBadAddressLeft for a bad address.
void MailWindowsTest::TestSendReportsInItsLabel() {
    LocalSmtpServer server;
    DocumentSettings settings;
    settings.SmtpHost = "127.0.0.1";
    settings.SmtpPort = std::to_string(server.Port());
    settings.SmtpMailAddress = "neko@example.jp";
    TestSendMailForm form(nullptr);
    // The size is fixed before any settings are given.
    QCOMPARE(form.size(), QSize(267, 142));
    form.SetSettings(settings);
    QSignalSpy finished(&form, &TestSendMailForm::SendFinished);
    form.show();
    QCOMPARE(form.Label()->text(), Q("メールのテスト送信中です。"));
    QCOMPARE(form.Label()->x(), 64);
    QCOMPARE(form.Timer()->interval(), 1000);
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(form.Label()->text(), Q("送信完了！"));
    QCOMPARE(form.Label()->x(), 100);
    QCOMPARE(form.StatusText(), Q("送信しました．"));
    const auto mails = server.Mails();
    QCOMPARE(mails.size(), std::size_t(1));
    QCOMPARE(mails[0].From, std::string("<neko@example.jp>"));
    QCOMPARE(mails[0].To, std::vector<std::string>{"<neko@example.jp>"});
    form.reject();

    // The same window is reused. SetSettings followed by show starts a new attempt, and a refused
    // attempt still emits SendFinished.
    settings.SmtpHost.clear();
    form.SetSettings(settings);
    form.show();
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(form.Label()->text(), Q("メール設定情報が不足しています！"));
    QCOMPARE(form.Label()->x(), 44);
    QCOMPARE(form.StatusText(), Q("設定情報不足．"));
    form.reject();

    // The address is sender and recipient: one with a line break sends nothing.
    settings.SmtpHost = "127.0.0.1";
    settings.SmtpMailAddress = "neko@example.jp\r\nRCPT TO:<evil@x.example>";
    form.SetSettings(settings);
    form.show();
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(form.Label()->text(), Q("メールアドレスに使えない文字があります！"));
    QCOMPARE(form.Label()->x(), TestSendMailForm::kBadAddressLeft);
    QCOMPARE(form.StatusText(), Q("メールアドレス不正．"));
    // Only the first, successful run connected. Neither the missing-host run nor the bad-address
    // run opened a session.
    QCOMPARE(server.Sessions(), 1);
}

// Both MainForms share t.context. The second form sees the fixed document and custom style added
// before the first form closed, so they were stored through that context's basic settings.
void MailWindowsTest::MainWindowCommandsAndTheBasicSettingsFile() {
    TestContext t;
    {
        MainForm form(t.context);
        QVERIFY(form.FormCreate());
        form.show();
        QVERIFY(form.Command(QStringLiteral("MenuSettingMailFixedDocument"))->isEnabled());
        // With an empty list there is no row to send to, and the command is refused.
        form.Mail().MenuOptionSendMailClick();
        QCOMPARE(t.prompts.LastText(), Q("zevoリストにデータがありません！"));

        VadodedizDataSource& store = form.Document().Store();
        for (const char* name : {"a", "b"}) {
            // Resetting DataSet before each AddRecord keeps the second record from carrying fields
            // of the first.
            store.DataSet = VadodedizDataSet{};
            store.DataSet.SiteName = name;
            store.AddRecord();
        }
        form.DisplayFilter()->setCurrentIndex(0);
        form.DisplayButton()->click();
        QCOMPARE(form.Rows().ShownRecordCount(), 2);
        GridSelection& s = form.Rows().Selection;
        // The selection spans two rows, and send-mail refuses more than one record.
        s.StartRow = 1;
        s.EndRow = 2;
        form.Mail().MenuOptionSendMailClick();
        QCOMPARE(t.prompts.LastText(), Q("複数のレコードが選択されています！"));
        QCOMPARE(t.prompts.Messages().last().look, MessageLook::Information);

        // The SMTP password is a hidden field that the settings take on "更新".
        auto* password =
            form.OtherSetting()->findChild<QLineEdit*>(QStringLiteral("SmtpPasswordEdit"));
        QVERIFY(password);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // FormShow loads the tab. CurrentMailSettings reads the typed password at once, but the
        // document stores it only when OK is clicked.
        form.OtherSetting()->FormShow();
        password->setText(QStringLiteral("pw"));
        QCOMPARE(form.OtherSetting()->CurrentMailSettings().SmtpPassword, std::string("pw"));
        form.OtherSetting()->OtherSettingOkButtonClick();
        QCOMPARE(form.Document().Settings().SmtpPassword, std::string("pw"));

        // "テスト送信" works once the other-settings window exists.
        QVERIFY(form.OtherSetting()
                    ->findChild<QPushButton*>(QStringLiteral("TestSendMailButton"))
                    ->isEnabled());

        // Basic() gives the form's own settings, so these push_backs change what is saved on
        // close.
        form.Basic().FixedDocuments.push_back({true, S("お願い"), "s", "b"});
        form.Basic().CustomStyles.push_back({"style", "h", "l", "f"});
        form.close();
    }
    MainForm again(t.context);
    QVERIFY(again.FormCreate());
    again.show();
    QCOMPARE(again.Basic().FixedDocuments.size(), std::size_t(1));
    QCOMPARE(again.Basic().FixedDocuments[0].Title, S("お願い"));
    QCOMPARE(again.Basic().CustomStyles.size(), std::size_t(1));
    again.close();
}

// The host, port, address and user ID are typed into the tab without clicking OK. The test send
// uses them as shown, and the document's stored settings stay empty.
void MailWindowsTest::TestSendButtonUsesTheTabAsShown() {
    LocalSmtpServer server;
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    OtherSettingForm* other = form.OtherSetting();
    other->FormShow();
    const auto edit = [&](const char* name, const QString& text) {
        other->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
    };
    edit("HostEdit", QStringLiteral("127.0.0.1"));
    edit("PortEdit", QString::number(server.Port()));
    edit("MailAddressEdit", QStringLiteral("me@example.jp"));
    edit("UserIDEdit", QStringLiteral("me"));

    // The test-send window is modal: close it once it has told the outcome.
    QString label;
    QTimer poll;
    // This runs inside the modal window's event loop. It skips ticks while the window is hidden,
    // still sending, or still showing the sending text, then records the first outcome label and
    // closes the window.
    connect(&poll, &QTimer::timeout, this, [&] {
        TestSendMailForm* test = form.Mail().TestSendMail();
        if (!test->isVisible() || test->IsSending()) return;
        if (test->Label()->text() == Q("メールのテスト送信中です。")) return;
        label = test->Label()->text();
        test->reject();
    });
    poll.start(50);
    // This is a backstop: if no outcome appears within 30 s, the modal window is closed anyway so
    // click() can return.
    QTimer::singleShot(30000, this, [&] { form.Mail().TestSendMail()->reject(); });
    // click() returns only after the poll or the backstop has rejected the modal window, so label
    // is set by the next line.
    other->findChild<QPushButton*>(QStringLiteral("TestSendMailButton"))->click();
    QCOMPARE(label, Q("送信完了！"));
    const auto mails = server.Mails();
    QCOMPARE(mails.size(), std::size_t(1));
    // The server recorded the tab's user ID, "me", as the greeting.
    QCOMPARE(mails[0].Greeting, std::string("me"));
    // Nothing was stored: the tab's contents were used as they stood.
    QVERIFY(form.Document().Settings().SmtpHost.empty());
}

// QTEST_MAIN creates the application and runs every slot. The .moc include is needed because this
// Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(MailWindowsTest)
#include "mail_windows_test.moc"
