// The main window: creation from the INI file, layout and commands, first
// showing with "-f", closing with the save question, help commands.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "fakes/test_context.h"
#include "gui/app/window_ini.h"
#include "gui/help/about_box.h"
#include "gui/help/support_form.h"
#include "gui/help/version_text.h"
#include "gui/main/main_form.h"
#include "gui/util/sjis_qstring.h"

using namespace kestrel;
using kestrel::test::TestContext;

namespace {

void WriteIni(const QString& path, const QList<std::pair<WindowValue, int>>& values) {
    QSettings settings(path, QSettings::IniFormat);
    for (const auto& [which, value] : values) settings.setValue(WindowIni::KeyOf(which), value);
    settings.sync();
}

void Touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

struct HookLog {
    QStringList opened;
    QStringList basicLoaded;
    QStringList basicSaved;
    int resets = 0;
    int saves = 0;
    bool openResult = true;

    MainFormHooks Hooks() {
        MainFormHooks hooks;
        hooks.openDocument = [this](const QString& path) {
            opened.append(path);
            return openResult;
        };
        hooks.loadBasicSettings = [this](const QString& path) { basicLoaded.append(path); };
        hooks.saveBasicSettings = [this](const QString& path) { basicSaved.append(path); };
        hooks.resetDocument = [this] { ++resets; };
        hooks.saveDocument = [this] { ++saves; };
        return hooks;
    }
};

}  // namespace

class MainFormTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void FirstStartCreatesIniAndCentresTheWindow();
    void StoredSizeAndPlaceAreUsedWhenTheyFit();
    void StoredSizeTooLargeFallsBack();
    void UnusableIniEndsTheStart();
    void WindowHasItsControls();
    void MenuHasEveryCommandAndOnlyFinishedOnesAreEnabled();
    void ToolBarButtonsCarryTheirHints();
    void FirstShowingOpensTheCommandLineDocument_data();
    void FirstShowingOpensTheCommandLineDocument();
    void FailedCommandLineOpenResetsTheDocument();
    void BasicSettingsAreLoadedWhenPresent();
    void ClosingAsksToSaveAChangedDocument_data();
    void ClosingAsksToSaveAChangedDocument();
    void ClosingWritesTheWindowPositions();
    void ClosingWithAnUnwritableIniStillCloses();
    void TitleAndSiteLabelsFollowTheDocument();
    void HelpOpensTheHelpFileOrSaysItIsMissing();
    void SupportWindowIsCentredAndRemembersItsPlace();
    void VersionBoxShowsTheVersions();
    void GridGetsTheFocusBackWhenTheProgramIsReactivated();
    void StartupTime();
};

void MainFormTest::FirstStartCreatesIniAndCentresTheWindow() {
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    QVERIFY(t.prompts.Messages().isEmpty());

    QSettings ini(t.context.IniPath(), QSettings::IniFormat);
    QCOMPARE(ini.allKeys().size(), int(kWindowValueCount));
    for (const QString& key : ini.allKeys()) QCOMPARE(ini.value(key).toInt(), -1);

    QCOMPARE(form.size(), QSize(790, 590));
    QCOMPARE(form.pos(), QPoint(245, 217));
    QCOMPARE(form.windowTitle(), QStringLiteral("Kestrel"));
    QVERIFY(!form.IsModified());
    QVERIFY(form.DocumentPath().isEmpty());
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
    for (const auto& b : buttons) {
        auto* button = form.findChild<QPushButton*>(QString::fromLatin1(b.name));
        QVERIFY2(button, b.name);
        QCOMPARE(button->text(), QString::fromUtf8(b.text));
        QVERIFY2(!button->isEnabled(), b.name);
    }
    QVERIFY(form.findChild<QComboBox*>(QStringLiteral("VadodedizComboBox")));
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("VadodedizStringGrid")), form.Grid());
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("SiteNameCaption"))->text(),
             QStringLiteral("サイト名"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("UrlCaption"))->text(), QStringLiteral("URL"));
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("SitePanel"))->height(), 28);
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("LabelSiteName"))->width(), 229);
    QVERIFY(form.findChild<QLabel*>(QStringLiteral("LabelUrl"))->width() >= 340);

    auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    QVERIFY(memo);
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->font().family(), QStringLiteral("IPAGothic"));
    QVERIFY(memo->font().fixedPitch());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    auto* splitter = form.findChild<QSplitter*>(QStringLiteral("Splitter"));
    QCOMPARE(splitter->sizes().at(1), MainForm::kBottomPaneHeight);
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("BottomPanel"))->minimumHeight(), 20);

    auto* status = form.findChild<QStatusBar*>(QStringLiteral("StatusBar"));
    QVERIFY(status);
    form.SetStatusText(QStringLiteral("保存しました．"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("StatusText"))->text(),
             QStringLiteral("保存しました．"));

    // The grid view takes the placeholder's place and name.
    auto* grid = new QWidget;
    form.SetGridWidget(grid);
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("VadodedizStringGrid")), grid);
    QCOMPARE(form.Grid(), grid);
}

void MainFormTest::MenuHasEveryCommandAndOnlyFinishedOnesAreEnabled() {
    TestContext t;
    MainForm form(t.context);
    const struct {
        const char* name;
        const char* text;
        QKeySequence shortcut;
        bool enabled;
    } commands[] = {
        {"MenuFileNew", "新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N), false},
        {"MenuFileOpen", "開く(&O)", QKeySequence(Qt::CTRL | Qt::Key_O), false},
        {"MenuFileSave", "上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S), false},
        {"MenuFileAsSave", "名前を付けて保存(&A)", {}, false},
        {"MenuFileImportCSV", "CSV", {}, false},
        {"MenuFileImportHtml", "HTML", {}, false},
        {"MenuFileExportHtml", "エクスポートHTML(&E)", {}, false},
        {"MenuFileEnd", "終了(&X)", {}, true},
        {"MenuEditNewInsert", "新規ﾚｺｰﾄﾞ(&N)", QKeySequence(Qt::CTRL | Qt::Key_R), false},
        {"MenuEditDelete", "削除(&D)", {}, false},
        {"MenuEditCut", "切り取り(&T)", {}, false},
        {"MenuEditCopy", "コピー(&C)", {}, false},
        {"MenuEditPaste", "貼り付け(&P)", {}, false},
        {"MenuViewVadodediz", "リンクの状況(&L)", {}, false},
        {"MenuViewSearch", "検索(&F)", QKeySequence(Qt::CTRL | Qt::Key_F), false},
        {"MenuViewSort", "並べ替え(&I)", {}, false},
        {"MenuViewDuplicate", "重複検査(&D)", {}, false},
        {"MenuViewBrowser", "ブラウザ起動(&B)", {}, false},
        {"MenuViewHomePage", "ホームページ(&H)", {}, false},
        {"MenuExecuteLinkCheck", "相互リンク点検(全体)(&R)", {}, false},
        {"MenuExecuteSelectLinkCheck", "相互リンク点検(選択範囲)(&S)", {}, false},
        {"MenuOptionWebMail", "Webメール(&E)", {}, false},
        {"MenuOptionUserBBS", "ユーザーBBS(&B)", {}, false},
        {"MenuOptionSendMail", "メール送信(&M)", {}, false},
        {"MenuOptionSequenceWriteBBS", "BBS・フォーム連続書き込み（全体）(&W)", {}, false},
        {"MenuOptionSelectWriteBBS", "BBS・フォーム連続書き込み（選択範囲）(&X)", {}, false},
        {"MenuSettingUserSite", "ユーザーサイト設定(&U)", {}, false},
        {"MenuSettingOther", "その他の設定(&O)", {}, false},
        {"MenuSettingResetNumber", "登録ＩＤ連番調整(&I)", QKeySequence(Qt::CTRL | Qt::Key_I),
         false},
        {"MenuSettingMailFixedDocument", "定型文の設定(&F)", {}, false},
        {"MenuSettingStyle", "スタイルの設定(&S)", {}, false},
        {"MenuHelpHelp", "ヘルプ(&H)", {}, true},
        {"MenuHelpUserSupport", "ユーザーサポート(&U)", {}, true},
        {"MenuHelpVersion", "バージョン情報(&A)", {}, true},
    };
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
    int speedButtons = 0;
    for (const QToolButton* button : form.ToolBar()->findChildren<QToolButton*>())
        speedButtons += button->objectName().endsWith(QLatin1String("SpeedButton"));
    QCOMPARE(speedButtons, int(std::size(buttons)));
    for (const auto& b : buttons) {
        auto* button = form.findChild<QToolButton*>(QString::fromLatin1(b.name));
        QVERIFY2(button, b.name);
        QCOMPARE(button->toolTip(), QString::fromUtf8(b.hint));
        QCOMPARE(button->defaultAction(), form.Command(QString::fromLatin1(b.command)));
    }
    // A disabled command disables its button; enabling it enables both.
    auto* open = form.findChild<QToolButton*>(QStringLiteral("OpenFileSpeedButton"));
    QVERIFY(!open->isEnabled());
    form.Command(QStringLiteral("MenuFileOpen"))->setEnabled(true);
    QVERIFY(open->isEnabled());
    QCOMPARE(open->toolTip(), QStringLiteral("ファイルを開く"));
}

void MainFormTest::FirstShowingOpensTheCommandLineDocument_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("opens");
    QTest::newRow(".vaz") << "list.vaz" << true;
    QTest::newRow(".VAZ refused") << "LIST.VAZ" << false;
    QTest::newRow("missing") << "" << false;
}

void MainFormTest::FirstShowingOpensTheCommandLineDocument() {
    QFETCH(QString, fileName);
    QFETCH(bool, opens);
    TestContext t;
    QTemporaryDir docs;
    QString path = docs.filePath(fileName.isEmpty() ? QStringLiteral("gone.vaz") : fileName);
    if (!fileName.isEmpty()) Touch(path);
    HookLog log;
    MainForm form(t.context);
    form.SetHooks(log.Hooks());
    form.SetArguments({QStringLiteral("-f"), path});
    QVERIFY(form.FormCreate());
    form.show();

    QVERIFY(!form.IsFirstShow());
    if (opens) {
        QCOMPARE(log.opened, QStringList({path}));
        QCOMPARE(form.DocumentPath(), path);
        QCOMPARE(form.windowTitle(), QStringLiteral("Kestrel - ") + path);
    } else {
        QVERIFY(log.opened.isEmpty());
        QVERIFY(form.DocumentPath().isEmpty());
        QCOMPARE(form.windowTitle(), QStringLiteral("Kestrel"));
    }
    // Showing again (after minimising, say) opens nothing more.
    form.hide();
    form.show();
    QCOMPARE(log.opened.size(), opens ? 1 : 0);
}

void MainFormTest::FailedCommandLineOpenResetsTheDocument() {
    TestContext t;
    QTemporaryDir docs;
    const QString path = docs.filePath(QStringLiteral("broken.vaz"));
    Touch(path);
    HookLog log;
    log.openResult = false;
    MainForm form(t.context);
    form.SetHooks(log.Hooks());
    form.SetArguments({QStringLiteral("-f"), path});
    QVERIFY(form.FormCreate());
    form.show();
    QCOMPARE(log.opened, QStringList({path}));
    QCOMPARE(log.resets, 1);
    QVERIFY(form.DocumentPath().isEmpty());
    QCOMPARE(form.windowTitle(), QStringLiteral("Kestrel"));
    QVERIFY(t.prompts.Messages().isEmpty());
}

void MainFormTest::BasicSettingsAreLoadedWhenPresent() {
    for (const bool present : {false, true}) {
        TestContext t;
        HookLog log;
        const QString path = QDir(t.context.dataDir).filePath(QStringLiteral("Thistlewood.pcn"));
        if (present) Touch(path);
        MainForm form(t.context);
        form.SetHooks(log.Hooks());
        QVERIFY(form.FormCreate());
        form.show();
        QCOMPARE(log.basicLoaded, present ? QStringList({path}) : QStringList());
    }
}

void MainFormTest::ClosingAsksToSaveAChangedDocument_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("saves");
    QTest::newRow("unchanged") << false << int(Answer::Cancel) << true << 0;
    QTest::newRow("changed, Cancel") << true << int(Answer::Cancel) << false << 0;
    QTest::newRow("changed, Yes") << true << int(Answer::Yes) << true << 1;
    QTest::newRow("changed, No") << true << int(Answer::No) << true << 0;
}

void MainFormTest::ClosingAsksToSaveAChangedDocument() {
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(int, saves);
    TestContext t;
    HookLog log;
    MainForm form(t.context);
    form.SetHooks(log.Hooks());
    QVERIFY(form.FormCreate());
    form.show();
    form.SetModified(modified);  // a new document: the save hook is the save-as command
    form.SetStatusText(QStringLiteral("検索しました"));
    t.prompts.QueueAnswer(Answer(answer));

    QCOMPARE(form.close(), closes);
    QCOMPARE(form.isVisible(), !closes);
    QCOMPARE(log.saves, saves);
    QCOMPARE(log.basicSaved.size(), 1);  // saved before the question
    QVERIFY(form.StatusText().isEmpty());
    if (modified) {
        QCOMPARE(t.prompts.Messages().size(), 1);
        const auto& asked = t.prompts.Messages().first();
        QCOMPARE(asked.text, QStringLiteral("データが変更されています。保存しますか？"));
        QCOMPARE(int(asked.look), int(MessageLook::Information));
        QCOMPARE(int(asked.buttons), int(MessageButtons::YesNoCancel));
    } else {
        QVERIFY(t.prompts.Messages().isEmpty());
    }
}

void MainFormTest::ClosingWritesTheWindowPositions() {
    TestContext t;
    WriteIni(t.context.IniPath(), {{kLinkCheckFormTop, 11}, {kLinkCheckFormLeft, 22}});
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();
    form.setGeometry(QRect(50, 60, 700, 500));
    QVERIFY(form.close());

    QSettings ini(t.context.IniPath(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/MainFormLeft")).toInt(), form.x());
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/MainFormTop")).toInt(), form.y());
    QCOMPARE(ini.value(QStringLiteral("WindowSize/MainFormWidth")).toInt(), 700);
    QCOMPARE(ini.value(QStringLiteral("WindowSize/MainFormHeight")).toInt(), 500);
    // Windows not shown in this run keep their stored places.
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/LinkCheckFormTop")).toInt(), 11);
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/LinkCheckFormLeft")).toInt(), 22);
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/SupportFormTop")).toInt(), -1);
}

void MainFormTest::ClosingWithAnUnwritableIniStillCloses() {
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();
    QVERIFY(QFile::remove(t.context.IniPath()));
    QVERIFY(QDir(t.context.dataDir).mkdir(t.context.iniFileName));
    QVERIFY(form.close());
    QCOMPARE(
        t.prompts.LastText(),
        QStringLiteral("ファイルエラー！！\nINIファイル・オブジェクトを作成できませんでした！"));
    QCOMPARE(int(t.prompts.Messages().last().look), int(MessageLook::Error));
}

void MainFormTest::TitleAndSiteLabelsFollowTheDocument() {
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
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
    form.SetSiteLabels(QStringToSjis(name), QStringToSjis(url));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("LabelSiteName"))->text(), name.left(18));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("LabelUrl"))->text(), url.left(68));
}

void MainFormTest::HelpOpensTheHelpFileOrSaysItIsMissing() {
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();
    form.Command(QStringLiteral("MenuHelpHelp"))->trigger();
    QCOMPARE(form.StatusText(), QStringLiteral("ヘルプ．"));
    QCOMPARE(t.prompts.LastText(), QStringLiteral("ヘルプファイルが見付かりません！"));
    QVERIFY(t.shell.Files().isEmpty());

    t.prompts.Clear();
    Touch(form.HelpFilePath());
    QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("HelpSpeedButton")),
                      Qt::LeftButton);
    QCOMPARE(t.shell.Files(), QStringList({QDir(t.context.programDir).filePath("KSHELP.HLP")}));
    QVERIFY(t.prompts.Messages().isEmpty());
}

void MainFormTest::SupportWindowIsCentredAndRemembersItsPlace() {
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();
    form.Command(QStringLiteral("MenuHelpUserSupport"))->trigger();
    QCOMPARE(form.StatusText(), QStringLiteral("ユーザーサポート．"));
    SupportForm* support = form.Support();
    QVERIFY(support && support->isVisible());
    QVERIFY(support->isModal());
    // Centred on the main window (up to the window frame, which the window
    // system adds when the window is shown).
    const QPoint offset = form.frameGeometry().center() - support->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 8,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));

    support->move(10, 20);
    support->reject();
    QCOMPARE(form.Positions().Top(PlacedWindow::SupportForm), 20);
    QCOMPARE(form.Positions().Left(PlacedWindow::SupportForm), 10);
    QVERIFY(form.close());
    QSettings ini(t.context.IniPath(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/SupportFormTop")).toInt(), 20);
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/SupportFormLeft")).toInt(), 10);
}

void MainFormTest::VersionBoxShowsTheVersions() {
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();
    form.Command(QStringLiteral("MenuHelpVersion"))->trigger();
    QCOMPARE(form.StatusText(), QStringLiteral("バージョン情報．"));
    AboutBox* about = form.About();
    QVERIFY(about && about->isVisible());
    const QString text = about->findChild<QLabel*>(QStringLiteral("VersionLabel"))->text();
    QVERIFY(text.contains(QStringLiteral(KESTREL_VERSION)));
    QVERIFY(text.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())));
    QVERIFY(!CurlVersionText().isEmpty());
    QVERIFY(text.contains(QStringLiteral("libcurl ") + CurlVersionText()));
    about->accept();
}

void MainFormTest::GridGetsTheFocusBackWhenTheProgramIsReactivated() {
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_VERIFY(form.Grid()->hasFocus());

    // The program loses the focus while the main window is active ...
    form.ResultMemo()->setFocus();
    form.ApplicationDeactivate();
    QVERIFY(form.WasActive());
    // ... and on getting it back the grid has the focus again.
    form.ApplicationActivate();
    QVERIFY(form.Grid()->hasFocus());

    // While another window of the program is active the main window was not.
    form.Command(QStringLiteral("MenuHelpVersion"))->trigger();
    QTRY_COMPARE(QGuiApplication::focusWindow(), form.About()->windowHandle());
    form.ApplicationDeactivate();
    QVERIFY(!form.WasActive());
    form.About()->accept();
}

void MainFormTest::StartupTime() {
    // Measured, not asserted: creation to the first shown and painted window.
    QElapsedTimer timer;
    timer.start();
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    qInfo("main window created and shown in %lld ms", static_cast<long long>(timer.elapsed()));
}

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
