// The program itself on X, killed with SIGKILL after an edit: the recovery
// file in its data folder holds the document as the window showed it, and
// the next start offers it, restores it when the user presses Return (復元)
// and keeps it again. Keys go through xdotool; without it or without an X
// display the test is skipped.
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <optional>

#include "core/document/recovery_file.h"
#include "core/document/vadodediz_list.h"
#include "fakes/private_home.h"
#include "gui/grid/vadodediz_grid_rows.h"

using namespace kestrel;

class ProgramRecoveryTest final : public QObject {
    Q_OBJECT
private slots:
    void AnEditSurvivesAKillAndIsRestored();
};

namespace {

using test::PrivateHome;

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString Xdotool(const QStringList& args) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    xdotool.waitForFinished(10000);
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
}

// The first visible window whose title matches pattern, within 20 s.
QString WaitForWindow(const QString& pattern) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        const QString found = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), pattern});
        if (!found.isEmpty()) return found.section(QLatin1Char('\n'), 0, 0);
        QTest::qWait(200);
    }
    return {};
}

void PressKeys(const QString& window, const QString& keys) {
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QTest::qWait(300);
    Xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

ino_t Inode(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The document the recovery file holds once it is written anew (another
// file than the one numbered previous), within 20 s.
std::optional<std::string> WaitForKept(const std::filesystem::path& file, ino_t previous) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        std::string bytes;
        const ino_t inode = Inode(file);
        if (inode != 0 && inode != previous && ReadRecoveryFile(file, &bytes)) return bytes;
        QTest::qWait(100);
    }
    return std::nullopt;
}

}  // namespace

void ProgramRecoveryTest::AnEditSurvivesAKillAndIsRestored() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("no X display");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed");

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString dataDir = home.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(dataDir));
    const QString list = home.filePath(QStringLiteral("list.vaz"));
    {
        VadodedizList document;
        document.Settings().OpenWindowCreateNewRecord = false;
        for (const char* name : {"alpha", "beta", "gamma"}) {
            document.Store().DataSet = VadodedizDataSet{};
            document.Store().DataSet.SiteName = name;
            document.Store().DataSet.EntryId = std::string("26") + name;
            document.Store().AddRecord();
            document.Store().WriteRecord(document.Store().CurrentIndex());
        }
        QVERIFY(document.SaveAs(FsPath(list)).Ok());
    }
    // What the window will show after one new record (Ctrl+R).
    std::string expected;
    {
        VadodedizList document;
        QVERIFY(document.Open(FsPath(list)).Ok());
        VadodedizGridRows rows(document.Store(), document.Order());
        QCOMPARE(
            rows.VadodedizInsertFreshRecordSub(document.EntryIds(), QDate::currentDate().year()),
            0);
        expected = EncodeVadodedizDocument(document.Parts());
    }

    const QStringList arguments = {QStringLiteral("--data-dir"), dataDir, QStringLiteral("-f"),
                                   list};
    const std::filesystem::path file = RecoveryFilePath(FsPath(dataDir));
    QProcess first;
    first.setProcessEnvironment(PrivateHome(home, QStringLiteral("xcb")));
    first.start(QStringLiteral(KESTREL_PROGRAM), arguments);
    QVERIFY(first.waitForStarted());
    const QString window = WaitForWindow(QStringLiteral("^Kestrel - "));
    QVERIFY2(!window.isEmpty(), "the main window did not show");
    QVERIFY(!std::filesystem::exists(file));
    PressKeys(window, QStringLiteral("ctrl+r"));
    const std::optional<std::string> kept = WaitForKept(file, 0);
    QVERIFY2(kept, "no recovery file after the edit");
    QVERIFY(*kept == expected);

    first.kill();  // SIGKILL: nothing of the program runs any more
    QVERIFY(first.waitForFinished());
    QCOMPARE(first.exitStatus(), QProcess::CrashExit);
    QVERIFY(std::filesystem::exists(file));
    const ino_t left = Inode(file);

    QProcess second;
    second.setProcessEnvironment(PrivateHome(home, QStringLiteral("xcb")));
    second.start(QStringLiteral(KESTREL_PROGRAM), arguments);
    QVERIFY(second.waitForStarted());
    const QString question = WaitForWindow(QStringLiteral("^Kestrel$"));
    QVERIFY2(!question.isEmpty(), "no question about the left-over changes");
    PressKeys(question, QStringLiteral("Return"));  // 復元, the default button
    // Restored and marked changed, the document is kept again.
    const std::optional<std::string> again = WaitForKept(file, left);
    QVERIFY2(again, "the restored document was not kept");
    QVERIFY(*again == expected);
    second.kill();
    QVERIFY(second.waitForFinished());
}

QTEST_MAIN(ProgramRecoveryTest)
#include "program_recovery_xvfb_test.moc"
