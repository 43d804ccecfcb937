// The main window's record commands: the edit command (button, grid key E,
// double click) with its statuses, write-back and modified flag, and the
// counter reset.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

#include "core/list/vadodediz_data_source.h"
#include "fakes/test_context.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/main_form.h"
#include "gui/records/record_input_form.h"
#include "gui/records/reset_number_form.h"
#include "gui/util/sjis_qstring.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

struct Window {
    TestContext t;
    MainForm form{t.context};

    // Records with entry IDs 08AB00001.. and site names サイトN, all shown.
    void ShowRecords(int count) {
        // Each record starts from a blank data set, so no field carries over from the one before.
        // It is written at the index that AddRecord made current.
        VadodedizDataSource& store = form.Document().Store();
        for (int i = 1; i <= count; ++i) {
            store.AddRecord();
            store.DataSet = VadodedizDataSet{};
            store.DataSet.EntryId = "08AB0000" + std::to_string(i);
            store.DataSet.SiteName = QStringToSjis(QStringLiteral("サイト%1").arg(i));
            store.WriteRecord(store.CurrentIndex());
        }
        // DisplayRecords runs inside the model reset, so views learn of the whole change; nullopt
        // shows every record.
        form.GridModel().Reset([&] { form.Rows().DisplayRecords(std::nullopt); });
    }
    void Select(int row) {
        GridSelection& selection = form.Rows().Selection;
        // The chained assignment puts all four selection fields on one row, so exactly one row is
        // selected.
        selection.CurrentRow = selection.StartRow = selection.EndRow = selection.AnchorRow = row;
    }
    std::string StoredSiteName(int row) {
        // Reads the name from the store through the row's record index, so it checks the record
        // rather than the grid cell.
        return std::string(
            form.Document().Store().TextAt(kSlotSiteName, form.Rows().RecordIndexOfRow(row)));
    }
};

// What the edit command showed while the editor was open.
struct EditorVisit {
    bool shown = false;
    QString entryId;
    QString status;
};

// Runs command; when the record editor opens, notes what it shows, lets
// answer work on it and then presses button ("更新" or "キャンセル").
EditorVisit WhileEditorOpen(Window& w, const char* button, const std::function<void()>& command,
                            const std::function<void(RecordInputForm*)>& answer = {}) {
    EditorVisit visit;
    RecordInputForm* editor = w.form.RecordInput();
    // The zero timer fires on the next pass of the event loop, which the test expects to run while
    // command is still open with the editor showing. visit is captured by reference and filled
    // before command returns.
    QTimer::singleShot(0, editor, [&, editor, button] {
        visit.shown = editor->isVisible();
        visit.entryId = editor->findChild<QLineEdit*>(QStringLiteral("EntryIdEdit"))->text();
        visit.status = w.form.StatusText();
        if (answer) answer(editor);
        // The button is pressed only if answer left the editor open.
        if (editor->isVisible())
            editor->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
    command();
    return visit;
}

}  // namespace

class MainFormRecordsTest final : public QObject {
    Q_OBJECT
private slots:
    void EditUpdatesTheRecordAndMarksTheDocument();
    void EditCancelledChangesNothing();
    void EditNeedsOneRowAndARecord();
    void GridKeyAndDoubleClickRunTheEditCommand();
    void EditorTakesItsPlaceFromTheIni();
    void CounterResetSetsTheNumberOrRestoresTheInput();
};

void MainFormRecordsTest::EditUpdatesTheRecordAndMarksTheDocument() {
    Window w;
    w.ShowRecords(3);
    w.Select(2);
    QVERIFY(w.form.findChild<QPushButton*>(QStringLiteral("RecordEditButton"))->isEnabled());
    const EditorVisit visit = WhileEditorOpen(
        w, "RenewalButton",
        [&] { w.form.findChild<QPushButton*>(QStringLiteral("RecordEditButton"))->click(); },
        [](RecordInputForm* editor) {
            editor->findChild<QLineEdit*>(QStringLiteral("SiteNameEdit"))
                ->setText(QStringLiteral("新しい名前"));
        });
    QVERIFY(visit.shown);
    // Row 2 is the second record, so the editor shows entry ID 08AB00002.
    QCOMPARE(visit.entryId, QStringLiteral("08AB00002"));
    QCOMPARE(visit.status, QStringLiteral("編集中..."));
    QCOMPARE(w.form.StatusText(), QStringLiteral("編集しました"));
    QVERIFY(w.form.Document().IsModified());
    // The row and its record carry the change; the other records do not.
    QCOMPARE(SjisToQString(w.form.Rows().Cell(kColSiteName, 2)), QStringLiteral("新しい名前"));
    QCOMPARE(SjisToQString(w.StoredSiteName(2)), QStringLiteral("新しい名前"));
    QCOMPARE(SjisToQString(w.StoredSiteName(1)), QStringLiteral("サイト1"));
    // Model rows count from 0 while grid rows used here start at 1, so model row 1 is grid row 2.
    QCOMPARE(w.form.GridModel().data(w.form.GridModel().index(1, kColSiteName)).toString(),
             QStringLiteral("新しい名前"));
    // A record without entry date got today's.
    QCOMPARE(std::string(w.form.Document().Store().TextAt(kSlotEntryDate,
                                                          w.form.Rows().RecordIndexOfRow(2))),
             QStringToSjis(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))));
}

void MainFormRecordsTest::EditCancelledChangesNothing() {
    Window w;
    w.ShowRecords(2);
    w.Select(1);
    // Setting an earlier status shows that cancelling leaves an empty status rather than restoring
    // it.
    w.form.SetStatusText(QStringLiteral("前の状態"));
    const EditorVisit visit = WhileEditorOpen(
        w, "CancelButton", [&] { w.form.RecordEditButtonClick(); },
        [](RecordInputForm* editor) {
            editor->findChild<QLineEdit*>(QStringLiteral("SiteNameEdit"))
                ->setText(QStringLiteral("捨てる名前"));
        });
    QVERIFY(visit.shown);
    QCOMPARE(visit.status, QStringLiteral("編集中..."));
    QCOMPARE(w.form.StatusText(), QString());
    QVERIFY(!w.form.Document().IsModified());
    QCOMPARE(SjisToQString(w.StoredSiteName(1)), QStringLiteral("サイト1"));
    QCOMPARE(SjisToQString(w.form.Rows().Cell(kColSiteName, 1)), QStringLiteral("サイト1"));
}

void MainFormRecordsTest::EditNeedsOneRowAndARecord() {
    {
        Window w;
        w.ShowRecords(3);
        w.Select(1);
        // EndRow 2 turns the selection into rows 1 to 2, which the edit command refuses with an
        // information message.
        w.form.Rows().Selection.EndRow = 2;
        w.form.SetStatusText(QStringLiteral("前の状態"));
        w.form.RecordEditButtonClick();
        QCOMPARE(w.t.prompts.LastText(), QStringLiteral("1行だけ選択してください！"));
        QCOMPARE(w.t.prompts.Messages().first().look, MessageLook::Information);
        QCOMPARE(w.form.StatusText(), QString());
        QVERIFY(!w.form.Document().IsModified());
    }
    {
        Window w;  // an empty list: nothing to edit, nothing said
        // With no records the command returns with no message and no status.
        w.form.RecordEditButtonClick();
        QVERIFY(w.t.prompts.Messages().isEmpty());
        QCOMPARE(w.form.StatusText(), QString());
        QVERIFY(!w.form.Document().IsModified());
    }
}

void MainFormRecordsTest::GridKeyAndDoubleClickRunTheEditCommand() {
    Window w;
    w.ShowRecords(3);
    w.Select(3);
    VadodedizStringGrid* grid = w.form.StringGrid();
    grid->SetCursorRow(3);
    EditorVisit visit =
        WhileEditorOpen(w, "CancelButton", [&] { QTest::keyClick(grid, Qt::Key_E); });
    QVERIFY(visit.shown);
    QCOMPARE(visit.entryId, QStringLiteral("08AB00003"));

    // Pressing update with nothing changed still marks the document modified.
    visit = WhileEditorOpen(w, "RenewalButton", [&] { emit grid->EditRecordRequested(); });
    QVERIFY(visit.shown);
    QVERIFY(w.form.Document().IsModified());
}

void MainFormRecordsTest::EditorTakesItsPlaceFromTheIni() {
    Window w;
    w.form.Positions().SetPlace(PlacedWindow::RecordInputForm, 20, 30);
    // The place is given as (20, 30) and the window lands at x 30, y 20. So SetPlace takes the top
    // first and the left second.
    QCOMPARE(w.form.RecordInput()->pos(), QPoint(30, 20));
    // The same pointer comes back on each call, so the editor is made once and reused.
    QCOMPARE(w.form.RecordInput(), w.form.RecordInput());  // created once
}

void MainFormRecordsTest::CounterResetSetsTheNumberOrRestoresTheInput() {
    Window w;
    w.form.Document().Settings().NextEntryNumber = 34;
    QAction* command = w.form.Command(QStringLiteral("MenuSettingResetNumber"));
    QVERIFY(command->isEnabled());
    ResetNumberForm* reset = w.form.ResetNumber();

    // Cancelled: the number stays and the box gets its text back.
    QString before;
    // The timer acts on the reset dialog once it is showing, while trigger has not yet returned.
    QTimer::singleShot(0, reset, [&] {
        before = reset->ResetNumberBeforeLabel()->text();
        reset->ResetNumberAfterEdit()->setText(QStringLiteral("99"));
        reset->ResetNumberCancelButton()->click();
    });
    w.form.SetStatusText(QStringLiteral("前の状態"));
    command->trigger();
    // The label showed the stored 34. After cancelling, the box reads 0 instead of the 99 typed
    // into it.
    QCOMPARE(before, QStringLiteral("34"));
    QCOMPARE(w.form.StatusText(), QString());
    QCOMPARE(reset->ResetNumberAfterEdit()->text(), QStringLiteral("0"));
    QCOMPARE(w.form.Document().Settings().NextEntryNumber, 34);
    QVERIFY(!w.form.Document().IsModified());

    // Set: the next entry number and the modified flag.
    QTimer::singleShot(0, reset, [&] {
        // The typed "00012" becomes 12, with its leading zeros dropped, and the box keeps the text
        // as typed.
        reset->ResetNumberAfterEdit()->setText(QStringLiteral("00012"));
        reset->ResetNumberSetButton()->click();
    });
    command->trigger();
    QCOMPARE(w.form.Document().Settings().NextEntryNumber, 12);
    QVERIFY(w.form.Document().IsModified());
    QCOMPARE(reset->ResetNumberAfterEdit()->text(), QStringLiteral("00012"));
}

// QTEST_MAIN supplies main and creates the application object that the widgets need.
QTEST_MAIN(MainFormRecordsTest)
#include "main_form_records_test.moc"
