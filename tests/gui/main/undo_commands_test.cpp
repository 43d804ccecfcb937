// The Edit menu's undo and redo: their keys, their texts naming the step, a
// deletion taken back and made again with the list shown at once under the
// same display filter and the cursor near where it was, the modified flag,
// and an insert box added in the other-settings window and taken back in
// the main window.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/document/vadodediz_document.h"
#include "fakes/test_context.h"
#include "grid/grid_fixture.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/main_form.h"
#include "gui/settings/other_setting_form.h"

using namespace kestrel;
using namespace kestrel::test;

// Each slot builds its own window, so the undo history and the prompts start empty every time.
class UndoCommandsTest final : public QObject {
    Q_OBJECT
private slots:
    void TheCommandsAndTheirKeys();
    void DeleteTakenBackAndMadeAgain();
    void TheDisplayFilterStays();
    void InsertBoxAddedInTheSettingsWindowIsTakenBack();
};

namespace {

// t is declared before form, so the fake context exists when the form is built from it.
struct Window {
    TestContext t;
    MainForm form{t.context};

    Window() { QVERIFY(form.FormCreate()); }
    VadodedizList& Document() { return form.Document(); }
    VadodedizGridRows& Rows() { return form.Rows(); }
    // The form's actions are looked up by object name; these two are the Edit menu's undo and
    // redo.
    QAction* Undo() { return form.Command(QStringLiteral("MenuEditUndo")); }
    QAction* Redo() { return form.Command(QStringLiteral("MenuEditRedo")); }
    std::string Bytes() { return EncodeVadodedizDocument(Document().Parts()); }
    // The records put in so far are the document as it was opened.
    void Settle() {
        // Clearing the history and the modified flag makes the fixture's records the baseline.
        // Undo cannot take back their insertion, and undoing back to this point leaves the
        // document unmodified.
        Document().History().Clear();
        Document().SetModified(false);
    }
    // Item 0 is the default filter, which the other tests use to show every record.
    void Display(int item = 0) {
        form.DisplayFilter()->setCurrentIndex(item);
        form.DisplayButton()->click();
    }
    // Start and end rows can differ for a range, while the current and anchor rows sit on the
    // first row.
    void Select(int start, int end) {
        GridSelection& s = Rows().Selection;
        s.StartRow = start;
        s.EndRow = end;
        s.CurrentRow = start;
        s.AnchorRow = start;
    }
    QStringList SiteNames() {
        QStringList names;
        // Row 0 is left out, so names are collected from row 1 to the last row.
        for (int r = 1; r < Rows().GetVadodedizSGRowCount(); ++r)
            names << SjisToQString(Rows().Cell(kColSiteName, r));
        return names;
    }
    void Delete(int start, int end) {
        Select(start, end);
        // The Yes answer is queued for the deletion's confirmation question.
        t.prompts.QueueAnswer(Answer::Yes);
        form.VadodedizDelete();
    }
};

}  // namespace

void UndoCommandsTest::TheCommandsAndTheirKeys() {
    Window w;
    // Redo answers to two key sequences, and the comparison also fixes their order.
    QCOMPARE(w.Undo()->shortcuts(), QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Z)}));
    QCOMPARE(w.Redo()->shortcuts(),
             QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Y),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    QCOMPARE(w.Undo()->text(), QStringLiteral("元に戻す(&U)"));
    QCOMPARE(w.Redo()->text(), QStringLiteral("やり直し(&R)"));
    QVERIFY(!w.Undo()->isEnabled());
    QVERIFY(!w.Redo()->isEnabled());
    // Triggered with nothing to take back, they do nothing.
    w.Undo()->trigger();
    // An undo with nothing to take back must not write a status.
    QCOMPARE(w.form.StatusText(), QString());
}

void UndoCommandsTest::DeleteTakenBackAndMadeAgain() {
    Window w;
    AddNumberedRecords(w.Document().Store(), 10);
    w.Settle();
    w.Display();
    const QStringList all = w.SiteNames();
    const std::string before = w.Bytes();
    // Rows 3 to 7 inclusive are five records, which leaves 5 of 10.
    w.Delete(3, 7);
    const std::string after = w.Bytes();
    QCOMPARE(w.Document().Store().RecordCount(), 5);
    QVERIFY(w.Undo()->isEnabled());
    QCOMPARE(w.Undo()->text(), QStringLiteral("元に戻す(&U): 削除 (5件)"));

    // The cursor is moved to row 4 before the undo; afterwards both the selection and the grid
    // cursor must still be on row 4.
    w.form.StringGrid()->SetCursorRow(4);
    w.Rows().Selection.CurrentRow = 4;
    w.Undo()->trigger();
    QCOMPARE(w.Bytes(), before);
    QCOMPARE(w.SiteNames(), all);
    // Undo back to the settled state clears the modified flag, because Settle made that state
    // unmodified.
    QVERIFY(!w.Document().IsModified());
    QCOMPARE(w.Rows().Selection.CurrentRow, 4);
    QCOMPARE(w.form.StringGrid()->CursorRow(), 4);
    QCOMPARE(w.form.StatusText(), QStringLiteral("元に戻しました: 削除 (5件)"));
    QVERIFY(!w.Undo()->isEnabled());
    QCOMPARE(w.Undo()->text(), QStringLiteral("元に戻す(&U)"));
    QCOMPARE(w.Redo()->text(), QStringLiteral("やり直し(&R): 削除 (5件)"));

    w.Redo()->trigger();
    QCOMPARE(w.Bytes(), after);
    // Redo removes サイト3 to サイト7 again and the list is shown anew at once.
    QCOMPARE(w.SiteNames(), QStringList({"サイト1", "サイト2", "サイト8", "サイト9", "サイト10"}));
    QVERIFY(w.Document().IsModified());
    QCOMPARE(w.form.StatusText(), QStringLiteral("やり直しました: 削除 (5件)"));
    // The rows write into their records again after the list was shown anew.
    w.Rows().SetCell(kColNote, 3, "n");
    // Writing a note through row 3 and reading its record back must reach サイト8's record, which
    // shows the row-to-record map was rebuilt after the redo.
    QVERIFY(w.Rows().WriteVadodedizRecordToDataSource(3));
    w.Document().Store().ReadRecord(w.Rows().RecordIndexOfRow(3));
    QCOMPARE(SjisToQString(w.Document().Store().DataSet.SiteName), QStringLiteral("サイト8"));
}

void UndoCommandsTest::TheDisplayFilterStays() {
    Window w;
    // Insert box "トップ" (ID 1) lists records 2, 4 and 6 of six.
    w.Document().InsertBoxes().SetRows({{Sjis("なし"), ""}, {Sjis("トップ"), ""}});
    w.Document().InsertBoxes().SetIdEntry(1, 1);
    // The filter is refilled after the insert boxes are set, so its items include their rows.
    w.form.FillDisplayFilter();
    for (int i = 1; i <= 6; ++i) {
        GridPartner p;
        const std::string name = "サイト" + std::to_string(i);
        const std::string id = "08AB0000" + std::to_string(i);
        p.siteName = name.c_str();
        p.entryId = id.c_str();
        // Only even-numbered records get insert box 1 in their first slot, so the filter shows
        // three of the six.
        if (i % 2 == 0) p.insertBoxes = {1, 0, 0, 0};
        AddRecord(w.Document().Store(), Record(p));
    }
    w.Settle();
    w.Display(2);  // item 2: insert-box row 1, "トップ"
    QCOMPARE(w.SiteNames(), QStringList({"サイト2", "サイト4", "サイト6"}));
    // Under the filter, row 3 is サイト6.
    w.Delete(3, 3);
    QCOMPARE(w.SiteNames(), QStringList({"サイト2", "サイト4"}));
    w.Undo()->trigger();
    // Undo keeps filter item 2 and shows the filtered list again, now with サイト6 back.
    QCOMPARE(w.form.DisplayFilter()->currentIndex(), 2);
    QCOMPARE(w.SiteNames(), QStringList({"サイト2", "サイト4", "サイト6"}));
    // The cursor stays where the deletion left it.
    QCOMPARE(w.Rows().Selection.CurrentRow, 2);
}

void UndoCommandsTest::InsertBoxAddedInTheSettingsWindowIsTakenBack() {
    Window w;
    AddNumberedRecords(w.Document().Store(), 3);
    w.Settle();
    w.Display();
    const std::string before = w.Bytes();
    OtherSettingForm* settings = w.form.OtherSetting();
    settings->findChild<QLineEdit*>(QStringLiteral("InsertBoxNameEdit"))->setText("リンク集");
    settings->findChild<QPushButton*>(QStringLiteral("InsertBoxAddButton"))->click();
    // Adding gives two rows, the existing なし and the new リンク集, and the undo text names the step.
    QCOMPARE(w.Document().InsertBoxes().RowCount(), 2);
    QCOMPARE(w.Undo()->text(), QStringLiteral("元に戻す(&U): 掲載場所の追加"));
    w.form.FillDisplayFilter();
    QCOMPARE(w.form.DisplayFilter()->count(), 3);  // 全て, なし, リンク集

    w.Undo()->trigger();
    QCOMPARE(w.Bytes(), before);
    QCOMPARE(w.Document().InsertBoxes().RowCount(), 1);
    // Undo removes the box, the refilled filter loses its item, and all three records stay shown.
    QCOMPARE(w.form.DisplayFilter()->count(), 2);
    QCOMPARE(w.Rows().ShownRecordCount(), 3);
}

QTEST_MAIN(UndoCommandsTest)
#include "undo_commands_test.moc"
