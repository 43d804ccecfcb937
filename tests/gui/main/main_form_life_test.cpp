// The main window's life: first showing with "-f", closing with the save
// question and the window positions, help commands, focus, start-up time.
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
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "fakes/fake_main_form_hooks.h"
#include "fakes/test_context.h"
#include "gui/app/window_ini.h"
#include "gui/help/about_box.h"
#include "gui/help/manual_window.h"
#include "gui/help/support_form.h"
#include "gui/help/version_text.h"
#include "gui/main/main_form.h"
#include "gui/util/sjis_qstring.h"

using namespace kestrel;
using namespace kestrel::test;

class MainFormLifeTest final : public QObject {
    Q_OBJECT
private slots:
    void FirstShowingOpensTheCommandLineDocument_data();
    void FirstShowingOpensTheCommandLineDocument();
    void FailedCommandLineOpenResetsTheDocument();
    void BasicSettingsAreLoadedWhenPresent();
    void ClosingAsksToSaveAChangedDocument_data();
    void ClosingAsksToSaveAChangedDocument();
    void ClosingWritesTheWindowPositions();
    void ClosingWithAnUnwritableIniStillCloses();
    void HelpOpensTheHelpFileOrSaysItIsMissing();
    void SupportWindowIsCentredAndRemembersItsPlace();
    void VersionBoxShowsTheVersions();
    void GridGetsTheFocusBackWhenTheProgramIsReactivated();
    void StartupTime();
};

void MainFormLifeTest::FirstShowingOpensTheCommandLineDocument_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("opens");
    QTest::newRow(".vaz") << "list.vaz" << true;
    QTest::newRow(".VAZ refused") << "LIST.VAZ" << false;
    // An empty name selects a path that is never created, so the open is skipped for lack of a
    // file.
    QTest::newRow("missing") << "" << false;
}

void MainFormLifeTest::FirstShowingOpensTheCommandLineDocument() {
    QFETCH(QString, fileName);
    QFETCH(bool, opens);
    TestContext t;
    QTemporaryDir docs;
    QString path = docs.filePath(fileName.isEmpty() ? QStringLiteral("gone.vaz") : fileName);
    if (!fileName.isEmpty()) Touch(path);
    HookLog log;
    MainForm form(t.context);
    // HookLog records each open, reset, save and basic-settings call, so the tests can check what
    // the form asked for without real file work.
    form.SetHooks(log.Hooks());
    form.SetArguments({QStringLiteral("-f"), path});
    QVERIFY(form.FormCreate());
    form.show();

    // The first show has been consumed here, which is why a later show must not open the document
    // again.
    QVERIFY(!form.IsFirstShow());
    if (opens) {
        QCOMPARE(log.opened, QStringList({path}));
        QCOMPARE(form.DocumentPath(), path);
        // After a command-line open, the title carries the full path, not just the file name.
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

void MainFormLifeTest::FailedCommandLineOpenResetsTheDocument() {
    TestContext t;
    QTemporaryDir docs;
    const QString path = docs.filePath(QStringLiteral("broken.vaz"));
    Touch(path);
    HookLog log;
    // Making the open hook report failure checks that the form resets the document itself and
    // stays silent; the hook is left to report any error.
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

void MainFormLifeTest::BasicSettingsAreLoadedWhenPresent() {
    // Each pass builds a fresh context, so the file created for the second pass cannot leak into
    // the first.
    for (const bool present : {false, true}) {
        TestContext t;
        HookLog log;
        // The basic-settings file is looked up in the data folder under this fixed name and loaded
        // only when it exists.
        const QString path = QDir(t.context.dataDir).filePath(QStringLiteral("Thistlewood.pcn"));
        if (present) Touch(path);
        MainForm form(t.context);
        form.SetHooks(log.Hooks());
        QVERIFY(form.FormCreate());
        form.show();
        QCOMPARE(log.basicLoaded, present ? QStringList({path}) : QStringList());
    }
}

void MainFormLifeTest::ClosingAsksToSaveAChangedDocument_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("saves");
    // Answers are stored as int because the data columns need a registered type. An unchanged
    // document closes without asking, whatever answer is queued.
    QTest::newRow("unchanged") << false << int(Answer::Cancel) << true << 0;
    QTest::newRow("changed, Cancel") << true << int(Answer::Cancel) << false << 0;
    QTest::newRow("changed, Yes") << true << int(Answer::Yes) << true << 1;
    QTest::newRow("changed, No") << true << int(Answer::No) << true << 0;
}

void MainFormLifeTest::ClosingAsksToSaveAChangedDocument() {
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
    form.Document().SetModified(modified);  // a new document: the save hook is the save-as command
    // Setting a status text checks that closing clears it, even when Cancel keeps the window open.
    form.SetStatusText(QStringLiteral("検索しました"));
    t.prompts.QueueAnswer(Answer(answer));

    // close() returns false exactly when the close event was ignored, here only for a changed
    // document answered with Cancel.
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

void MainFormLifeTest::ClosingWritesTheWindowPositions() {
    TestContext t;
    // Stored values for a window never shown in this run must survive the rewrite of the file on
    // close.
    WriteIni(t.context.IniPath(), {{kLinkCheckFormTop, 11}, {kLinkCheckFormLeft, 22}});
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();
    form.setGeometry(QRect(50, 60, 700, 500));
    QVERIFY(form.close());

    QSettings ini(t.context.IniPath(), QSettings::IniFormat);
    // Left and top are compared with x() and y(), which give the frame position. This can differ
    // from the 50, 60 passed to setGeometry, which places the client area; width and height are
    // the client size, 700 × 500.
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/MainFormLeft")).toInt(), form.x());
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/MainFormTop")).toInt(), form.y());
    QCOMPARE(ini.value(QStringLiteral("WindowSize/MainFormWidth")).toInt(), 700);
    QCOMPARE(ini.value(QStringLiteral("WindowSize/MainFormHeight")).toInt(), 500);
    // Windows not shown in this run keep their stored places.
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/LinkCheckFormTop")).toInt(), 11);
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/LinkCheckFormLeft")).toInt(), 22);
    // -1 is the value written for a place never stored, as the first start writes for every key.
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/SupportFormTop")).toInt(), -1);
}

void MainFormLifeTest::ClosingWithAnUnwritableIniStillCloses() {
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();
    QVERIFY(QFile::remove(t.context.IniPath()));
    // A folder with the INI file's name makes the file impossible to write. Closing must still
    // succeed and only report the error.
    QVERIFY(QDir(t.context.dataDir).mkdir(t.context.iniFileName));
    QVERIFY(form.close());
    QCOMPARE(
        t.prompts.LastText(),
        QStringLiteral("ファイルエラー！！\nINIファイル・オブジェクトを作成できませんでした！"));
    QCOMPARE(int(t.prompts.Messages().last().look), int(MessageLook::Error));
}

void MainFormLifeTest::HelpOpensTheHelpFileOrSaysItIsMissing() {
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();
    // With no manual installed, the help command shows a message and never calls the shell.
    form.Command(QStringLiteral("MenuHelpHelp"))->trigger();
    QCOMPARE(form.StatusText(), QStringLiteral("ヘルプ．"));
    QCOMPARE(t.prompts.LastText(), QStringLiteral("ヘルプファイルが見付かりません！"));
    QVERIFY(t.shell.Files().isEmpty());

    // Installed: bin/kestrel finds share/kestrel/manual beside its bin folder.
    t.prompts.Clear();
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/kestrel/manual")));
    const QString installed = prefix.filePath(QStringLiteral("share/kestrel/manual/index.html"));
    Touch(installed);
    // The manual is searched relative to the program folder: prefix/bin leads to
    // prefix/share/kestrel/manual/index.html. Clicking the tool button checks that it runs the
    // same command as the menu item.
    t.context.programDir = prefix.filePath(QStringLiteral("bin"));
    QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("HelpSpeedButton")),
                      Qt::LeftButton);
    QCOMPARE(t.shell.Files(), QStringList({installed}));
    QVERIFY(t.prompts.Messages().isEmpty());
    QVERIFY(!form.findChild<ManualWindow*>());

    // Without a browser the manual opens in a window of the program.
    t.shell.SetResult(false);
    form.Command(QStringLiteral("MenuHelpHelp"))->trigger();
    QVERIFY(t.prompts.Messages().isEmpty());
    auto* manual = form.findChild<ManualWindow*>();
    QVERIFY(manual && manual->isVisible());
    QCOMPARE(manual->Browser()->source(), QUrl::fromLocalFile(installed));
}

void MainFormLifeTest::SupportWindowIsCentredAndRemembersItsPlace() {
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
    // Up to 8 pixels of difference is allowed, for the frame the window system adds after showing.
    QVERIFY2(offset.manhattanLength() <= 8,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));

    support->move(10, 20);
    // Rejecting the dialog stores its place in the form's position table at once; closing the main
    // window then writes it to the INI file.
    support->reject();
    QCOMPARE(form.Positions().Top(PlacedWindow::SupportForm), 20);
    QCOMPARE(form.Positions().Left(PlacedWindow::SupportForm), 10);
    QVERIFY(form.close());
    QSettings ini(t.context.IniPath(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/SupportFormTop")).toInt(), 20);
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/SupportFormLeft")).toInt(), 10);
}

void MainFormLifeTest::VersionBoxShowsTheVersions() {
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
    // The non-empty check keeps the next comparison meaningful, since an empty version would
    // reduce it to the bare prefix.
    QVERIFY(!CurlVersionText().isEmpty());
    QVERIFY(text.contains(QStringLiteral("libcurl ") + CurlVersionText()));
    about->accept();
}

void MainFormLifeTest::GridGetsTheFocusBackWhenTheProgramIsReactivated() {
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_VERIFY(form.Grid()->hasFocus());

    // The program loses the focus while the main window is active ...
    form.ResultMemo()->setFocus();
    // WasActive records whether the main window was the active one when the program lost the
    // focus. On reactivation, the grid's focus is restored only in that case.
    form.ApplicationDeactivate();
    QVERIFY(form.WasActive());
    // ... and on getting it back the grid has the focus again.
    form.ApplicationActivate();
    QVERIFY(form.Grid()->hasFocus());

    // While another window of the program is active the main window was not.
    form.Command(QStringLiteral("MenuHelpVersion"))->trigger();
    // The About box must really hold the focus before deactivating; otherwise the main window
    // would still count as active.
    QTRY_COMPARE(QGuiApplication::focusWindow(), form.About()->windowHandle());
    form.ApplicationDeactivate();
    QVERIFY(!form.WasActive());
    form.About()->accept();
}

void MainFormLifeTest::StartupTime() {
    // Measured, not asserted: creation to the first shown and painted window.
    QElapsedTimer timer;
    timer.start();
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();
    // Waiting for exposure and processing events includes the first paint in the measured time.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    qInfo("main window created and shown in %lld ms", static_cast<long long>(timer.elapsed()));
}

QTEST_MAIN(MainFormLifeTest)
#include "main_form_life_test.moc"
