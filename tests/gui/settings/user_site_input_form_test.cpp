// The user-site window: its controls, storing, cancelling, placement, and the
// main window's command and labels.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "core/settings/user_site.h"
#include "core/text/codec.h"
#include "fakes/test_context.h"
#include "gui/app/window_positions.h"
#include "gui/main/main_form.h"
#include "gui/settings/user_site_input_form.h"
#include "gui/util/sjis_byte_validator.h"
#include "gui/util/sjis_qstring.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Converts a UTF-8 literal to Shift JIS bytes. The UserSite fields hold text in that form, so
// expected values can be compared with them byte for byte.
std::string S(const char* utf8) {
    return Utf8ToSjis(utf8);
}

// Reads either kind of field control. Anything that is not a QLineEdit is treated as a
// QPlainTextEdit, the only other kind that Field returns in these tests.
QString Text(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    return static_cast<QPlainTextEdit*>(control)->toPlainText();
}

void SetText(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else
        static_cast<QPlainTextEdit*>(control)->setPlainText(text);
}

// The site's fields in the window's order.
std::vector<std::string*> Fields(UserSite& u) {
    // The order must match the indices of Field(i), because the tests pair fields[i] with
    // form.Field(i). For example, 0 is SiteName, 3 is SiteUrl, 10 is SummaryL and 12 is SummaryS.
    return {&u.SiteName,   &u.SubTitle,       &u.UserName,   &u.SiteUrl,    &u.MailAddress,
            &u.WebMailUrl, &u.ContactFormUrl, &u.Banner1Url, &u.Banner2Url, &u.Banner3Url,
            &u.SummaryL,   &u.SummaryM,       &u.SummaryS};
}

}  // namespace

class UserSiteInputFormTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void WindowHasItsControlsInOrder();
    void RenewalStoresExactlyAsTyped();
    void EmptiedFieldsAreStoredEmpty();
    void CancelAndCloseBoxLeaveTheSite();
    void PlacementFromTheTable();
    void CommandMarksModifiedAndRefreshesLabels();
    void CommandCancelledLeavesEverything();
};

void UserSiteInputFormTest::WindowHasItsControlsInOrder() {
    UserSite site;
    WindowPositions positions;
    UserSiteInputForm form(site, positions, nullptr);
    QCOMPARE(form.windowTitle(), QStringLiteral("ﾕｰｻﾞｰｻｲﾄ情報"));
    // The fixed size 712x428 is also used in the centring arithmetic of PlacementFromTheTable.
    QCOMPARE(form.size(), QSize(712, 428));

    struct Expected {
        const char* name;
        const char* caption;
        int limit;
    };
    const Expected expected[] = {
        {"UserSiteNameEdit", "サイト名（半角64文字、全角32文字まで）", 64},
        {"UserSiteSubTitleEdit", "サブタイトル（半角128文字、全角64文字まで）", 128},
        {"UserNameEdit", "管理人名（半角64文字、全角32文字まで）", 64},
        {"UserSiteUrlEdit", "サイトURL", 255},
        {"UserMailAddressEdit", "メールアドレス", 128},
        {"UserWebMailUrlEdit", "WebメールURL", 255},
        {"UserContactFormEdit", "BBS・連絡用フォームURL", 255},
        {"UserBanner1UrlEdit", "バナー1URL", 255},
        {"UserBanner2UrlEdit", "バナー2URL", 255},
        {"UserBanner3UrlEdit", "バナー3URL", 255},
        {"UserSummaryLMemo", "サイト説明L（半角255文字、全角127文字まで）", 255},
        {"UserSummaryMMemo", "サイト説明M（半角192文字、全角96文字まで）", 192},
        {"UserSummarySMemo", "サイト説明S（半角128文字、全角64文字まで）", 128},
    };
    const QList<QLabel*> labels = form.findChildren<QLabel*>();
    // For each field index this checks three things: the control's object name, the caption of the
    // label whose buddy is that control, and its byte limit. If more than one label names the
    // control as buddy, the last one decides labelled.
    for (int i = 0; i < UserSiteInputForm::kFieldCount; ++i) {
        QWidget* control = form.Field(i);
        QCOMPARE(control->objectName(), QString::fromLatin1(expected[i].name));
        bool labelled = false;
        for (QLabel* label : labels)
            if (label->buddy() == control)
                labelled = label->text() == QString::fromUtf8(expected[i].caption);
        QVERIFY2(labelled, expected[i].name);
        // Line edits get their limit from a SjisByteLimitValidator, and MaxBytes must equal the
        // limit in the table. Memos have no validator, so they are checked by what they keep.
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            auto* validator = qobject_cast<const SjisByteLimitValidator*>(edit->validator());
            QVERIFY(validator);
            QCOMPARE(validator->MaxBytes(), expected[i].limit);
        } else {
            auto* memo = qobject_cast<QPlainTextEdit*>(control);
            QVERIFY(memo);
            QCOMPARE(memo->font().family(), QStringLiteral("IPAGothic"));
            // The limit counts a line break as two bytes.
            memo->setPlainText(QString(expected[i].limit - 3, QLatin1Char('x')) +
                               QStringLiteral("\n\nyy"));
            QCOMPARE(memo->toPlainText(),
                     QString(expected[i].limit - 3, QLatin1Char('x')) + QStringLiteral("\n"));
        }
    }
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("RenewalButton"))->text(),
             QStringLiteral("更新"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("CancelButton"))->text(),
             QStringLiteral("キャンセル"));
}

void UserSiteInputFormTest::RenewalStoresExactlyAsTyped() {
    UserSite site;
    WindowPositions positions;
    UserSiteInputForm form(site, positions, nullptr);
    QSignalSpy stored(&form, &UserSiteInputForm::SiteStored);
    form.FormShow();
    QCOMPARE(Text(form.Field(3)), QStringLiteral("http://"));
    QCOMPARE(Text(form.Field(0)), QString());

    // The typed values check that nothing is trimmed or normalised: spaces around the name (0), an
    // upper-case scheme (3), an empty field (9), and line breaks in the memos (10 and 12),
    // including a trailing one.
    const QStringList typed = {QStringLiteral(" かもめ雑記帳 "),
                               QStringLiteral("海辺の日記"),
                               QStringLiteral("鴎"),
                               QStringLiteral("HTTP://kamome.example.jp/"),
                               QStringLiteral("kamome@example.jp"),
                               QStringLiteral("http://mail.example.jp/"),
                               QStringLiteral("http://bbs.example.jp/"),
                               QStringLiteral("http://kamome.example.jp/1.gif"),
                               QStringLiteral("b2"),
                               QStringLiteral(""),
                               QStringLiteral("一行目\n二行目"),
                               QStringLiteral("中"),
                               QStringLiteral("小\n")};
    for (int i = 0; i < UserSiteInputForm::kFieldCount; ++i) SetText(form.Field(i), typed[i]);
    form.RenewalButtonClick();

    QCOMPARE(form.result(), UserSiteInputForm::kUpdated);
    QCOMPARE(stored.count(), 1);
    const std::vector<std::string*> fields = Fields(site);
    // The first ten fields are single-line, so converting them back from Shift JIS must give
    // exactly what was typed.
    for (int i = 0; i < 10; ++i) QCOMPARE(SjisToQString(*fields[i]), typed[i]);
    // Memos store each "\n" as "\r\n", and a trailing break is kept as well.
    QCOMPARE(site.SummaryL, S("一行目\r\n二行目"));
    QCOMPARE(site.SummaryS, S("小\r\n"));

    // The next showing shows what was stored.
    form.FormShow();
    // Showing the form again turns the stored "\r\n" back into "\n" in the memo.
    QCOMPARE(Text(form.Field(10)), QStringLiteral("一行目\n二行目"));
    QCOMPARE(Text(form.Field(0)), QStringLiteral(" かもめ雑記帳 "));
}

void UserSiteInputFormTest::EmptiedFieldsAreStoredEmpty() {
    UserSite site;
    site.SiteName = "name";
    site.SummaryM = "m";
    WindowPositions positions;
    UserSiteInputForm form(site, positions, nullptr);
    form.FormShow();
    for (int i = 0; i < UserSiteInputForm::kFieldCount; ++i) SetText(form.Field(i), {});
    form.RenewalButtonClick();
    for (std::string* field : Fields(site)) QVERIFY(field->empty());
}

void UserSiteInputFormTest::CancelAndCloseBoxLeaveTheSite() {
    UserSite site;
    site.SiteName = S("元の名前");
    // A full copy is kept so that cancelling can be checked against every field at once, not only
    // the edited one.
    const UserSite before = site;
    WindowPositions positions;
    UserSiteInputForm form(site, positions, nullptr);

    form.FormShow();
    SetText(form.Field(0), QStringLiteral("変更"));
    form.CancelButtonClick();
    QCOMPARE(form.result(), UserSiteInputForm::kCancelled);
    QVERIFY(site == before);
    // Cancel reloads the controls from the unchanged site, so the typed "変更" is gone at once.
    QCOMPARE(Text(form.Field(0)), QStringLiteral("元の名前"));

    // The close box: the control keeps what was typed until the next showing.
    form.show();
    SetText(form.Field(0), QStringLiteral("変更"));
    form.close();
    QCOMPARE(form.result(), UserSiteInputForm::kCancelled);
    QVERIFY(site == before);
    QCOMPARE(Text(form.Field(0)), QStringLiteral("変更"));
    form.FormShow();
    QCOMPARE(Text(form.Field(0)), QStringLiteral("元の名前"));
}

void UserSiteInputFormTest::PlacementFromTheTable() {
    QWidget main;
    main.setGeometry(100, 50, 800, 600);
    UserSite site;
    // These values are set only to be overwritten: FormCreate resets the site to the defaults of a
    // new document, including SiteUrl.
    site.SiteName = "left over";
    site.SiteUrl.clear();
    WindowPositions positions;
    UserSiteInputForm centred(site, positions, &main);
    centred.FormCreate();
    QVERIFY(site == UserSite{});  // the defaults of a new document
    // With no stored place the form is centred over its parent: x = 100 + (800 - 712) / 2 = 144
    // and y = 50 + (600 - 428) / 2 = 136.
    QCOMPARE(centred.pos(), QPoint(100 + (800 - 712) / 2, 50 + (600 - 428) / 2));

    // SetPlace is given 33 then 44, and the form appears at QPoint(44, 33). So the first number is
    // the top and the second the left.
    positions.SetPlace(PlacedWindow::UserSiteInputForm, 33, 44);
    UserSiteInputForm stored(site, positions, &main);
    stored.FormCreate();
    QCOMPARE(stored.pos(), QPoint(44, 33));
}

void UserSiteInputFormTest::CommandMarksModifiedAndRefreshesLabels() {
    TestContext t;
    MainForm main(t.context);
    QVERIFY(main.FormCreate());
    QAction* command = main.Command(QStringLiteral("MenuSettingUserSite"));
    QVERIFY(command->isEnabled());
    main.SetStatusText(QStringLiteral("前の表示"));

    // A 40-byte name: the label shows its first 36 bytes, the site keeps all.
    const QString name = QStringLiteral("あいうえおかきくけこさしすせそたちつてと");
    // The edits are queued on a zero-delay timer. trigger() returns only after the window is done,
    // so the timer fires inside the window's own event loop.
    QTimer::singleShot(0, &main, [&] {
        UserSiteInputForm* form = main.UserSiteInput();
        QVERIFY(form->isVisible());
        SetText(form->Field(0), name);
        SetText(form->Field(3), QStringLiteral("http://kamome.example.jp/"));
        form->RenewalButtonClick();
    });
    command->trigger();
    QVERIFY(main.Document().IsModified());
    // Storing the site also clears the status text that was set beforehand.
    QCOMPARE(main.StatusText(), QString());
    QCOMPARE(main.Document().Site().SiteName.size(), std::size_t{40});
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("LabelSiteName"))->text(), name.left(18));
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("LabelUrl"))->text(),
             QStringLiteral("http://kamome.example.jp/"));

    // "更新" without any change still marks the document.
    main.Document().SetModified(false);
    QTimer::singleShot(0, &main, [&] { main.UserSiteInput()->RenewalButtonClick(); });
    command->trigger();
    QVERIFY(main.Document().IsModified());
}

void UserSiteInputFormTest::CommandCancelledLeavesEverything() {
    TestContext t;
    MainForm main(t.context);
    QVERIFY(main.FormCreate());
    QAction* command = main.Command(QStringLiteral("MenuSettingUserSite"));
    // This runs once with the cancel button and once with the close box. The second pass starts
    // from the document the first left behind, which must still be untouched.
    for (const bool closeBox : {false, true}) {
        QTimer::singleShot(0, &main, [&] {
            UserSiteInputForm* form = main.UserSiteInput();
            SetText(form->Field(0), QStringLiteral("変更"));
            if (closeBox)
                form->close();
            else
                form->CancelButtonClick();
        });
        command->trigger();
        QVERIFY(!main.Document().IsModified());
        // Neither the document's site nor the site-name label takes the typed "変更".
        QVERIFY(main.Document().Site() == UserSite{});
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("LabelSiteName"))->text(), QString());
    }
}

QTEST_MAIN(UserSiteInputFormTest)
#include "user_site_input_form_test.moc"
