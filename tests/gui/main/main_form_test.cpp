// The main window: creation from the INI file, placement, controls, menu,
// tool bar, title and site labels.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <string_view>

#include "fakes/fake_main_form_hooks.h"
#include "fakes/test_context.h"
#include "gui/app/window_ini.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/help/about_box.h"
#include "gui/help/support_form.h"
#include "gui/help/version_text.h"
#include "gui/main/main_form.h"
#include "gui/util/sjis_qstring.h"

using namespace kestrel;
using namespace kestrel::test;

class MainFormTest final : public QObject {
    Q_OBJECT
private slots:
    // Test mode makes QStandardPaths use separate test locations, so the user's real settings and
    // data are left untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void FirstStartCreatesIniAndCentresTheWindow();
    void StoredSizeAndPlaceAreUsedWhenTheyFit();
    void StoredSizeTooLargeFallsBack();
    void UnusableIniEndsTheStart();
    void WindowHasItsControls();
    void MenuHasEveryCommandAndOnlyFinishedOnesAreEnabled();
    void ToolBarButtonsCarryTheirHints();
    void TitleAndSiteLabelsFollowTheDocument();
};

void MainFormTest::FirstStartCreatesIniAndCentresTheWindow() {
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    QVERIFY(t.prompts.Messages().isEmpty());

    QSettings ini(t.context.IniPath(), QSettings::IniFormat);
    // A first start writes every window value, kWindowValueCount keys, each as -1 to mean no
    // stored value yet.
    QCOMPARE(ini.allKeys().size(), int(kWindowValueCount));
    for (const QString& key : ini.allKeys()) QCOMPARE(ini.value(key).toInt(), -1);

    QCOMPARE(form.size(), QSize(790, 590));
    // (245, 217) is where the default 790 × 590 window sits centred in the test context's default
    // work area.
    QCOMPARE(form.pos(), QPoint(245, 217));
    QCOMPARE(form.windowTitle(), QStringLiteral("Kestrel"));
    QVERIFY(!form.Document().IsModified());
    QVERIFY(form.DocumentPath().isEmpty());
    // FormCreate alone does not consume the first show; that happens when the window is first
    // shown.
    QVERIFY(form.IsFirstShow());
    QVERIFY(form.WasActive());
}

void MainFormTest::StoredSizeAndPlaceAreUsedWhenTheyFit() {
    TestContext t;
    WriteIni(
        t.context.IniPath(),
        {{kMainFormTop, 30}, {kMainFormLeft, 40}, {kMainFormWidth, 900}, {kMainFormHeight, 700}});
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    QCOMPARE(form.geometry(), QRect(40, 30, 900, 700));
    // Values not written to the INI file still read as -1 after loading.
    QCOMPARE(form.Positions().Value(kSupportFormTop), -1);
}

void MainFormTest::StoredSizeTooLargeFallsBack() {
    TestContext t;
    t.workArea = QRect(0, 0, 1024, 768);
    WriteIni(t.context.IniPath(), {{kMainFormTop, 500},
                                   {kMainFormLeft, 400},
                                   {kMainFormWidth, 1600},
                                   {kMainFormHeight, 700}});
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    // 790 × 590 at (400, 500) would leave the work area: centred instead.
    QCOMPARE(form.geometry(), QRect(117, 89, 790, 590));
}

void MainFormTest::UnusableIniEndsTheStart() {
    TestContext t;
    const QString notAFolder = t.dataDir.filePath(QStringLiteral("file"));
    Touch(notAFolder);
    // Pointing the data folder at a regular file makes the INI file impossible to create, so
    // FormCreate must fail after exactly one error message.
    t.context.dataDir = notAFolder;
    MainForm form(t.context);
    QVERIFY(!form.FormCreate());
    QCOMPARE(t.prompts.Messages().size(), 1);
    QCOMPARE(int(t.prompts.Messages().first().look), int(MessageLook::Error));
    QCOMPARE(t.prompts.LastText(),
             QStringLiteral(
                 "ファイルエラー！！INIファイルを作成できなかったのでプログラムを終了します！"));
}

void MainFormTest::WindowHasItsControls() {
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();

    QCOMPARE(form.minimumSize(), QSize(620, 400));
    QCOMPARE(form.font().family(), QStringLiteral("IPAPGothic"));
    QCOMPARE(form.font().pixelSize(), 12);
    const struct {
        const char* name;
        const char* text;
    } buttons[] = {{"VadodedizDispButton", "表示"},
                   {"FreshInsertButton", "新規ﾚｺｰﾄﾞ"},
                   {"RecordEditButton", "編集"},
                   {"MailButton", "メール"},
                   {"ContactButton", "BBS・ﾌｫｰﾑ"}};
    // QVERIFY2 carries the object name, so a failure names the button that is missing or disabled.
    for (const auto& b : buttons) {
        auto* button = form.findChild<QPushButton*>(QString::fromLatin1(b.name));
        QVERIFY2(button, b.name);
        QCOMPARE(button->text(), QString::fromUtf8(b.text));
        QVERIFY2(button->isEnabled(), b.name);
    }
    QVERIFY(form.findChild<QComboBox*>(QStringLiteral("VadodedizComboBox")));
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("VadodedizStringGrid")), form.Grid());
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("SiteNameCaption"))->text(),
             QStringLiteral("サイト名"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("UrlCaption"))->text(), QStringLiteral("URL"));
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("SitePanel"))->height(), 28);
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("LabelSiteName"))->width(), 229);
    // The URL label only has a lower bound, since it takes the width the site panel leaves over.
    QVERIFY(form.findChild<QLabel*>(QStringLiteral("LabelUrl"))->width() >= 340);

    auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    QVERIFY(memo);
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->font().family(), QStringLiteral("IPAGothic"));
    QVERIFY(memo->font().fixedPitch());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    auto* splitter = form.findChild<QSplitter*>(QStringLiteral("Splitter"));
    // Index 1 is the bottom pane, which is given its fixed starting height.
    QCOMPARE(splitter->sizes().at(1), MainForm::kBottomPaneHeight);
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("BottomPanel"))->minimumHeight(), 20);

    auto* status = form.findChild<QStatusBar*>(QStringLiteral("StatusBar"));
    QVERIFY(status);
    form.SetStatusText(QStringLiteral("保存しました．"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("StatusText"))->text(),
             QStringLiteral("保存しました．"));

    // The grid view has taken the placeholder's place and name.
    QVERIFY(qobject_cast<VadodedizStringGrid*>(form.Grid()));
    QCOMPARE(form.Grid(), form.StringGrid());
    // Exactly one widget with the grid's name shows that the placeholder was replaced rather than
    // joined.
    QCOMPARE(form.findChildren<QWidget*>(QStringLiteral("VadodedizStringGrid")).size(), 1);
}

void MainFormTest::MenuHasEveryCommandAndOnlyFinishedOnesAreEnabled() {
    TestContext t;
    // FormCreate is not called here, so the menu and its actions must already exist after
    // construction.
    MainForm form(t.context);
    const struct {
        const char* name;
        const char* text;
        QKeySequence shortcut;
        bool enabled;
    } commands[] = {
        {"MenuFileNew", "新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N), true},
        {"MenuFileOpen", "開く(&O)", QKeySequence(Qt::CTRL | Qt::Key_O), true},
        {"MenuFileSave", "上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S), true},
        {"MenuFileAsSave", "名前を付けて保存(&A)", {}, true},
        {"MenuFileImportCSV", "CSV", {}, true},
        {"MenuFileImportHtml", "HTML", {}, true},
        {"MenuFileExportHtml", "エクスポートHTML(&E)", {}, true},
        {"MenuFileEnd", "終了(&X)", {}, true},
        {"MenuEditNewInsert", "新規ﾚｺｰﾄﾞ(&N)", QKeySequence(Qt::CTRL | Qt::Key_R), true},
        {"MenuEditDelete", "削除(&D)", {}, true},
        {"MenuEditCut", "切り取り(&T)", {}, true},
        {"MenuEditCopy", "コピー(&C)", {}, true},
        {"MenuEditPaste", "貼り付け(&P)", {}, true},
        {"MenuViewVadodediz", "リンクの状況(&L)", {}, true},
        {"MenuViewCheckHistory", "点検履歴(&H)", {}, true},
        {"MenuViewSearch", "検索(&F)", QKeySequence(Qt::CTRL | Qt::Key_F), true},
        {"MenuViewSort", "並べ替え(&I)", {}, true},
        {"MenuViewDuplicate", "重複検査(&D)", {}, true},
        {"MenuViewBrowser", "ブラウザ起動(&B)", {}, true},
        {"MenuViewHomePage", "ホームページ(&H)", {}, true},
        {"MenuExecuteLinkCheck", "相互リンク点検(全体)(&R)", {}, true},
        {"MenuExecuteSelectLinkCheck", "相互リンク点検(選択範囲)(&S)", {}, true},
        {"MenuOptionWebMail", "Webメール(&E)", {}, true},
        {"MenuOptionUserBBS", "ユーザーBBS(&B)", {}, true},
        {"MenuOptionSendMail", "メール送信(&M)", {}, true},
        {"MenuOptionSequenceWriteBBS", "BBS・フォーム連続書き込み（全体）(&W)", {}, true},
        {"MenuOptionSelectWriteBBS", "BBS・フォーム連続書き込み（選択範囲）(&X)", {}, true},
        {"MenuSettingUserSite", "ユーザーサイト設定(&U)", {}, true},
        {"MenuSettingOther", "その他の設定(&O)", {}, true},
        {"MenuSettingResetNumber", "登録ＩＤ連番調整(&I)", QKeySequence(Qt::CTRL | Qt::Key_I),
         true},
        {"MenuSettingMailFixedDocument", "定型文の設定(&F)", {}, true},
        {"MenuSettingStyle", "スタイルの設定(&S)", {}, true},
        {"MenuHelpHelp", "ヘルプ(&H)", {}, true},
        {"MenuHelpUserSupport", "ユーザーサポート(&U)", {}, true},
        {"MenuHelpVersion", "バージョン情報(&A)", {}, true},
    };
    // Each command is looked up by its object name through Command. A missing name fails with that
    // name before its text, shortcut and state are compared.
    for (const auto& c : commands) {
        QAction* action = form.Command(QString::fromLatin1(c.name));
        QVERIFY2(action, c.name);
        QCOMPARE(action->text(), QString::fromUtf8(c.text));
        QCOMPARE(action->shortcut(), c.shortcut);
        QVERIFY2(action->isEnabled() == c.enabled, c.name);
    }
    const struct {
        const char* name;
        const char* title;
    } menus[] = {{"MenuFile", "ファイル(&F)"},     {"MenuEdit", "編集(&E)"},
                 {"MenuView", "表示(&V)"},         {"MenuExecute", "実行(&R)"},
                 {"MenuOption", "オプション(&O)"}, {"MenuSetting", "設定(&S)"},
                 {"MenuHelp", "ヘルプ(&H)"},       {"MenuFileImport", "インポート(&I)"}};
    // The import submenu is listed with the top-level menus; it is found by object name like them.
    for (const auto& m : menus) {
        auto* menu = form.findChild<QMenu*>(QString::fromLatin1(m.name));
        QVERIFY2(menu, m.name);
        QCOMPARE(menu->title(), QString::fromUtf8(m.title));
    }
}

void MainFormTest::ToolBarButtonsCarryTheirHints() {
    TestContext t;
    MainForm form(t.context);
    QCOMPARE(form.ToolBar()->height(), MainForm::kToolBarHeight);
    const struct {
        const char* name;
        const char* hint;
        const char* command;
    } buttons[] = {
        {"NewFileSpeedButton", "新規作成", "MenuFileNew"},
        {"OpenFileSpeedButton", "ファイルを開く", "MenuFileOpen"},
        {"SaveFileSpeedButton", "上書き保存", "MenuFileSave"},
        {"ImportCSVSpeedButton", "インポートCSV", "MenuFileImportCSV"},
        {"ImportHtmlSpeedButton", "インポートHTML", "MenuFileImportHtml"},
        {"ExportHtmlSpeedButton", "エクスポートHTML", "MenuFileExportHtml"},
        {"DeleteSpeedButton", "削除", "MenuEditDelete"},
        {"SearchSpeedButton", "検索", "MenuViewSearch"},
        {"SortSpeedButton", "並べ替え", "MenuViewSort"},
        {"BrowserSpeedButton", "ブラウザ起動", "MenuViewBrowser"},
        {"LinkCheckSpeedButton", "相互リンク点検", "MenuExecuteLinkCheck"},
        {"SelectLinkCheckSpeedButton", "選択範囲の相互リンク点検", "MenuExecuteSelectLinkCheck"},
        {"WebMailSpeedButton", "Webメール", "MenuOptionWebMail"},
        {"BBSUserSpeedButton", "ユーザーBBS", "MenuOptionUserBBS"},
        {"WriteBBSAllSpeedButton", "BBS・メールフォーム連続書き込み（全体）",
         "MenuOptionSequenceWriteBBS"},
        {"WriteBBSSelectSpeedButton", "BBS・メールフォーム連続書き込み（選択範囲）",
         "MenuOptionSelectWriteBBS"},
        {"ResetNumberSpeedButton", "登録ID連番調整", "MenuSettingResetNumber"},
        {"SettingSpeedButton", "その他の設定", "MenuSettingOther"},
        {"FixedDocumentSpeedButton", "定型文の設定", "MenuSettingMailFixedDocument"},
        {"StyleSpeedButton", "スタイルの設定", "MenuSettingStyle"},
        {"HomePageSpeedButton", "ユーザーホームページ", "MenuViewHomePage"},
        {"HelpSpeedButton", "ヘルプ", "MenuHelpHelp"},
    };
    // Counting every tool button whose name ends in SpeedButton catches extra buttons that the
    // table does not list; adding a bool adds 0 or 1.
    int speedButtons = 0;
    for (const QToolButton* button : form.ToolBar()->findChildren<QToolButton*>())
        speedButtons += button->objectName().endsWith(QLatin1String("SpeedButton"));
    QCOMPARE(speedButtons, int(std::size(buttons)));
    for (const auto& b : buttons) {
        auto* button = form.findChild<QToolButton*>(QString::fromLatin1(b.name));
        QVERIFY2(button, b.name);
        QCOMPARE(button->toolTip(), QString::fromUtf8(b.hint));
        // Each button has its own action, which follows its menu item.
        QAction* command = form.Command(QString::fromLatin1(b.command));
        // The button's own action is checked to be distinct from the menu action, while its
        // enabled state must still match.
        QVERIFY(button->defaultAction() != command);
        QCOMPARE(button->isEnabled(), command->isEnabled());
    }
    // A disabled command disables its button; enabling it enables both, and
    // the button runs the command.
    auto* webMail = form.findChild<QToolButton*>(QStringLiteral("WebMailSpeedButton"));
    QAction* command = form.Command(QStringLiteral("MenuOptionWebMail"));
    command->setEnabled(false);
    QVERIFY(!webMail->isEnabled());
    // The spy starts counting only here, so the single expected trigger is the click below.
    QSignalSpy triggered(command, &QAction::triggered);
    command->setEnabled(true);
    QVERIFY(webMail->isEnabled());
    QCOMPARE(webMail->toolTip(), QStringLiteral("Webメール"));
    webMail->click();
    QCOMPARE(triggered.count(), 1);
    command->setEnabled(false);
    QVERIFY(!webMail->isEnabled());
    // A click on a disabled button must not trigger the command, so the count stays at 1.
    webMail->click();
    QCOMPARE(triggered.count(), 1);
}

void MainFormTest::TitleAndSiteLabelsFollowTheDocument() {
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    // SetTitleFileName shows only the last path component, SetTitleFullPath the whole path, and
    // SetTitleNew the bare program name.
    form.SetTitleFileName(QStringLiteral("/home/user/相互リンク.vaz"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Kestrel - 相互リンク.vaz"));
    form.SetTitleFullPath(QStringLiteral("/home/user/相互リンク.vaz"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Kestrel - /home/user/相互リンク.vaz"));
    form.SetTitleNew();
    QCOMPARE(form.windowTitle(), QStringLiteral("Kestrel"));

    // 19 full-width characters are 38 bytes: 18 fit in 36 bytes. An URL of
    // 68 ASCII bytes and a full-width character keeps the 68 bytes.
    const QString name = QStringLiteral("あいうえおかきくけこさしすせそたちつて");
    const QString url =
        QStringLiteral("http://") + QString(61, QLatin1Char('a')) + QStringLiteral("ー");
    // The labels take Shift JIS bytes, so the limits are counted in bytes, not characters.
    form.SetSiteLabels(QStringToSjis(name), QStringToSjis(url));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("LabelSiteName"))->text(), name.left(18));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("LabelUrl"))->text(), url.left(68));
}

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
