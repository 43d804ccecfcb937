// The recent documents: the list's order, limit and INI section, the File
// menu's "最近使ったファイル" (opening, a missing file), and the desktop's list
// of recently used files.
#include <QAction>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "fakes/test_context.h"
#include "grid/grid_fixture.h"
#include "gui/app/desktop_recent_files.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/main/main_form.h"
#include "gui/main/recent_documents.h"
#include "gui/main/recent_files_commands.h"

using namespace kestrel;
using namespace kestrel::test;

// Each slot builds its own window or RecentDocuments over a temporary directory, so no test sees
// another test's list, INI file or desktop list.
class RecentFilesTest final : public QObject {
    Q_OBJECT
private slots:
    // QTest runs ListKeepsTheNewestEightOnceEach once for each row added here, and the slot
    // fetches that row's columns.
    void ListKeepsTheNewestEightOnceEach_data();
    void ListKeepsTheNewestEightOnceEach();
    void ListLivesBesideTheWindowPositions();
    void OpenedAndSavedDocumentsFillTheMenu();
    void ChoosingARecentDocumentOpensIt();
    void AMissingDocumentIsRemovedWithAMessage();
    void DesktopListGetsTheDocument();
    void DesktopListThatIsNoSuchListIsLeftAlone();
};

namespace {

// Members are built in declaration order, so t and dir exist before form takes t.context. They are
// destroyed in reverse, so the form goes before the temporary directory and its saved files are
// removed.
struct Window {
    TestContext t;
    QTemporaryDir dir;
    MainForm form{t.context};

    // Menus and commands are looked up as children of the form, so it must be created before any
    // test uses them.
    Window() { QVERIFY(form.FormCreate()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Gives null when no child menu has this object name; the first menu test checks that first.
    QMenu* Recent() const { return form.findChild<QMenu*>(QStringLiteral("MenuFileRecent")); }
    // The recent menu as the user sees it after opening the File menu.
    QStringList Shown() const {
        // The File menu is not actually opened. Its aboutToShow signal is emitted instead, and the
        // test relies on the recent submenu being refilled then, so the entries are read as they
        // would be on display.
        QMenu* file = form.findChild<QMenu*>(QStringLiteral("MenuFile"));
        emit file->aboutToShow();
        QStringList paths;
        // Actions without data, such as separators, are skipped, so only entries that carry a path
        // are returned, in menu order.
        for (QAction* action : Recent()->actions())
            if (action->data().isValid()) paths.append(action->data().toString());
        return paths;
    }
    // The queued name answers the file dialog that the save-as command asks for, so the save runs
    // with no user present.
    void SaveAs(const QString& path) {
        t.prompts.QueueFileName(path);
        form.MenuFileAsSaveClick();
    }
};

// Counts down from first to last, both included. Names(10, 3) gives /d/10.vaz down to /d/3.vaz,
// eight names, newest first. It is empty when first is below last.
QStringList Names(int first, int last) {
    QStringList names;
    for (int i = first; i >= last; --i) names.append(QStringLiteral("/d/%1.vaz").arg(i));
    return names;
}

// A file that is missing or cannot be read gives an empty array, so a comparison fails instead of
// the test stopping.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

void RecentFilesTest::ListKeepsTheNewestEightOnceEach_data() {
    QTest::addColumn<QStringList>("added");     // in the order they are added
    QTest::addColumn<QStringList>("expected");  // newest first
    QTest::newRow("one") << QStringList{"/d/a.vaz"} << QStringList{"/d/a.vaz"};
    QTest::newRow("newest first") << QStringList{"/d/a.vaz", "/d/b.vaz", "/d/c.vaz"}
                                  << QStringList{"/d/c.vaz", "/d/b.vaz", "/d/a.vaz"};
    QTest::newRow("again moves to the front")
        << QStringList{"/d/a.vaz", "/d/b.vaz", "/d/a.vaz"} << QStringList{"/d/a.vaz", "/d/b.vaz"};
    // The three spellings differ only by a ".." step and a doubled slash. All must fold into one
    // entry, so Add has to compare paths after cleaning them.
    QTest::newRow("same file by another spelling")
        << QStringList{"/d/a.vaz", "/d/x/../a.vaz", "/d//a.vaz"} << QStringList{"/d/a.vaz"};
    QStringList ten;
    for (int i = 1; i <= 10; ++i) ten.append(QStringLiteral("/d/%1.vaz").arg(i));
    // Ten paths are added and only eight are kept, so 1 and 2 fall off and 10 down to 3 remain.
    QTest::newRow("eight at most") << ten << Names(10, 3);
    QStringList back = ten;
    back.append(QStringLiteral("/d/1.vaz"));  // dropped before, now back in front
    // Adding 1 again after the ten puts it in front and pushes out the oldest one left, 3. The
    // result is 1, then 10 down to 4, which is still eight.
    QTest::newRow("a dropped one comes back") << back << (QStringList{"/d/1.vaz"} + Names(10, 4));
}

void RecentFilesTest::ListKeepsTheNewestEightOnceEach() {
    QFETCH(QStringList, added);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    // The list reads and writes this INI file; in a fresh temporary directory it starts empty.
    RecentDocuments recent(dir.filePath(QStringLiteral("kestrel.ini")));
    // Add must report success for every path, including repeats and paths beyond the limit.
    for (const QString& path : added) QVERIFY(recent.Add(path));
    QCOMPARE(recent.Paths(), expected);
    // The limit is pinned so that the "eight at most" rows stay in step with the constant.
    QCOMPARE(RecentDocuments::kLimit, 8);
}

void RecentFilesTest::ListLivesBesideTheWindowPositions() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("kestrel.ini"));
    {
        QSettings settings(ini, QSettings::IniFormat);
        // A key in another group, which must survive the list being rewritten.
        settings.setValue(QStringLiteral("WindowLocate/MainFormTop"), 12);
        // A hand-edited list: an empty entry and a repeated one are skipped.
        settings.setValue(QStringLiteral("RecentFiles/File1"), QStringLiteral("/d/a.vaz"));
        settings.setValue(QStringLiteral("RecentFiles/File2"), QString());
        settings.setValue(QStringLiteral("RecentFiles/File3"), QStringLiteral("/d/a.vaz"));
        settings.setValue(QStringLiteral("RecentFiles/File4"), QStringLiteral("/d/b.vaz"));
    }
    // Loading keeps File1 and File4, in key order, and drops the empty File2 and the repeated
    // File3.
    RecentDocuments recent(ini);
    QCOMPARE(recent.Paths(), (QStringList{"/d/a.vaz", "/d/b.vaz"}));
    // The name mixes non-ASCII text, a space and an ampersand, so it must come back from the INI
    // file exactly as written.
    QVERIFY(recent.Add(QStringLiteral("/d/日本語 & 名前.vaz")));
    QVERIFY(recent.Remove(QStringLiteral("/d/a.vaz")));

    QSettings written(ini, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("WindowLocate/MainFormTop")).toInt(), 12);
    written.beginGroup(QStringLiteral("RecentFiles"));
    // The two surviving entries are renumbered File1 and File2 with no gaps. The stale File3 and
    // File4 keys are gone.
    QCOMPARE(written.childKeys(), (QStringList{"File1", "File2"}));
    QCOMPARE(written.value(QStringLiteral("File1")).toString(),
             QStringLiteral("/d/日本語 & 名前.vaz"));
    QCOMPARE(written.value(QStringLiteral("File2")).toString(), QStringLiteral("/d/b.vaz"));
}

void RecentFilesTest::OpenedAndSavedDocumentsFillTheMenu() {
    Window w;
    QVERIFY(w.Recent());
    QCOMPARE(w.Recent()->title(), QStringLiteral("最近使ったファイル(&R)"));
    // With no documents the submenu lists no entries and its own menu action is disabled.
    QVERIFY(w.Shown().isEmpty());
    QVERIFY(!w.Recent()->menuAction()->isEnabled());

    AddNumberedRecords(w.form.Document().Store(), 2);
    const QString first = w.Path(QStringLiteral("一.vaz"));
    const QString second = w.Path(QStringLiteral("二.vaz"));
    w.SaveAs(first);
    w.SaveAs(second);
    // Each save-as puts its path in front, so the later save is listed first.
    QCOMPARE(w.Shown(), (QStringList{second, first}));
    QVERIFY(w.Recent()->menuAction()->isEnabled());
    // Entry text is an ampersand mnemonic with the 1-based position, followed by the full path.
    QCOMPARE(w.Recent()->actions().at(0)->text(), QStringLiteral("&1 ") + second);

    // Opening through the open command puts the document first.
    w.t.prompts.QueueFileName(first);
    w.form.MenuFileOpenClick();
    QCOMPARE(w.form.DocumentPath(), first);
    QCOMPARE(w.Shown(), (QStringList{first, second}));

    // A failed save adds nothing.
    w.SaveAs(w.Path(QStringLiteral("missing/三.vaz")));
    QCOMPARE(w.Shown(), (QStringList{first, second}));

    // "一覧を消去" empties the list.
    w.form.findChild<QAction*>(QStringLiteral("MenuFileRecentClear"))->trigger();
    QVERIFY(w.Shown().isEmpty());
}

void RecentFilesTest::ChoosingARecentDocumentOpensIt() {
    Window w;
    AddNumberedRecords(w.form.Document().Store(), 3);
    const QString path = w.Path(QStringLiteral("list.vaz"));
    w.SaveAs(path);
    // The form is reset and then marked modified, so opening a recent entry must first ask about
    // unsaved changes.
    w.form.InitializeAllData();
    w.form.Document().SetModified(true);
    // Clearing the prompts means Messages counts only what the recent entry itself causes.
    w.t.prompts.Clear();

    // The unsaved-changes question comes first; "No" opens without saving.
    w.t.prompts.QueueAnswer(Answer::No);
    QCOMPARE(w.Shown(), QStringList{path});
    // MenuFileRecent1 is the first entry's action, here the only path.
    w.form.findChild<QAction*>(QStringLiteral("MenuFileRecent1"))->trigger();
    // Exactly one message appears, the unsaved-changes question. Answering No leads to no save
    // dialog.
    QCOMPARE(w.t.prompts.Messages().size(), 1);
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("データが変更されています。保存しますか？"));
    QCOMPARE(w.form.DocumentPath(), path);
    // The three saved records are loaded, the title names the file and the loaded document is not
    // modified.
    QCOMPARE(w.form.Document().Store().RecordCount(), 3);
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Kestrel - list.vaz"));
    QVERIFY(!w.form.Document().IsModified());
}

void RecentFilesTest::AMissingDocumentIsRemovedWithAMessage() {
    Window w;
    const QString kept = w.Path(QStringLiteral("kept.vaz"));
    w.SaveAs(kept);
    const QString gone = w.Path(QStringLiteral("gone.vaz"));
    w.SaveAs(gone);
    // The file is deleted only after both saves, so the list still names it.
    QVERIFY(QFile::remove(gone));
    w.t.prompts.Clear();

    // gone was saved last, so it is entry 1.
    QCOMPARE(w.Shown(), (QStringList{gone, kept}));
    w.form.findChild<QAction*>(QStringLiteral("MenuFileRecent1"))->trigger();
    // The text comes from MissingFileMessage for that path, and its fixed first sentence is pinned
    // separately.
    QCOMPARE(w.t.prompts.LastText(), RecentFilesCommands::MissingFileMessage(gone));
    QVERIFY(w.t.prompts.LastText().startsWith(
        QStringLiteral("ファイルが見つかりません。最近使ったファイルの一覧から外します。")));
    QCOMPARE(w.Shown(), QStringList{kept});
    // The failed open leaves the form on the document saved last, which is gone, so its path is
    // still current.
    QCOMPARE(w.form.DocumentPath(), gone);  // the open document stays as it was
}

void RecentFilesTest::DesktopListGetsTheDocument() {
    Window w;
    const QString xbel = w.Path(QStringLiteral("share/recently-used.xbel"));
    // The xbel file lives in a share subdirectory that does not yet exist, so the first write must
    // create it.
    w.t.context.desktopRecentFiles = xbel;
    const QString path = w.Path(QStringLiteral("相互 リンク.vaz"));
    w.SaveAs(path);
    // The second save-as targets a file that now exists, and the queued Yes answers the question
    // whether to replace it.
    w.t.prompts.QueueAnswer(Answer::Yes);  // replace the file
    w.SaveAs(path);
    QVERIFY(QFile::exists(xbel));
    // The desktop list must be readable and writable by its owner only.
    QCOMPARE(QFile::permissions(xbel),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // Another program's entry stays; ours is one bookmark used twice.
    QByteArray bytes = FileBytes(xbel);
    // A bookmark from another program is spliced in before the closing tag. The QFile in the next
    // block closes when it goes out of scope, so the bytes are on disk before the open.
    bytes.replace("</xbel>", "<bookmark href=\"file:///other/x.txt\" added=\"a\"/>\n</xbel>");
    {
        QFile file(xbel);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    w.t.prompts.QueueFileName(path);
    // Opening the same file is its third use, after two saves.
    w.form.MenuFileOpenClick();

    QDomDocument document;
    QVERIFY(document.setContent(FileBytes(xbel)));
    QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("xbel"));
    // Only two bookmarks exist, so our file's uses share one bookmark rather than adding a new one
    // each time.
    QCOMPARE(root.elementsByTagName(QStringLiteral("bookmark")).size(), 2);
    // Our bookmark stays first and the spliced-in one stays last, so the update rewrites the entry
    // in place.
    const QDomElement ours = root.firstChildElement(QStringLiteral("bookmark"));
    QCOMPARE(ours.attribute(QStringLiteral("href")),
             QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    QVERIFY(
        ours.attribute(QStringLiteral("href")).contains(QStringLiteral("%E7%9B%B8%E4%BA%92%20")));
    QVERIFY(!ours.attribute(QStringLiteral("modified")).isEmpty());
    const QDomElement mime =
        ours.elementsByTagName(QStringLiteral("mime:mime-type")).at(0).toElement();
    QCOMPARE(mime.attribute(QStringLiteral("type")), QStringLiteral("application/x-kestrel-list"));
    const QDomNodeList applications =
        ours.elementsByTagName(QStringLiteral("bookmark:application"));
    QCOMPARE(applications.size(), 1);
    QCOMPARE(applications.at(0).toElement().attribute(QStringLiteral("name")),
             QStringLiteral("Kestrel"));
    // The count of 3 is two saves plus one open, all recorded on the same application element.
    QCOMPARE(applications.at(0).toElement().attribute(QStringLiteral("count")),
             QStringLiteral("3"));
    QCOMPARE(root.lastChildElement(QStringLiteral("bookmark")).attribute(QStringLiteral("href")),
             QStringLiteral("file:///other/x.txt"));
}

void RecentFilesTest::DesktopListThatIsNoSuchListIsLeftAlone() {
    QTemporaryDir dir;
    const QString xbel = dir.filePath(QStringLiteral("recently-used.xbel"));
    const QDateTime when = QDateTime::currentDateTimeUtc();
    // Broken XML and well-formed XML whose root is not xbel must both be refused.
    for (const QByteArray& content : {QByteArray("not xml at all <"), QByteArray("<other/>")}) {
        QFile file(xbel);
        // Truncate makes the second content replace the first entirely, so the byte comparison
        // sees only this round's content.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        // Refusing must also leave the file byte for byte as it was.
        QVERIFY(!AddToDesktopRecentFiles(xbel, dir.filePath(QStringLiteral("a.vaz")), when));
        QCOMPARE(FileBytes(xbel), content);
    }
}

// QTEST_MAIN supplies main and creates the application object that the widgets need.
QTEST_MAIN(RecentFilesTest)
#include "recent_files_test.moc"
