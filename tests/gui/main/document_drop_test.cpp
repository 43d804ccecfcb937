// Files dropped on the main window: which drags it takes, a list document
// opened (after the unsaved-changes question), and the CSV and HTML import
// windows opened with the dropped file chosen.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

#include "fakes/test_context.h"
#include "grid/grid_fixture.h"
#include "gui/import/import_csv_form.h"
#include "gui/import/import_html_form.h"
#include "gui/main/document_drop.h"
#include "gui/main/main_form.h"

using namespace kestrel;
using namespace kestrel::test;

class DocumentDropTest final : public QObject {
    Q_OBJECT
private slots:
    void OnlyOneLocalFileOfAKnownKindIsTaken_data();
    void OnlyOneLocalFileOfAKnownKindIsTaken();
    void DroppedListIsOpenedAfterTheQuestion();
    void DroppedCsvOpensTheCsvImport();
    void DroppedPageOpensTheHtmlImport();
};

namespace {

// Test harness around a shown MainForm. The fake TestContext supplies the prompts, and the
// temporary folder holds every file a drop refers to. Each slot builds its own Window, so files
// and form state never carry over between tests or data rows.
struct Window {
    TestContext t;
    QTemporaryDir dir;
    // Declared after t because members are initialised in declaration order, so t.context exists
    // by the time the form is constructed from it.
    MainForm form{t.context};

    Window() {
        QVERIFY(form.FormCreate());
        form.show();
    }
    // The path is returned even when the file could not be opened, so a write that did not happen
    // shows up later as a missing file rather than here.
    QString Write(const QString& name, const QByteArray& bytes) const {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
        return path;
    }
    // Drags data over the window; true when the window takes it.
    bool DragOver(const QMimeData& data) {
        // Position, actions and button are fixed, so only the MIME data decides whether the window
        // takes the drag.
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction | Qt::MoveAction, &data,
                              Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the event synchronously, so isAccepted already holds the window's
        // answer when it returns.
        QApplication::sendEvent(&form, &enter);
        return enter.isAccepted();
    }
    // Sends an enter first and then the drop, both carrying the same single local file URL,
    // because a drop follows an accepted drag-enter.
    void Drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QVERIFY(DragOver(data));
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(&form, &drop);
        QVERIFY(drop.isAccepted());
    }
};

// Waits for the import window to show the file it was given, notes what
// shows it (text()), and closes the window.
template <typename Form>
void TextOfModal(const std::function<QString(Form*)>& text, QString& shown) {
    // A 10 ms timer fires inside the event loop that the QTRY macros below keep spinning, and
    // looks for the modal import window the drop opened.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
        // Ticks with no active modal window of type Form, or with the text still empty, are
        // skipped, so shown is set only once the file name has appeared.
        if (!form || text(form).isEmpty()) return;
        shown = text(form);
        // reject closes the import window without importing; later ticks find no modal window and
        // do nothing.
        form->reject();
    });
    poll.start();
    // Waits up to ten seconds for the text, then checks that the modal window has really gone
    // before the test goes on.
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

}  // namespace

void DocumentDropTest::OnlyOneLocalFileOfAKnownKindIsTaken_data() {
    QTest::addColumn<QStringList>("urls");  // "@" stands for the folder of test files
    // Stored as int because the Kind enumerators are compared with QCOMPARE as plain numbers.
    QTest::addColumn<int>("kind");
    using Kind = DocumentDrop::Kind;
    QTest::newRow("list") << QStringList{"@/a.vaz"} << int(Kind::kList);
    QTest::newRow("csv") << QStringList{"@/a.csv"} << int(Kind::kCsv);
    QTest::newRow("CSV") << QStringList{"@/B.CSV"} << int(Kind::kCsv);
    QTest::newRow("html") << QStringList{"@/a.html"} << int(Kind::kHtml);
    QTest::newRow("htm") << QStringList{"@/a.htm"} << int(Kind::kHtml);
    // The list extension is matched by case, unlike CSV, so C.VAZ is refused although the file
    // exists.
    QTest::newRow("upper-case list") << QStringList{"@/C.VAZ"} << int(Kind::kNone);
    QTest::newRow("other kind") << QStringList{"@/a.txt"} << int(Kind::kNone);
    // none.vaz is never written, so a known extension alone is not enough; the file must exist.
    QTest::newRow("missing file") << QStringList{"@/none.vaz"} << int(Kind::kNone);
    // folder.csv is made a directory by the test, so a matching name that is not a file is
    // refused.
    QTest::newRow("folder") << QStringList{"@/folder.csv"} << int(Kind::kNone);
    // Each URL would be taken on its own, but a drag with two files is refused.
    QTest::newRow("two files") << QStringList{"@/a.vaz", "@/a.csv"} << int(Kind::kNone);
    QTest::newRow("web address") << QStringList{"http://127.0.0.1/a.vaz"} << int(Kind::kNone);
    QTest::newRow("nothing") << QStringList{} << int(Kind::kNone);
}

void DocumentDropTest::OnlyOneLocalFileOfAKnownKindIsTaken() {
    QFETCH(QStringList, urls);
    QFETCH(int, kind);
    Window w;
    // Every file named by the data rows is written with one byte, except none.vaz and folder.csv;
    // the contents play no part in the kind.
    for (const char* name : {"a.vaz", "a.csv", "B.CSV", "a.html", "a.htm", "C.VAZ", "a.txt"})
        w.Write(QString::fromLatin1(name), "x");
    QVERIFY(QDir(w.dir.path()).mkdir(QStringLiteral("folder.csv")));
    QList<QUrl> list;
    // Taken by value so replacing "@" does not change the fetched list. After the replacement a
    // path starting with "/" becomes a local file URL; the web address is parsed as it stands.
    for (QString url : urls) {
        url.replace(QLatin1Char('@'), w.dir.path());
        list.append(url.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(url) : QUrl(url));
    }
    QMimeData data;
    data.setUrls(list);
    QString file;
    // KindOf returns the kind and writes the dropped local path through its second argument.
    QCOMPARE(int(DocumentDrop::KindOf(&data, &file)), kind);
    // The window must take the drag exactly when KindOf finds a known kind.
    QCOMPARE(w.DragOver(data), kind != int(DocumentDrop::Kind::kNone));
    // Compared as URLs, because the row's entry was turned into a URL with fromLocalFile.
    if (kind != int(DocumentDrop::Kind::kNone)) QCOMPARE(QUrl::fromLocalFile(file), list.front());
}

void DocumentDropTest::DroppedListIsOpenedAfterTheQuestion() {
    Window w;
    // Four records are saved under a queued file name through Save As. The form is then emptied,
    // its path cleared and it is marked changed, so the drop must first ask about unsaved changes.
    AddNumberedRecords(w.form.Document().Store(), 4);
    const QString path = w.dir.filePath(QStringLiteral("落とした.vaz"));
    w.t.prompts.QueueFileName(path);
    w.form.MenuFileAsSaveClick();
    w.form.InitializeAllData();
    w.form.Document().ClearPath();
    w.form.Document().SetModified(true);
    w.t.prompts.Clear();

    // The answer No declines saving; the dropped file is then opened.
    w.t.prompts.QueueAnswer(Answer::No);
    w.Drop(path);
    QTRY_COMPARE(w.form.DocumentPath(), path);
    // Exactly one message, the unsaved-changes question; the open itself shows none.
    QCOMPARE(w.t.prompts.Messages().size(), 1);
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("データが変更されています。保存しますか？"));
    // The four records come back from the dropped file, not from the emptied form.
    QCOMPARE(w.form.Document().Store().RecordCount(), 4);
    // The title carries only the file name, not the folder.
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Kestrel - 落とした.vaz"));
    QCOMPARE(w.form.StatusText(), QStringLiteral("ファイルを開きました．"));
}

void DocumentDropTest::DroppedCsvOpensTheCsvImport() {
    Window w;
    // One partner line is enough; only the file name that reaches the import window is checked.
    const QString path = w.Write(QStringLiteral("partners.csv"), "http://a.example/,A\r\n");
    w.Drop(path);
    QString shown;
    TextOfModal<ImportCSVForm>(
        [](ImportCSVForm* form) {
            // The CSV import window shows its file in a QLabel that is found by its object name.
            return form->findChild<QLabel*>(QStringLiteral("FileNameLabel"))->text();
        },
        shown);
    QCOMPARE(shown, path);
    // Closing the import with reject leaves the document unchanged.
    QVERIFY(!w.form.Document().IsModified());
}

void DocumentDropTest::DroppedPageOpensTheHtmlImport() {
    Window w;
    const QString path = w.Write(QStringLiteral("links.html"),
                                 "<html><body><a href=\"http://a.example/\">A</a></body></html>");
    w.Drop(path);
    QString shown;
    // The HTML import window shows its file in a line edit that the form exposes.
    TextOfModal<ImportHtmlForm>([](ImportHtmlForm* form) { return form->FilePathEdit()->text(); },
                                shown);
    QCOMPARE(shown, path);
    // Opening the HTML import shows no message.
    QVERIFY(w.t.prompts.Messages().isEmpty());
}

QTEST_MAIN(DocumentDropTest)
#include "document_drop_test.moc"
