// The contact windows without a display: the mail button in its five modes,
// the BBS/form button, the sequence commands and the stepping window, the
// web-mail and user-BBS windows with their copy buttons and login. The
// browser is a fake that records what it was asked to open.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

#include "core/document/vadodediz_list.h"
#include "core/support/sjis_literal.h"
#include "fakes/fake_contact_browser.h"
#include "fakes/test_context.h"
#include "gui/contact/bbs_write_support2_form.h"
#include "gui/contact/bbs_write_support_form.h"
#include "gui/contact/contact_commands.h"
#include "gui/contact/user_page_form.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/main_form.h"
#include "gui/util/sjis_qstring.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Converts a UTF-8 literal, used for the Japanese texts that are compared against QStrings.
QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// One partner row. siteUrl has a usable default, so rows given only three values still have a site
// URL.
struct Partner {
    const char* name;
    const char* mail;
    const char* bbsUrl;
    const char* siteUrl = "http://site.example/";
};

// A main window over the partners, every row shown, row 1 selected.
struct MainWindow {
    // Member order matters here. t and browsers are constructed before form, which is built from
    // t.context, and they are destroyed after it.
    TestContext t;
    FakeContactBrowsers browsers;
    MainForm form{t.context};

    // Each partner becomes one record with a distinct entry id, "08A0", "08A1" and so on, taken
    // from the record count before it is added. DataSet is reset first so that no field carries
    // over from the previous partner.
    explicit MainWindow(std::initializer_list<Partner> partners) {
        // qFatal ends the whole run, since no test here can work without the main window.
        if (!form.FormCreate()) qFatal("no main window");
        // From here on the contact windows get fake browsers, which the tests reach through
        // browsers.
        form.Contact().SetBrowserFactory(browsers.Factory());
        VadodedizDataSource& store = form.Document().Store();
        for (const Partner& p : partners) {
            store.DataSet = VadodedizDataSet{};
            store.DataSet.EntryId = "08A" + std::to_string(store.RecordCount());
            store.DataSet.SiteName = S(p.name);
            store.DataSet.MailAddress = p.mail;
            store.DataSet.ContactForm = p.bbsUrl;
            store.DataSet.SiteUrl = p.siteUrl;
            store.AddRecord();
            store.WriteRecord(store.CurrentIndex());
        }
        // Filter index 0 followed by the display button puts every record in the grid, so grid row
        // n, counting from 1, is the nth partner.
        form.DisplayFilter()->setCurrentIndex(0);
        form.DisplayButton()->click();
        // Row 1 is selected. The fixed document added next is the one the tests pick as combo-box
        // entry 1; entry 0 is no document.
        Select(1, 1);
        // Body: the partner's site name; subject as written.
        form.Basic().FixedDocuments.push_back(
            {false, S("依頼"), S("相互リンクのお願い"), S("#party_sitename# 様\r\nよろしく")});
    }
    // Sets the selection fields directly, with the current row on the first selected row, instead
    // of clicking in the grid.
    void Select(int start, int end) {
        GridSelection& s = form.Rows().Selection;
        s.StartRow = start;
        s.EndRow = end;
        s.CurrentRow = start;
    }
    // Buttons are found by object name, so a renamed button makes this return null.
    QPushButton* Button(const char* name) {
        return form.findChild<QPushButton*>(QString::fromLatin1(name));
    }
};

// Runs action; whatever modal window it opens is handed to inspect, then
// closed. Returns the window's object name ("" when none opened).
QString WithModal(const std::function<void()>& action,
                  const std::function<void(QWidget*)>& inspect = {}) {
    QString seen;
    // The timer fires only while an event loop runs, which means inside the modal window's own
    // loop started by action. If action opens nothing, it returns before any tick and seen stays
    // empty.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // Stopping first keeps a later tick from inspecting the same window a second time.
        poll.stop();
        seen = modal->objectName();
        if (inspect) inspect(modal);
        // The call is queued, so reject runs in the modal loop after inspect has returned, and
        // only then does action return.
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    poll.start();
    action();
    return seen;
}

}  // namespace

class ContactWindowsTest final : public QObject {
    Q_OBJECT
private slots:
    void MailButtonFollowsItsMode_data();
    void MailButtonFollowsItsMode();
    void MailButtonRefusals();
    void ContactButtonOpensTheFormOfTheRow();
    void SequenceCommands();
    void SteppingThroughTheSequence();
    void WebMailAndUserBBS();
    void CopyButtonsAndLogin();
    void TargetPageOpensOrReloads();
    void GridLettersMAndFRunTheMailAndFormButtons();
    void TheSequenceListIsAsWideAsTheWindow();
};

// Mode 0 hands a mailto link to the shell. Modes 1 and 2 open the send-mail window, mode 3 the
// web-mail window and mode 4 the user-BBS window. Modes 3 and 4 open even without an address.
void ContactWindowsTest::MailButtonFollowsItsMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("window");   // the modal window opened ("" none)
    QTest::addColumn<QString>("status");   // the main status while it is shown
    QTest::addColumn<QString>("message");  // the information box ("" none)
    QTest::addColumn<QString>("mailto");   // the link handed to the mail program

    const QString none;
    QTest::newRow("mail program") << 0 << "a@cat.example" << none << Q("メールソフト起動.") << none
                                  << "mailto:a@cat.example";
    // A "?" in the address is percent-encoded as %3F, so the whole text stays one recipient and
    // adds no header.
    QTest::newRow("mail program, header trick")
        << 0 << "a@cat.example?cc=x@evil.example" << none << Q("メールソフト起動.") << none
        << "mailto:a@cat.example%3Fcc=x@evil.example";
    // A control character makes the address unusable: a message is shown, nothing reaches the
    // shell and the status stays empty.
    QTest::newRow("mail program, line break")
        << 0 << "a@cat.example\r\nBcc: x@evil.example" << none << ""
        << Q("宛先のメールアドレスに使えない文字（改行などの制御文字）があります！") << none;
    QTest::newRow("mail program, angle bracket")
        << 0 << "a@cat.example>x" << none << ""
        << Q("宛先のメールアドレスに使えない文字（「<」「>」）があります！") << none;
    QTest::newRow("outlook") << 1 << "a@cat.example"
                             << "SendMailForm" << Q("メール送信．") << none << none;
    QTest::newRow("send mail") << 2 << "a@cat.example"
                               << "SendMailForm" << Q("メール送信．") << none << none;
    // In a mode that needs an address, an empty one gives a message and opens nothing.
    QTest::newRow("no address") << 2 << "" << none << "" << Q("メールアドレスが有りません！")
                                << none;
    QTest::newRow("no address, program")
        << 0 << "" << none << "" << Q("メールアドレスが有りません！") << none;
    QTest::newRow("web mail without address") << 3 << ""
                                              << "WebMailForm" << Q("Webメール．") << none << none;
    QTest::newRow("user bbs without address")
        << 4 << ""
        << "BBSUserForm" << Q("ユーザーBBS．") << none << none;
}

void ContactWindowsTest::MailButtonFollowsItsMode() {
    QFETCH(int, mode);
    QFETCH(QString, mail);
    QFETCH(QString, window);
    QFETCH(QString, status);
    QFETCH(QString, message);
    QFETCH(QString, mailto);

    // The std::string keeps the text alive, because Partner holds only its c_str pointer while
    // MainWindow is being built.
    const std::string address = mail.toStdString();
    MainWindow w({{"猫", address.c_str(), ""}, {"犬", "", ""}});
    // The URLs are set so that modes 3 and 4 have a page to open.
    w.form.Document().Settings().MailButtonIndex = mode;
    w.form.Document().Site().WebMailUrl = "http://mail.example/";
    w.form.Document().Site().ContactFormUrl = "http://bbs.example/";
    QString statusShown;
    const QString opened = WithModal([&] { w.Button("MailButton")->click(); },
                                     [&](QWidget*) { statusShown = w.form.StatusText(); });
    QCOMPARE(opened, window);
    // The status is checked where each case defines it. When a window opens, it is read inside the
    // inspect callback. Otherwise it is read afterwards, and only when no message was shown.
    if (!window.isEmpty()) QCOMPARE(statusShown, status);
    if (window.isEmpty() && message.isEmpty()) QCOMPARE(w.form.StatusText(), status);
    QCOMPARE(w.t.prompts.LastText(), message);
    // Only successful mode 0 rows reach the shell. Every other row expects no mailto at all.
    QCOMPARE(w.t.shell.Mails(), mailto.isEmpty() ? QStringList() : QStringList{mailto});
}

// The mail button needs exactly one selected row and a non-empty list. A shell that reports
// failure gives a message and leaves the status empty.
void ContactWindowsTest::MailButtonRefusals() {
    MainWindow w({{"猫", "a@cat.example", ""}, {"犬", "b@dog.example", ""}});
    w.Select(1, 2);
    w.Button("MailButton")->click();
    QCOMPARE(w.t.prompts.LastText(), Q("1行だけ選択してください！"));
    // The refusal uses the information look.
    QCOMPARE(w.t.prompts.Messages().last().look, MessageLook::Information);

    MainWindow empty({});
    empty.form.Document().Settings().MailButtonIndex = kMailButtonWebMail;
    empty.Button("MailButton")->click();
    QCOMPARE(empty.t.prompts.LastText(), Q("データがありません！"));

    // A mail program that cannot be started is said so.
    w.Select(1, 1);
    // The fake shell reports failure from here on.
    w.t.shell.SetResult(false);
    w.Button("MailButton")->click();
    QCOMPARE(w.t.prompts.LastText(), Q("メールソフトを起動できませんでした！"));
    QCOMPARE(w.form.StatusText(), QString());
}

// The three rows test the URL check. A full http URL is accepted; a bare scheme in any case and a
// javascript: link are not.
void ContactWindowsTest::ContactButtonOpensTheFormOfTheRow() {
    MainWindow w({{"猫", "", "http://cat.example/bbs.cgi"},
                  {"犬", "", "HTTP://"},
                  {"鳥", "", "javascript:alert(1)"}});
    QPushButton* button = w.Button("ContactButton");
    QVERIFY(button->isEnabled());

    QString status, subject, body, targetName, targetUrl;
    const QString opened = WithModal(
        [&] { button->click(); },
        [&](QWidget* modal) {
            status = w.form.StatusText();
            // The modal is the BBS write-support form, so the cast reaches its own widgets.
            auto* form = static_cast<BBSWriteSupportForm*>(modal);
            form->TitleComboBox()->setCurrentIndex(1);
            // Entry 1 fills the subject and body. #party_sitename# becomes the row's site name and
            // CRLF becomes a plain line break.
            form->TitleComboBoxChange(1);
            subject = form->SubjectEdit()->text();
            body = form->DocumentMemo()->toPlainText();
            targetName = form->findChild<QLineEdit*>(QStringLiteral("TargetSiteNameEdit"))->text();
            targetUrl = form->findChild<QLineEdit*>(QStringLiteral("TargetUrlEdit"))->text();
            QCOMPARE(modal->windowTitle(), Q("BBS・メールフォーム書き込み支援"));
            // The browser is guarded while the window is shown. Once the window has closed,
            // checked below, it no longer is.
            QVERIFY(w.browsers.last->Guarded());
        });
    QCOMPARE(opened, QStringLiteral("BBSWriteSupportForm"));
    QCOMPARE(status, Q("BBS・メールフォーム"));
    QCOMPARE(subject, Q("相互リンクのお願い"));
    QCOMPARE(body, Q("猫 様\nよろしく"));
    QCOMPARE(targetName, Q("猫"));
    QCOMPARE(targetUrl, QStringLiteral("http://cat.example/bbs.cgi"));
    QCOMPARE(w.browsers.last->Log(),
             QStringList{QStringLiteral("open http://cat.example/bbs.cgi")});
    QVERIFY(!w.browsers.last->Guarded());

    // The remembered choice comes back at the next showing; the page shown
    // is the target, so it is reloaded.
    w.browsers.last->ClearLog();
    // No choice is made this time, so the subject comes from the remembered entry. The fake
    // browser already shows the target URL, so it reloads instead of opening.
    WithModal([&] { button->click(); },
              [&](QWidget* modal) {
                  subject = static_cast<BBSWriteSupportForm*>(modal)->SubjectEdit()->text();
              });
    QCOMPARE(subject, Q("相互リンクのお願い"));
    QCOMPARE(w.browsers.last->Log(),
             QStringList{QStringLiteral("reload http://cat.example/bbs.cgi")});

    // Rows 2 and 3 have no usable URL, so no window opens and a message says so.
    for (int row : {2, 3}) {
        w.Select(row, row);
        QCOMPARE(WithModal([&] { button->click(); }), QString());
        QCOMPARE(w.t.prompts.LastText(), Q("URLが有りません！"));
    }
    w.Select(1, 2);
    button->click();
    QCOMPARE(w.t.prompts.LastText(), Q("1行だけ選択してください！"));
    MainWindow empty({});
    empty.Button("ContactButton")->click();
    QCOMPARE(empty.t.prompts.LastText(), Q("データがありません！"));
}

// The list takes rows with a usable BBS URL and uses the site URL when the BBS URL is a bare
// scheme, as for 鳥. 犬, the only row with a mail address, is left out even though its BBS URL is
// usable. 魚 has neither URL.
void ContactWindowsTest::SequenceCommands() {
    MainWindow w({{"猫", "", "http://cat.example/bbs.cgi"},
                  {"犬", "a@dog.example", "http://dog.example/bbs"},
                  {"鳥", "", "http://", "http://bird.example/"},
                  {"魚", "", "", "HTTP://"}});
    QAction* whole = w.form.Command(QStringLiteral("MenuOptionSequenceWriteBBS"));
    QAction* selected = w.form.Command(QStringLiteral("MenuOptionSelectWriteBBS"));
    QVERIFY(whole->isEnabled() && selected->isEnabled());

    QString status, caption;
    QStringList items;
    // Collects each list row as "name URL" from the first two columns of the list model.
    auto inspect = [&](QWidget* modal) {
        status = w.form.StatusText();
        caption = modal->windowTitle();
        items.clear();
        const QAbstractItemModel* list =
            static_cast<BBSWriteSupport2Form*>(modal)->ToListView()->model();
        for (int i = 0; i < list->rowCount(); ++i)
            items << list->index(i, 0).data().toString() + QLatin1Char(' ') +
                         list->index(i, 1).data().toString();
    };
    QCOMPARE(WithModal([&] { whole->trigger(); }, inspect), QStringLiteral("BBSWriteSupport2Form"));
    QCOMPARE(status, Q("BBS・メールフォーム連続書き込み（全体）．"));
    QCOMPARE(caption, Q("BBS・メールフォーム連続書き込み（全体）"));
    QCOMPARE(items,
             (QStringList{Q("猫 http://cat.example/bbs.cgi"), Q("鳥 http://bird.example/")}));

    // Rows 2 to 3 cover 犬 and 鳥, and only 鳥 qualifies.
    w.Select(2, 3);
    QCOMPARE(WithModal([&] { selected->trigger(); }, inspect),
             QStringLiteral("BBSWriteSupport2Form"));
    QCOMPARE(status, Q("BBS・メールフォーム連続書き込み（選択範囲）．"));
    QCOMPARE(caption, Q("BBS・メールフォーム連続書き込み（選択範囲）"));
    QCOMPARE(items, QStringList{Q("鳥 http://bird.example/")});

    // 魚's BBS URL is empty and its site URL a bare scheme, so the selection yields nothing and no
    // window opens.
    w.Select(4, 4);
    QCOMPARE(WithModal([&] { selected->trigger(); }), QString());
    QCOMPARE(w.t.prompts.LastText(), Q("URLが見付かりません！"));

    MainWindow empty({});
    empty.form.Command(QStringLiteral("MenuOptionSequenceWriteBBS"))->trigger();
    QCOMPARE(empty.t.prompts.LastText(), Q("データがありません！"));
}

// Drives the sequence window directly over rows 1 to 3. Each step moves the list, the browser and
// the converted body together.
void ContactWindowsTest::SteppingThroughTheSequence() {
    MainWindow w({{"猫", "", "http://cat.example/"},
                  {"犬", "", "http://dog.example/"},
                  {"鳥", "", "http://bird.example/"}});
    // The same form object is shown again later, so its state carries across the hide and show
    // below.
    BBSWriteSupport2Form* form = w.form.Contact().WriteSupport2();
    form->SetSequence(WriteSequence(
        BuildWriteSequence(w.form.Document().Store(), w.form.Document().Order(), 1, 3)));
    form->show();
    // At the first partner there is nothing before, so the Before button starts disabled.
    QVERIFY(!form->BeforeButton()->isEnabled());
    // browsers.last is read after show, when the form's browser exists and already shows the first
    // partner's page.
    FakeContactBrowser& browser = *w.browsers.last;
    QCOMPARE(browser.Location(), QStringLiteral("http://cat.example/"));

    // Nothing was chosen before: "なし". Choose the document.
    QCOMPARE(form->TitleComboBox()->currentIndex(), 0);
    form->TitleComboBox()->setCurrentIndex(1);
    form->TitleComboBoxChange(1);
    QCOMPARE(form->DocumentMemo()->toPlainText(), Q("猫 様\nよろしく"));

    form->NextButtonClick();
    QVERIFY(form->BeforeButton()->isEnabled());
    // Two steps from row 0 reach row 2, and the body is converted anew for 鳥 with the remembered
    // choice.
    form->NextButtonClick();
    QCOMPARE(form->ToListView()->currentIndex().row(), 2);
    QCOMPARE(form->DocumentMemo()->toPlainText(), Q("鳥 様\nよろしく"));
    QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("TargetSiteNameEdit"))->text(), Q("鳥"));
    QCOMPARE(browser.Location(), QStringLiteral("http://bird.example/"));
    // Counting the messages proves that Next at the end adds exactly one message and moves neither
    // the list nor the browser.
    const int messages = w.t.prompts.Messages().size();
    form->NextButtonClick();
    QCOMPARE(w.t.prompts.LastText(), Q("終了しました！"));
    QCOMPARE(w.t.prompts.Messages().size(), messages + 1);
    QCOMPARE(form->ToListView()->currentIndex().row(), 2);
    QCOMPARE(browser.Location(), QStringLiteral("http://bird.example/"));

    // "更新" after the user followed a link returns to the partner's page.
    browser.Follow(QStringLiteral("http://bird.example/thanks.html"));
    browser.ClearLog();
    // Refresh compares the browser's location with the target. After the link was followed it
    // opens the target again; when the target is already shown it reloads.
    form->RefreshButtonClick();
    QCOMPARE(browser.Log(), QStringList{QStringLiteral("open http://bird.example/")});
    form->RefreshButtonClick();
    QCOMPARE(browser.Log().last(), QStringLiteral("reload http://bird.example/"));

    // Two steps back reach 猫. A third step at the start gives only a message.
    form->BeforeButtonClick();
    form->BeforeButtonClick();
    QCOMPARE(form->DocumentMemo()->toPlainText(), Q("猫 様\nよろしく"));
    form->BeforeButtonClick();
    QCOMPARE(w.t.prompts.LastText(), Q("これ以上戻れません！"));
    QCOMPARE(browser.Location(), QStringLiteral("http://cat.example/"));

    // Reopened after a run that ended later: the first partner again, its
    // body converted, the choice remembered.
    form->NextButtonClick();
    // Moving forward and then pressing Return hides the form while its position is still past the
    // start.
    form->NextButtonClick();
    form->ReturnButtonClick();
    QVERIFY(!form->isVisible());
    QVERIFY(form->BeforeButton()->isEnabled());
    // Showing the form again resets the position to 0, converts the body for 猫 again, keeps combo
    // entry 1 and disables Before.
    form->show();
    QCOMPARE(form->Sequence().Position(), 0);
    QCOMPARE(form->TitleComboBox()->currentIndex(), 1);
    QCOMPARE(form->DocumentMemo()->toPlainText(), Q("猫 様\nよろしく"));
    QCOMPARE(browser.Location(), QStringLiteral("http://cat.example/"));
    QVERIFY(!form->BeforeButton()->isEnabled());
    form->ReturnButtonClick();
}

// Each of these values is refused for both windows with its own message, and no window opens.
void ContactWindowsTest::WebMailAndUserBBS() {
    MainWindow w({{"猫", "", ""}});
    QAction* webMail = w.form.Command(QStringLiteral("MenuOptionWebMail"));
    QAction* userBbs = w.form.Command(QStringLiteral("MenuOptionUserBBS"));
    UserSite& site = w.form.Document().Site();
    for (const char* url : {"", "http://", "Http://", "file:///etc/passwd", "javascript:x"}) {
        site.WebMailUrl = url;
        site.ContactFormUrl = url;
        QCOMPARE(WithModal([&] { webMail->trigger(); }), QString());
        QCOMPARE(w.t.prompts.LastText(), Q("WebメールURLが設定されていません！"));
        QCOMPARE(WithModal([&] { userBbs->trigger(); }), QString());
        QCOMPARE(w.t.prompts.LastText(), Q("BBSが設定されていません！"));
    }
    // None of the refused attempts created a browser.
    QCOMPARE(w.browsers.last, nullptr);

    site.WebMailUrl = "https://mail.example/";
    site.ContactFormUrl = "http://me.example/bbs.cgi";
    QString caption;
    QCOMPARE(WithModal([&] { webMail->trigger(); },
                       [&](QWidget* modal) { caption = modal->windowTitle(); }),
             QStringLiteral("WebMailForm"));
    QCOMPARE(caption, Q("Webメール"));
    QCOMPARE(w.browsers.last->Location(), QStringLiteral("https://mail.example/"));
    QCOMPARE(WithModal([&] { userBbs->trigger(); },
                       [&](QWidget* modal) { caption = modal->windowTitle(); }),
             QStringLiteral("BBSUserForm"));
    QCOMPARE(caption, Q("ユーザーBBS"));
    QCOMPARE(w.browsers.last->Location(), QStringLiteral("http://me.example/bbs.cgi"));

    // With an empty list the window works; the body keeps its tags.
    MainWindow empty({});
    // With no rows the window still opens. There is no row to convert against, so #party_sitename#
    // stays as written.
    empty.form.Document().Site().WebMailUrl = "http://mail.example/";
    QString body;
    QCOMPARE(WithModal([&] { empty.form.Command(QStringLiteral("MenuOptionWebMail"))->trigger(); },
                       [&](QWidget* modal) {
                           auto* form = static_cast<WebMailForm*>(modal);
                           form->TitleComboBox()->setCurrentIndex(1);
                           form->TitleComboBoxChange(1);
                           body = form->DocumentMemo()->toPlainText();
                       }),
             QStringLiteral("WebMailForm"));
    QCOMPARE(body, Q("#party_sitename# 様\nよろしく"));
}

// Each copy button puts one fixed text on the clipboard. AutoSignature on the document adds the
// signature lines to the body.
void ContactWindowsTest::CopyButtonsAndLogin() {
    MainWindow w({{"猫", "", ""}, {"犬", "", ""}});
    UserSite& site = w.form.Document().Site();
    site.SiteName = S("鷹の巣");
    site.SubTitle = S("猛禽の森");
    site.SiteUrl = "http://taka.example/";
    site.UserName = S("鷹野");
    site.MailAddress = "taka@taka.example";
    site.ContactFormUrl = "http://taka.example/bbs.cgi";
    site.Banner1Url = "http://taka.example/b1.gif";
    site.Banner2Url = "http://taka.example/b2.gif";
    site.Banner3Url = "http://taka.example/b3.gif";
    site.SummaryL = S("長い説明");
    site.SummaryM = S("中の説明");
    site.SummaryS = S("短い");
    site.WebMailUrl = "http://mail.example/";
    DocumentSettings& settings = w.form.Document().Settings();
    settings.WebMailId = "taka";
    settings.WebMailPassword = "s3cret!";
    settings.SignatureLines = {S("-- 鷹野")};
    w.form.Basic().FixedDocuments[0].AutoSignature = true;

    WebMailForm* form = w.form.Contact().WebMail();
    form->show();
    // Pairs each button's object name with the text it must copy, taken from the site and settings
    // filled in above.
    const struct {
        const char* button;
        const char* text;
    } fields[] = {
        {"CopySiteNameButton", "鷹の巣"},
        {"CopySubTitleButton", "猛禽の森"},
        {"CopyUrlButton", "http://taka.example/"},
        {"CopyUserNameButton", "鷹野"},
        {"CopyMailAddressButton", "taka@taka.example"},
        {"CopyBBSUrlButton", "http://taka.example/bbs.cgi"},
        {"CopyBanner1UrlButton", "http://taka.example/b1.gif"},
        {"CopyBanner2UrlButton", "http://taka.example/b2.gif"},
        {"CopyBanner3UrlButton", "http://taka.example/b3.gif"},
        {"CopySummaryLButton", "長い説明"},
        {"CopySummaryMButton", "中の説明"},
        {"CopySummarySButton", "短い"},
        {"WebMailIDButton", "taka"},
        {"WebMailPasswordButton", "s3cret!"},
    };
    for (const auto& field : fields) {
        auto* button = form->findChild<QPushButton*>(QString::fromLatin1(field.button));
        // The button name is the failure message, so a missing button is reported by name.
        QVERIFY2(button, field.button);
        button->click();
        QCOMPARE(w.t.clipboard.Text(), Q(field.text));
    }
    // The password field shows stars only; the window never holds the password.
    auto* password = form->findChild<QLineEdit*>(QStringLiteral("WebMailPasswordEdit"));
    // One star per password character: "s3cret!" has seven.
    QCOMPARE(password->text(), QStringLiteral("*******"));
    QVERIFY(password->isReadOnly());
    QVERIFY(form->findChild<QLineEdit*>(QStringLiteral("WebMailIdEdit"))->isReadOnly());

    // Two rows selected: the tags stay; one row: converted for it. The
    // signature follows either way.
    w.Select(1, 2);
    // Two rows are selected, so the tags stay. The signature still follows after a blank line.
    form->TitleComboBox()->setCurrentIndex(1);
    form->TitleComboBoxChange(1);
    QCOMPARE(form->DocumentMemo()->toPlainText(), Q("#party_sitename# 様\nよろしく\n\n-- 鷹野"));
    w.Select(2, 2);
    // Calling TitleComboBoxChange again without changing the index rebuilds the body for the new
    // selection, here 犬.
    form->TitleComboBoxChange(1);
    QCOMPARE(form->DocumentMemo()->toPlainText(), Q("犬 様\nよろしく\n\n-- 鷹野"));
    form->findChild<QPushButton*>(QStringLiteral("CopySubjectButton"))->click();
    QCOMPARE(w.t.clipboard.Text(), Q("相互リンクのお願い"));
    form->findChild<QPushButton*>(QStringLiteral("CopyBodyButton"))->click();
    QCOMPARE(w.t.clipboard.Text(), Q("犬 様\nよろしく\n\n-- 鷹野"));
    // Copying the body also selects all of it, so the selection length equals the text length.
    QCOMPARE(form->DocumentMemo()->textCursor().selectedText().size(),
             form->DocumentMemo()->toPlainText().size());
    form->ReturnButtonClick();

    // The twin window carries the BBS login.
    settings.BBSId = "bbs-id";
    settings.BBSPassword = "pw";
    // The BBS login is set before this window is shown. The window then shows the id in full and
    // one star per character of "pw".
    BBSUserForm* bbs = w.form.Contact().UserBBS();
    site.ContactFormUrl = "http://taka.example/bbs.cgi";
    bbs->show();
    QCOMPARE(bbs->findChild<QLineEdit*>(QStringLiteral("BBSIdEdit"))->text(),
             QStringLiteral("bbs-id"));
    QCOMPARE(bbs->findChild<QLineEdit*>(QStringLiteral("BBSPasswordEdit"))->text(),
             QStringLiteral("**"));
    // The password button copies the real password even though the edit shows only stars.
    bbs->findChild<QPushButton*>(QStringLiteral("BBSPasswordButton"))->click();
    QCOMPARE(w.t.clipboard.Text(), QStringLiteral("pw"));
    bbs->ReturnButtonClick();
    // Neither window put the web-mail password into the main status text.
    QVERIFY(!w.form.StatusText().contains(QStringLiteral("s3cret")));
}

// ShowTargetPage adds a trailing slash to a bare host. It opens a page that is not being shown and
// reloads one that is. The refused schemes and empty text return false and leave the log alone, so
// the four accepted calls give exactly four log lines.
void ContactWindowsTest::TargetPageOpensOrReloads() {
    QWidget parent;
    FakeContactBrowser browser(&parent);
    QVERIFY(ShowTargetPage(browser, QStringLiteral("http://bare.example")));
    QVERIFY(ShowTargetPage(browser, QStringLiteral("http://bare.example")));
    QVERIFY(ShowTargetPage(browser, QStringLiteral("http://bare.example/")));
    browser.Follow(QStringLiteral("http://bare.example/other"));
    QVERIFY(ShowTargetPage(browser, QStringLiteral("http://bare.example")));
    for (const char* refused :
         {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,x", ""})
        QVERIFY(!ShowTargetPage(browser, QString::fromLatin1(refused)));
    QCOMPARE(browser.Log(), (QStringList{QStringLiteral("open http://bare.example/"),
                                         QStringLiteral("reload http://bare.example/"),
                                         QStringLiteral("reload http://bare.example/"),
                                         QStringLiteral("open http://bare.example/")}));
}

void ContactWindowsTest::GridLettersMAndFRunTheMailAndFormButtons() {
    // On a grid row, M or m runs the mail button, F or f the BBS/form
    // button; with Shift, Alt or Ctrl they are no commands.
    MainWindow w({{"猫", "a@cat.example", "http://cat.example/bbs.cgi"}});
    // System-mailer mode, so each M reaches the fake shell and the mails can be counted.
    w.form.Document().Settings().MailButtonIndex = kMailButtonSystemMailer;
    VadodedizStringGrid* grid = w.form.StringGrid();
    QVERIFY(grid);
    QTest::keyClick(grid, Qt::Key_M);
    QTest::keyClick(grid, 'm');
    QTest::keyClick(grid, Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_M, Qt::AltModifier);
    // Only the two presses without a modifier count, giving two mailto links. Ctrl and Alt add
    // none.
    QCOMPARE(w.t.shell.Mails(), (QStringList{QStringLiteral("mailto:a@cat.example"),
                                             QStringLiteral("mailto:a@cat.example")}));
    QCOMPARE(w.form.StatusText(), Q("メールソフト起動."));

    const std::function<void()> presses[] = {[&] { QTest::keyClick(grid, Qt::Key_F); },
                                             [&] { QTest::keyClick(grid, 'f'); }};
    for (const std::function<void()>& press : presses) {
        QString status;
        const QString opened = WithModal(press, [&](QWidget*) { status = w.form.StatusText(); });
        QCOMPARE(opened, QStringLiteral("BBSWriteSupportForm"));
        QCOMPARE(status, Q("BBS・メールフォーム"));
    }
    // Shift+F opens no window.
    QCOMPARE(WithModal([&] { QTest::keyClick(grid, Qt::Key_F, Qt::ShiftModifier); }), QString());

    // With two rows selected the keys give the buttons' refusal.
    MainWindow two({{"猫", "a@cat.example", ""}, {"犬", "b@dog.example", ""}});
    // The keys pass through the same checks as the buttons.
    two.Select(1, 2);
    QTest::keyClick(two.form.StringGrid(), Qt::Key_M);
    QCOMPARE(two.t.prompts.LastText(), Q("1行だけ選択してください！"));
}

void ContactWindowsTest::TheSequenceListIsAsWideAsTheWindow() {
    // "サイト名" 180 and "BBS・メールフォームURL" 192 pixels; the list takes
    // the window's width and the URL column the rest of it.
    MainWindow w({{"猫", "", "http://cat.example/a-rather-long/path/to/the/bbs.cgi?mode=write"},
                  {"犬", "", "http://dog.example/"}});
    BBSWriteSupport2Form* form = w.form.Contact().WriteSupport2();
    form->SetSequence(WriteSequence(
        BuildWriteSequence(w.form.Document().Store(), w.form.Document().Order(), 1, 2)));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The minimum size is checked between two larger sizes, so the columns must follow both
    // shrinking and growing.
    for (const QSize size : {QSize(960, 720), form->minimumSize(), QSize(1200, 800)}) {
        form->resize(size);
        // Lets the resize and the layout it causes take effect before anything is measured.
        QApplication::processEvents();
        QTreeView* list = form->ToListView();
        QHeaderView* header = list->header();
        const int width = list->viewport()->width();
        // The list may give up at most 40 pixels of the window's width. The failure message shows
        // both widths.
        QVERIFY2(width >= form->width() - 40,
                 qPrintable(QStringLiteral("%1 in %2").arg(width).arg(form->width())));
        QCOMPARE(header->sectionSize(0), BBSWriteSupport2Form::kSiteNameColumnWidth);
        // The URL column takes whatever the site-name column leaves. A 900-pixel viewport, for
        // example, gives 900 - kSiteNameColumnWidth.
        QCOMPARE(header->sectionSize(1), width - BBSWriteSupport2Form::kSiteNameColumnWidth);
        QVERIFY(header->sectionSize(1) >= BBSWriteSupport2Form::kUrlColumnWidth);
        // The two columns together equal the viewport width, so no horizontal scroll bar appears.
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        QVERIFY(list->viewport()->height() > 0);
    }
}

// QTEST_MAIN creates a full QApplication, which the widgets and modal windows need.
QTEST_MAIN(ContactWindowsTest)
#include "contact_windows_test.moc"
