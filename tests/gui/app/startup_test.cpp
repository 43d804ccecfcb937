// Start-up pieces: the command line and its "-f" rule, the single-instance
// lock, the INI file of window positions and the placement rules.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "gui/app/command_line.h"
#include "gui/app/single_instance.h"
#include "gui/app/window_ini.h"
#include "gui/app/window_positions.h"

using namespace kestrel;

namespace {

// Creates an empty file at path. The QFile closes it when it goes out of scope, so the test then
// sees a finished zero-byte file.
void Touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Builds positions in which only the four main-window values are set and every other value keeps
// its WindowPositions default. The parameters run top, left, width, height.
WindowPositions MainValues(int top, int left, int width, int height) {
    WindowPositions positions;
    positions.SetValue(kMainFormTop, top);
    positions.SetValue(kMainFormLeft, left);
    positions.SetValue(kMainFormWidth, width);
    positions.SetValue(kMainFormHeight, height);
    return positions;
}

}  // namespace

class StartupTest final : public QObject {
    Q_OBJECT
private slots:
    void ParsesTheDataFolderOption();
    void AcceptsOnlyExactVazDocuments_data();
    void AcceptsOnlyExactVazDocuments();
    void SecondInstanceInTheSameFolderIsRefused();
    void IniIsCreatedWithMinusOneEverywhere();
    void IniValuesAreReadBackAndBadOnesCountAsMissing();
    void IniFailuresGiveTheirMessages();
    void MainWindowGeometryFollowsTheStoredValues_data();
    void MainWindowGeometryFollowsTheStoredValues();
    void DialogsCentreOnTheMainWindowUnlessStored();
};

// --data-dir is accepted as a separate argument or in the "=" form, before or after the other
// arguments, and it is removed from arguments. What remains keeps its order, so "-f" and its path
// still sit side by side.
void StartupTest::ParsesTheDataFolderOption() {
    CommandLine parsed = ParseCommandLine({"kestrel", "--data-dir", "/tmp/k", "-f", "list.vaz"});
    QCOMPARE(parsed.dataDir, QStringLiteral("/tmp/k"));
    QCOMPARE(parsed.arguments, QStringList({"-f", "list.vaz"}));
    parsed = ParseCommandLine({"kestrel", "-f", "a.vaz", "--data-dir=/d"});
    QCOMPARE(parsed.dataDir, QStringLiteral("/d"));
    QCOMPARE(parsed.arguments, QStringList({"-f", "a.vaz"}));
    parsed = ParseCommandLine({"kestrel"});
    QVERIFY(parsed.dataDir.isEmpty());
    QVERIFY(parsed.arguments.isEmpty());
    QVERIFY(!parsed.help);
    QVERIFY(!parsed.version);
    // --help and --version are taken wherever they stand.
    parsed = ParseCommandLine({"kestrel", "-f", "a.vaz", "--version"});
    QVERIFY(parsed.version);
    QVERIFY(!parsed.help);
    QCOMPARE(parsed.arguments, QStringList({"-f", "a.vaz"}));
    QVERIFY(ParseCommandLine({"kestrel", "--help"}).help);
    // -h counts as help as well, even when it follows an option that takes a value.
    QVERIFY(ParseCommandLine({"kestrel", "--data-dir", "/d", "-h"}).help);
    // VersionLine ends in a newline, so it can be written to the console as it is.
    QCOMPARE(VersionLine(), QStringLiteral("kestrel " KESTREL_VERSION "\n"));
}

// Only an existing regular file ending in lower-case ".vaz", given after an exact lower-case "-f",
// is accepted. Arguments after that pair are ignored. An empty document column means nothing is
// accepted.
void StartupTest::AcceptsOnlyExactVazDocuments_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" stands for the folder of test files
    QTest::addColumn<QString>("document");       // expected, relative to the folder; "" = none
    QTest::newRow("lower-case extension") << QStringList{"-f", "@/list.vaz"} << "list.vaz";
    QTest::newRow("upper-case extension") << QStringList{"-f", "@/UPPER.VAZ"} << "";
    QTest::newRow("mixed-case extension") << QStringList{"-f", "@/mixed.Vaz"} << "";
    QTest::newRow("other extension") << QStringList{"-f", "@/list.vaz.txt"} << "";
    QTest::newRow("missing file") << QStringList{"-f", "@/missing.vaz"} << "";
    // A directory is refused even though its name has the right extension.
    QTest::newRow("folder named .vaz") << QStringList{"-f", "@/folder.vaz"} << "";
    QTest::newRow("upper-case switch") << QStringList{"-F", "@/list.vaz"} << "";
    QTest::newRow("path without switch") << QStringList{"@/list.vaz"} << "";
    QTest::newRow("switch without path") << QStringList{"-f"} << "";
    QTest::newRow("extra arguments") << QStringList{"-f", "@/list.vaz", "x"} << "list.vaz";
}

void StartupTest::AcceptsOnlyExactVazDocuments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, document);
    // The fixture files are made fresh in a temporary folder for each row. missing.vaz is never
    // created, so its row checks a path that does not exist.
    QTemporaryDir dir;
    for (const char* name : {"list.vaz", "UPPER.VAZ", "mixed.Vaz", "list.vaz.txt"})
        Touch(dir.filePath(QString::fromLatin1(name)));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.vaz")));
    // Puts the real folder in place of "@", so "@/list.vaz" becomes the temporary folder's path
    // followed by "/list.vaz".
    for (QString& arg : arguments) arg.replace(QLatin1Char('@'), dir.path());

    // An empty document column expects a null QString. Otherwise the expected value is the full
    // path under the temporary folder.
    const QString expected = document.isEmpty() ? QString() : dir.filePath(document);
    QCOMPARE(CommandLineDocument(arguments), expected);
}

// The lock belongs to one data folder. Once acquired, a lock file named by LockFileName exists
// there. A second object on the same folder fails and reports HeldElsewhere, another folder is
// independent, and the lock is freed when its holder is destroyed.
void StartupTest::SecondInstanceInTheSameFolderIsRefused() {
    QTemporaryDir dir;
    QTemporaryDir otherDir;
    // Held through a unique_ptr so that reset can destroy it in the middle of the test while the
    // other objects still exist.
    auto first = std::make_unique<SingleInstance>(dir.path());
    QVERIFY(first->TryAcquire());
    QVERIFY(QFile::exists(dir.filePath(SingleInstance::LockFileName())));

    SingleInstance second(dir.path());
    QVERIFY(!second.TryAcquire());
    QVERIFY(second.HeldElsewhere());

    SingleInstance elsewhere(otherDir.path());
    QVERIFY(elsewhere.TryAcquire());

    first.reset();  // the first program ends
    // second never acquired the lock, so it holds nothing and does not block this attempt.
    SingleInstance third(dir.path());
    QVERIFY(third.TryAcquire());
}

// Loading a missing file creates it and overwrites the positions passed in with defaults. That is
// why the 1, 2, 3, 4 set beforehand must vanish.
void StartupTest::IniIsCreatedWithMinusOneEverywhere() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kestrel.ini"));
    WindowIni ini(path);
    WindowPositions positions = MainValues(1, 2, 3, 4);
    QCOMPARE(ini.Load(positions), WindowIni::LoadResult::Ok);
    QCOMPARE(positions, WindowPositions());

    // Reading the new file back with QSettings checks its layout: exactly these two groups, one
    // key per window value, and each key stored as the text "-1".
    QSettings written(path, QSettings::IniFormat);
    QCOMPARE(written.childGroups(), QStringList({"WindowLocate", "WindowSize"}));
    QCOMPARE(written.allKeys().size(), int(kWindowValueCount));
    for (int i = 0; i < kWindowValueCount; ++i)
        QCOMPARE(written.value(WindowIni::KeyOf(WindowValue(i))).toString(), QStringLiteral("-1"));
    // Keys take the form "group/name": places go under WindowLocate and sizes under WindowSize.
    QCOMPARE(WindowIni::KeyOf(kMainFormTop), QStringLiteral("WindowLocate/MainFormTop"));
    QCOMPARE(WindowIni::KeyOf(kSupportFormLeft), QStringLiteral("WindowLocate/SupportFormLeft"));
    QCOMPARE(WindowIni::KeyOf(kMainFormHeight), QStringLiteral("WindowSize/MainFormHeight"));
}

// A value that is not an integer ("abc") or a key that is absent reads as -1. A negative number
// such as -7 is kept as written.
void StartupTest::IniValuesAreReadBackAndBadOnesCountAsMissing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kestrel.ini"));
    {
        // The inner block closes this QFile before WindowIni opens the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "[WindowLocate]\nMainFormTop=12\nMainFormLeft=abc\nSupportFormTop=-7\n"
            "[WindowSize]\nMainFormWidth=800\n");
    }
    WindowIni ini(path);
    WindowPositions positions;
    QCOMPARE(ini.Load(positions), WindowIni::LoadResult::Ok);
    QCOMPARE(positions.Value(kMainFormTop), 12);
    QCOMPARE(positions.Value(kMainFormLeft), -1);
    QCOMPARE(positions.Value(kSupportFormTop), -7);
    QCOMPARE(positions.Value(kMainFormWidth), 800);
    QCOMPARE(positions.Value(kMainFormHeight), -1);

    // SetPlace takes top, then left. The round trip through Save and Load must bring back every
    // value, this new one included.
    positions.SetPlace(PlacedWindow::LinkCheckForm, 30, 40);
    QCOMPARE(ini.Save(positions), WindowIni::SaveResult::Ok);
    WindowPositions again;
    QCOMPARE(ini.Load(again), WindowIni::LoadResult::Ok);
    QCOMPARE(again, positions);
}

void StartupTest::IniFailuresGiveTheirMessages() {
    QTemporaryDir dir;
    // A data "folder" that is a file: the INI file cannot be created there.
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    Touch(notAFolder);
    // The parent path is an ordinary file, so nothing can be made under it and Load reports
    // CreateFailed.
    WindowIni uncreatable(notAFolder + QStringLiteral("/kestrel.ini"));
    WindowPositions positions;
    const WindowIni::LoadResult created = uncreatable.Load(positions);
    QCOMPARE(created, WindowIni::LoadResult::CreateFailed);
    QCOMPARE(WindowIni::LoadFailureMessage(created),
             QStringLiteral(
                 "ファイルエラー！！INIファイルを作成できなかったのでプログラムを終了します！"));

    // An INI "file" that is a folder cannot be opened.
    const QString folder = dir.filePath(QStringLiteral("folder.ini"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    // The path exists but is a directory, so Load reports OpenFailed instead of creating a file.
    WindowIni unopenable(folder);
    const WindowIni::LoadResult opened = unopenable.Load(positions);
    QCOMPARE(opened, WindowIni::LoadResult::OpenFailed);
    QCOMPARE(
        WindowIni::LoadFailureMessage(opened),
        QStringLiteral("ファイルエラー！！\nINIファイル・オブジェクトを作成できなかったのでプログ"
                       "ラムを終了します！"));
    // ReadFailed is not provoked here; only its message is compared.
    QCOMPARE(
        WindowIni::LoadFailureMessage(WindowIni::LoadResult::ReadFailed),
        QStringLiteral("ファイルエラー！！\nINIファイルからデータを読み込めなかったのでプログラ"
                       "ムを終了します！"));

    // Save on the same directory path fails with OpenFailed, just as Load did.
    const WindowIni::SaveResult saved = unopenable.Save(positions);
    QCOMPARE(saved, WindowIni::SaveResult::OpenFailed);
    QCOMPARE(
        unopenable.SaveFailureMessage(saved),
        QStringLiteral("ファイルエラー！！\nINIファイル・オブジェクトを作成できませんでした！"));
    // Only the start of the WriteFailed message is fixed. Whatever follows its second line break
    // is not compared.
    QVERIFY(unopenable.SaveFailureMessage(WindowIni::SaveResult::WriteFailed)
                .startsWith(QStringLiteral(
                    "ファイルエラー！！\nINIファイルにデータを保存できませんでした！\n")));
}

// With nothing stored, the default 790x590 is centred: (1280-790)/2 = 245 and (1024-590)/2 = 217.
// A default that does not fit shrinks to the work area. A stored size is used only when both
// values are known and smaller than the area. A stored place is used only when both values are
// known, not negative, and keep the window inside; otherwise the window is centred.
void StartupTest::MainWindowGeometryFollowsTheStoredValues_data() {
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QRect>("stored");  // left, top, width, height; -1 = not stored
    QTest::addColumn<QRect>("expected");
    const QRect area(0, 0, 1280, 1024);
    QTest::newRow("nothing stored: 790x590 centred")
        << area << QRect(-1, -1, -1, -1) << QRect(245, 217, 790, 590);
    QTest::newRow("nothing stored, small work area")
        << QRect(0, 0, 700, 500) << QRect(-1, -1, -1, -1) << QRect(0, 0, 700, 500);
    // One pixel of slack halves to zero in integer division, so the default size lands at 0, 0.
    QTest::newRow("work area one pixel larger than the default")
        << QRect(0, 0, 791, 591) << QRect(-1, -1, -1, -1) << QRect(0, 0, 790, 590);
    QTest::newRow("stored size and place fit")
        << area << QRect(10, 20, 800, 600) << QRect(10, 20, 800, 600);
    QTest::newRow("width unknown, place kept")
        << area << QRect(10, 20, -1, 600) << QRect(10, 20, 790, 590);
    // A stored width equal to the work area's counts as not fitting, so the default size is used.
    // The stored place is still kept.
    QTest::newRow("stored size as wide as the work area")
        << area << QRect(10, 20, 1280, 600) << QRect(10, 20, 790, 590);
    // Centring the stored size gives (1280-800)/2 = 240 and (1024-600)/2 = 212.
    QTest::newRow("place unknown: centred")
        << area << QRect(-1, 20, 800, 600) << QRect(240, 212, 800, 600);
    QTest::newRow("partly outside: centred")
        << area << QRect(1000, 900, 800, 600) << QRect(240, 212, 800, 600);
    QTest::newRow("negative left: centred")
        << area << QRect(-5, 10, 800, 600) << QRect(240, 212, 800, 600);
    // 5 + 799 passes the 800-pixel edge, so the window is centred, and (800-799)/2 = 0 puts it in
    // the corner.
    QTest::newRow("outside and centring leaves no pixel: corner")
        << QRect(0, 0, 800, 600) << QRect(5, 5, 799, 599) << QRect(0, 0, 799, 599);
    // Centring counts from the work area's origin: 30 + (994-590)/2 = 232.
    QTest::newRow("work area below a top panel")
        << QRect(0, 30, 1280, 994) << QRect(-1, -1, -1, -1) << QRect(245, 232, 790, 590);
}

void StartupTest::MainWindowGeometryFollowsTheStoredValues() {
    QFETCH(QRect, workArea);
    QFETCH(QRect, stored);
    QFETCH(QRect, expected);
    // QRect holds left, top, width, height, so y is passed as top and x as left to match
    // MainValues.
    const WindowPositions positions =
        MainValues(stored.y(), stored.x(), stored.width(), stored.height());
    QCOMPARE(MainWindowGeometry(positions, workArea), expected);
}

// A dialog uses its stored place only when both top and left are stored. Otherwise it is centred
// on the main window and clamped so that neither coordinate goes below zero.
void StartupTest::DialogsCentreOnTheMainWindowUnlessStored() {
    WindowPositions positions;
    const QRect main(100, 50, 790, 590);
    // 100 + (790-390)/2 = 300 across and 50 + (590-190)/2 = 250 down.
    QCOMPARE(positions.PlaceFor(PlacedWindow::SupportForm, QSize(390, 190), main),
             QPoint(300, 250));
    // A dialog larger than the main window near the corner: never negative.
    QCOMPARE(positions.PlaceFor(PlacedWindow::RecordInputForm, QSize(1000, 800), main),
             QPoint(0, 0));
    // Only one of the two values stored: still centred.
    positions.SetPlace(PlacedWindow::UserSiteInputForm, 40, -1);
    // With the left still -1, the stored top alone is ignored and the same centred point results.
    QCOMPARE(positions.PlaceFor(PlacedWindow::UserSiteInputForm, QSize(390, 190), main),
             QPoint(300, 250));
    // Once both values are stored, the 40 and 60 come back as QPoint(60, 40), with x as the left.
    // They are also the values held under the top and left keys.
    positions.SetPlace(PlacedWindow::OtherSettingForm, 40, 60);
    QCOMPARE(positions.PlaceFor(PlacedWindow::OtherSettingForm, QSize(390, 190), main),
             QPoint(60, 40));
    QCOMPARE(positions.Value(kOtherSettingFormTop), 40);
    QCOMPARE(positions.Value(kOtherSettingFormLeft), 60);
}

// QTEST_GUILESS_MAIN runs these tests under a QCoreApplication, with no display.
QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
