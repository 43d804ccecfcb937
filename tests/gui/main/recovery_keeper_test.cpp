// The recovery file kept beside the running window: the first change is
// written at once and a further one within the half minute waits, an import
// or a check run is written at once, a save, undo back to the saved state, a
// new document and a clean exit remove it, and the offer at the start
// restores the document marked changed or removes the file.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

#include "core/document/recovery_file.h"
#include "core/document/vadodediz_document.h"
#include "fakes/test_context.h"
#include "grid/grid_fixture.h"
#include "gui/main/main_form.h"
#include "gui/main/recovery_keeper.h"

using namespace kestrel;
using namespace kestrel::test;

class RecoveryKeeperTest final : public QObject {
    Q_OBJECT
private slots:
    void TheFirstChangeIsWrittenAtOnceAndImportsToo();
    void SaveUndoNewDocumentAndExitRemoveTheFile();
    void TheOfferRestoresTheDocumentMarkedChanged();
    void TheOfferDeclinedRemovesTheFile();
};

namespace {

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

struct Window {
    TestContext t;
    MainForm form{t.context};
    RecoveryKeeper keeper{form.Document(), t.context.dataDir};

    Window() { QVERIFY(form.FormCreate()); }
    VadodedizList& Document() { return form.Document(); }
    std::filesystem::path File() { return RecoveryFilePath(FsPath(t.context.dataDir)); }
    // The document the recovery file holds, after the writer is done.
    std::optional<std::string> Kept() {
        QCoreApplication::processEvents();
        keeper.WaitForWriter();
        std::string bytes;
        if (!ReadRecoveryFile(File(), &bytes)) return std::nullopt;
        return bytes;
    }
    std::string Bytes() { return EncodeVadodedizDocument(Document().Parts()); }
    void Step(UndoStepKind kind, int records) {
        const UndoStepScope step(Document(), {kind, 0});
        AddNumberedRecords(Document().Store(), records);
    }
};

}  // namespace

void RecoveryKeeperTest::TheFirstChangeIsWrittenAtOnceAndImportsToo() {
    Window w;
    QVERIFY(!w.Kept());
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    w.Step(UndoStepKind::kNewRecord, 1);
    const std::string first = w.Bytes();
    QCOMPARE(w.Kept(), std::optional<std::string>(first));
    const std::optional<RecoveryHeader> header = ReadRecoveryFile(w.File());
    QVERIFY(header && header->changedAt >= start);
    QVERIFY(header->documentPath.empty());

    // Within the half minute a further edit waits for its turn ...
    w.Step(UndoStepKind::kEdit, 1);
    QCOMPARE(w.Kept(), std::optional<std::string>(first));
    // ... an import does not.
    w.Step(UndoStepKind::kImport, 3);
    QCOMPARE(w.Kept(), std::optional<std::string>(w.Bytes()));
    w.Step(UndoStepKind::kLinkCheck, 1);
    QCOMPARE(w.Kept(), std::optional<std::string>(w.Bytes()));
}

void RecoveryKeeperTest::SaveUndoNewDocumentAndExitRemoveTheFile() {
    Window w;
    const QString list = QDir(w.t.context.dataDir).filePath(QStringLiteral("list.vaz"));
    w.Step(UndoStepKind::kNewRecord, 1);
    QVERIFY(w.Kept());
    QVERIFY(w.form.WriteDocument(list).Ok());
    QVERIFY(!w.Kept());

    w.Step(UndoStepKind::kImport, 2);
    QVERIFY(w.Kept());
    QVERIFY(w.Document().Undo());  // back to the saved state
    QVERIFY(!w.Kept());
    // Made again within the half minute after the last write: it waits.
    QVERIFY(w.Document().Redo());
    QVERIFY(!w.Kept());

    w.form.InitializeAllData();
    QVERIFY(!w.Kept());
    w.Step(UndoStepKind::kImport, 1);
    QVERIFY(w.Kept());
    w.keeper.Finish();
    QVERIFY(!std::filesystem::exists(w.File()));
}

void RecoveryKeeperTest::TheOfferRestoresTheDocumentMarkedChanged() {
    TestContext t;
    const QString list = QDir(t.context.dataDir).filePath(QStringLiteral("list.vaz"));
    std::string shown;
    {
        // The program that died: a saved list with a change not saved.
        VadodedizList died;
        AddNumberedRecords(died.Store(), 3);
        QVERIFY(died.SaveAs(FsPath(list)).Ok());
        AddNumberedRecords(died.Store(), 1);
        died.Site().SiteName = Sjis("猫の森");
        shown = EncodeVadodedizDocument(died.Parts());
        const RecoverySnapshot snapshot(
            died, QDateTime(QDate(2026, 12, 15), QTime(8, 30, 5)).toSecsSinceEpoch());
        QVERIFY(WriteRecoveryFile(RecoveryFilePath(FsPath(t.context.dataDir)), snapshot).Ok);
    }
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    RecoveryKeeper keeper(form.Document(), t.context.dataDir);
    QString asked;
    keeper.OfferLeftOver(form, [&](QWidget*, const QString& text) {
        asked = text;
        return true;
    });
    QVERIFY(asked.contains(QStringLiteral("文書：list.vaz")));
    QVERIFY(asked.contains(QStringLiteral("変更の時刻：2026/12/15 08:30:05")));
    QCOMPARE(EncodeVadodedizDocument(form.Document().Parts()), shown);
    QVERIFY(form.Document().IsModified());
    QCOMPARE(form.DocumentPath(), list);
    QVERIFY(form.windowTitle().endsWith(list));
    QCOMPARE(form.Rows().ShownRecordCount(), 4);
    QCOMPARE(form.StatusText(), QStringLiteral("保存されていない変更を復元しました．"));
    // The restored changes are kept again, with their time, until they are saved.
    QCoreApplication::processEvents();
    keeper.WaitForWriter();
    std::string kept;
    const std::optional<RecoveryHeader> header =
        ReadRecoveryFile(RecoveryFilePath(FsPath(t.context.dataDir)), &kept);
    QVERIFY(header);
    QCOMPARE(kept, shown);
    QCOMPARE(header->changedAt, QDateTime(QDate(2026, 12, 15), QTime(8, 30, 5)).toSecsSinceEpoch());
}

void RecoveryKeeperTest::TheOfferDeclinedRemovesTheFile() {
    Window w;
    int asked = 0;
    const auto ask = [&](QWidget*, const QString&) {
        ++asked;
        return false;
    };
    w.keeper.OfferLeftOver(w.form, ask);
    QCOMPARE(asked, 0);  // nothing left over, nothing asked

    VadodedizList died;
    AddNumberedRecords(died.Store(), 2);
    QVERIFY(WriteRecoveryFile(w.File(), RecoverySnapshot(died, 1)).Ok);
    w.keeper.OfferLeftOver(w.form, ask);
    QCOMPARE(asked, 1);
    QVERIFY(!w.Kept());
    QCOMPARE(w.Document().Store().RecordCount(), 0);
    QVERIFY(!w.Document().IsModified());
}

QTEST_MAIN(RecoveryKeeperTest)
#include "recovery_keeper_test.moc"
