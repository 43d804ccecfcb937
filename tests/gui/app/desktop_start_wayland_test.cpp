// The program on a Wayland desktop (a headless Weston, Qt's wayland
// platform): the program itself starts, takes a document a second start
// hands over and keeps running; the main window and a window with the
// embedded browser show and work; and the places of the windows, which the
// compositor decides, are never taken for the stored ones. No key is
// synthesised: the headless compositor has no keyboard.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include "core/support/local_http_server.h"
#include "fakes/test_context.h"
#include "gui/app/instance_handover.h"
#include "gui/app/window_ini.h"
#include "gui/contact/user_page_form.h"
#include "gui/main/handover_receiver.h"
#include "gui/main/main_form.h"
#include "gui/settings/other_setting_form.h"

using namespace kestrel;
using namespace kestrel::test;

// QTest runs these slots in declaration order. The first starts the program as separate processes;
// the others build the windows inside this test process, which must itself run on Qt's wayland
// platform.
class DesktopStartWaylandTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ProgramStartsAndTakesAHandedOverDocument();
    void MainWindowAndBrowserWindowShow();
    void StoredPlacesAreKept();
    void HandedOverListWaitsForAWaitingWindow();
};

// Stops the whole run unless this process really is on the wayland platform. It also asserts that
// WindowsPlaceThemselves() is false here, which the stored-place test below depends on.
void DesktopStartWaylandTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QVERIFY(!WindowsPlaceThemselves());
}

void DesktopStartWaylandTest::ProgramStartsAndTakesAHandedOverDocument() {
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("data"));
    const QString first = home.filePath(QStringLiteral("first.vaz"));
    const QString second = home.filePath(QStringLiteral("second.vaz"));
    QVERIFY(QFile::copy(QStringLiteral(KESTREL_SAMPLE), first));
    QVERIFY(QFile::copy(QStringLiteral(KESTREL_SAMPLE), second));
    // Data and configuration folders point into the temporary home, so both starts leave the
    // user's real ones alone. Both starts get the same environment, and it still carries this
    // process's XDG_RUNTIME_DIR, so HandoverSocketPath(data) computed here names the same socket
    // as the children's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KESTREL_PROGRAM),
                  {QStringLiteral("--data-dir"), data, QStringLiteral("-f"), first});
    QVERIFY(program.waitForStarted());
    // The socket file appears once the first program listens for handovers. A second start before
    // that would find no one to hand its document to.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(HandoverSocketPath(data)), 60000);

    QProcess later;
    later.setProcessEnvironment(env);
    later.start(QStringLiteral(KESTREL_PROGRAM),
                {QStringLiteral("--data-dir"), data, QStringLiteral("-f"), second});
    // A second start that handed its document over ends by itself with exit code 0. Waiting for it
    // to finish is the only outside sign that the handover worked.
    QVERIFY(later.waitForFinished(30000));
    QCOMPARE(later.exitCode(), 0);

    const QString ini = QDir(data).filePath(QStringLiteral("kestrel.ini"));
    // Builds a new QSettings on each call, so every poll reads the file as the program last wrote
    // it. For n = 1 the key is "RecentFiles/File1".
    const auto recent = [&ini](int n) {
        return QSettings(ini, QSettings::IniFormat)
            .value(QStringLiteral("RecentFiles/File%1").arg(n))
            .toString();
    };
    // The newest document comes first. second was opened after first, so File1 must be second and
    // File2 first; this also shows that the first start opened the document it got through -f.
    QTRY_COMPARE_WITH_TIMEOUT(recent(1), second, 30000);
    QCOMPARE(recent(2), first);
    QTest::qWait(500);
    // Half a second later the first program must still be running; taking the handed-over document
    // must not have ended or crashed it.
    QCOMPARE(program.state(), QProcess::Running);
    const QByteArray errors = program.readAllStandardError();
    // On failure the whole standard error is printed as the message.
    QVERIFY2(!errors.contains("Segmentation") && !errors.contains("fatal"), errors.constData());
    program.terminate();
    QVERIFY(program.waitForFinished(30000));
}

void DesktopStartWaylandTest::MainWindowAndBrowserWindowShow() {
    // The page title "mail" is what the poll below waits for before it closes the window.
    LocalHttpServer server;
    server.Page("/mail.html", "<html><head><title>mail</title></head><body>mail</body></html>");
    TestContext t;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Document().Site().WebMailUrl = server.Url("/mail.html");

    // The web-mail window: modal, with the embedded browser on the page.
    QString title;
    // Holds the last state the poll saw, so a failure says how far the window got.
    QString seen = QStringLiteral("no window shown");
    bool exposed = false;
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, [&] {
        auto* window = form.findChild<WebMailForm*>();
        if (!window || !window->isVisible()) return;
        auto* view = window->findChild<QWebEngineView*>();
        // Recorded on every tick before the title check, so it holds the exposure at the moment of
        // closing.
        exposed = window->windowHandle() && window->windowHandle()->isExposed();
        seen = QStringLiteral("exposed %1, page \"%2\"")
                   .arg(exposed)
                   .arg(view ? view->title() : QString());
        if (!view || view->title() != QLatin1String("mail")) return;
        title = view->title();
        window->close();
    });
    poll.start();
    // Closes the window after 60 s whatever happened, so a page that never loads fails the check
    // below instead of hanging trigger().
    QTimer::singleShot(60000, &form, [&form] {
        if (auto* window = form.findChild<WebMailForm*>()) window->close();
    });
    form.Command(QStringLiteral("MenuOptionWebMail"))->trigger();
    QVERIFY2(title == QLatin1String("mail"), qPrintable(seen));
    QVERIFY(exposed);
    QVERIFY(t.prompts.Messages().isEmpty());
    // Clears the modified flag before closing; close() must then return true.
    form.Document().SetModified(false);
    QVERIFY(form.close());
}

void DesktopStartWaylandTest::StoredPlacesAreKept() {
    TestContext t;
    {
        // A scope of its own, so that QSettings writes these values to the file when destroyed,
        // before MainForm reads them.
        QSettings ini(t.context.IniPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("WindowLocate/MainFormTop"), 140);
        ini.setValue(QStringLiteral("WindowLocate/MainFormLeft"), 150);
        ini.setValue(QStringLiteral("WindowSize/MainFormWidth"), 700);
        ini.setValue(QStringLiteral("WindowSize/MainFormHeight"), 500);
        ini.setValue(QStringLiteral("WindowLocate/OtherSettingFormTop"), 30);
        ini.setValue(QStringLiteral("WindowLocate/OtherSettingFormLeft"), 40);
    }
    {
        // The form is destroyed at the end of this block, before the file is read again below.
        MainForm form(t.context);
        QVERIFY(form.FormCreate());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A size other than the stored one. QTRY_COMPARE waits until the compositor has applied
        // it.
        form.resize(720, 520);
        QTRY_COMPARE(form.size(), QSize(720, 520));
        // A dialog that keeps its place shows and hides.
        QWidget* other = form.OtherSetting();
        // The settings dialog, with a stored place of 30/40, is shown once and hidden again.
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other));
        other->hide();
        QVERIFY(form.close());
    }
    QSettings ini(t.context.IniPath(), QSettings::IniFormat);
    // The positions stay at the stored values, although the compositor placed the windows. The
    // size becomes the new 720x520.
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/MainFormTop")).toInt(), 140);
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/MainFormLeft")).toInt(), 150);
    QCOMPARE(ini.value(QStringLiteral("WindowSize/MainFormWidth")).toInt(), 720);
    QCOMPARE(ini.value(QStringLiteral("WindowSize/MainFormHeight")).toInt(), 520);
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/OtherSettingFormTop")).toInt(), 30);
    QCOMPARE(ini.value(QStringLiteral("WindowLocate/OtherSettingFormLeft")).toInt(), 40);
}

// Wayland names no active modal window; a handed-over list still waits
// while one is shown.
void DesktopStartWaylandTest::HandedOverListWaitsForAWaitingWindow() {
    TestContext t;
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("handed.vaz"));
    QVERIFY(QFile::copy(QStringLiteral(KESTREL_SAMPLE), list));
    MainForm form(t.context);
    // The server never listens. Emitting Requested directly stands for a request arriving, and
    // ReceiveHandedOverDocuments connects it to the form before the form is created.
    HandoverServer server;
    ReceiveHandedOverDocuments(server, form);
    QVERIFY(form.FormCreate());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QDialog waiting(&form);
    waiting.setModal(true);
    waiting.show();
    QVERIFY(QTest::qWaitForWindowExposed(&waiting));

    // While the modal dialog shows, the request only brings one prompt and opens nothing.
    emit server.Requested(list);
    QTRY_COMPARE(t.prompts.Messages().size(), 1);
    QVERIFY(t.prompts.LastText().startsWith(
        QStringLiteral("開いている画面を閉じてから、もう一度開いてください。")));
    QVERIFY(form.DocumentPath().isEmpty());
    waiting.hide();
    // The same request, once the dialog is hidden, opens the list.
    emit server.Requested(list);
    QTRY_COMPARE(form.DocumentPath(), list);
    form.Document().SetModified(false);
    QVERIFY(form.close());
}

QTEST_MAIN(DesktopStartWaylandTest)
#include "desktop_start_wayland_test.moc"
