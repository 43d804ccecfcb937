// The running program's side of a second start: the window opens the list it
// is handed (after the unsaved-changes question), refuses what is no list,
// and leaves the open document alone while a window waits for the user.
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "fakes/test_context.h"
#include "grid/grid_fixture.h"
#include "gui/app/instance_handover.h"
#include "gui/main/handover_receiver.h"
#include "gui/main/main_form.h"

using namespace kestrel;
using namespace kestrel::test;

class HandoverReceiverTest final : public QObject {
    Q_OBJECT
private slots:
    void HandedOverListIsOpened();
    void WhatIsNoListIsRefused_data();
    void WhatIsNoListIsRefused();
    void AWaitingWindowKeepsTheDocument();
};

namespace {

// Builds a shown main window with its handover receiver connected before FormCreate, plus a saved
// two-record list on disk. Afterwards the form has no document path and no recorded prompts, so
// each test sees only its own messages.
struct Window {
    TestContext t;
    QTemporaryDir dir;
    MainForm form{t.context};
    HandoverServer server;
    QString list;

    Window() {
        ReceiveHandedOverDocuments(server, form);
        // If creation fails, the list path stays empty and the tests' comparisons fail, so the
        // constructor stops here.
        if (!form.FormCreate()) return;
        form.show();
        AddNumberedRecords(form.Document().Store(), 2);
        list = dir.filePath(QStringLiteral("handed.vaz"));
        // The queued file name answers the save-as dialog, so the list is written into the
        // temporary folder.
        t.prompts.QueueFileName(list);
        form.MenuFileAsSaveClick();
        // Resetting the data and clearing the path leave the form without a document, so an opened
        // handover shows up as a changed DocumentPath.
        form.InitializeAllData();
        form.Document().ClearPath();
        t.prompts.Clear();
    }
    void Hand(const QString& path) {
        emit server.Requested(path);
        // Processing events lets the receiver's handling run; work that may take longer is waited
        // for with QTRY_ in the tests.
        QCoreApplication::processEvents();
    }
};

}  // namespace

void HandoverReceiverTest::HandedOverListIsOpened() {
    Window w;
    // Marking the document modified makes the save question appear; the queued No declines saving
    // and lets the open go on.
    w.form.Document().SetModified(true);
    w.t.prompts.QueueAnswer(Answer::No);
    w.Hand(w.list);
    QTRY_COMPARE(w.form.DocumentPath(), w.list);
    QCOMPARE(w.t.prompts.Messages().size(), 1);
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("データが変更されています。保存しますか？"));
    // Two matches the records the fixture saved into the list.
    QCOMPARE(w.form.Document().Store().RecordCount(), 2);

    // Without a document the window only comes to the front.
    w.t.prompts.Clear();
    w.Hand(QString());
    QCOMPARE(w.form.DocumentPath(), w.list);
    QVERIFY(w.t.prompts.Messages().isEmpty());
}

void HandoverReceiverTest::WhatIsNoListIsRefused_data() {
    QTest::addColumn<QString>("name");  // in the test folder
    QTest::newRow("other extension") << "notes.txt";
    QTest::newRow("upper-case extension") << "LIST.VAZ";
    QTest::newRow("missing") << "missing.vaz";
}

void HandoverReceiverTest::WhatIsNoListIsRefused() {
    QFETCH(QString, name);
    Window w;
    const QString path = w.dir.filePath(name);
    // Every row but the missing one gets a copy of a valid list, so only the name or the absence
    // of the file can cause the refusal. LIST.VAZ shows that the extension check is
    // case-sensitive.
    if (name != QLatin1String("missing.vaz")) QVERIFY(QFile::copy(w.list, path));
    w.Hand(path);
    QTRY_COMPARE(w.t.prompts.Messages().size(), 1);
    QCOMPARE(w.t.prompts.LastText(),
             QStringLiteral("リストファイル（.vaz）ではないため開けません。\n") + path);
    QVERIFY(w.form.DocumentPath().isEmpty());
}

void HandoverReceiverTest::AWaitingWindowKeepsTheDocument() {
    Window w;
    // A modal dialog on the form stands for a window waiting for the user. After it is hidden, the
    // same path is handed again and opens.
    QDialog waiting(&w.form);
    waiting.setModal(true);
    waiting.show();
    w.Hand(w.list);
    QTRY_COMPARE(w.t.prompts.Messages().size(), 1);
    QVERIFY(w.t.prompts.LastText().startsWith(
        QStringLiteral("開いている画面を閉じてから、もう一度開いてください。")));
    QVERIFY(w.form.DocumentPath().isEmpty());

    waiting.hide();
    w.Hand(w.list);
    QTRY_COMPARE(w.form.DocumentPath(), w.list);
}

QTEST_MAIN(HandoverReceiverTest)
#include "handover_receiver_test.moc"
