// The editing commands of the main window: new records with their entry IDs
// and the full store, deleting one row, a range and every shown row with the
// exact questions, the clipboard commands on the result memo and the two
// browser commands.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include "core/list/vadodediz_data_source.h"
#include "fakes/test_context.h"
#include "grid/grid_fixture.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/main_form.h"

using namespace kestrel;
using namespace kestrel::test;

class EditCommandsTest final : public QObject {
    Q_OBJECT
private slots:
    void NewRecordTakesTheNextEntryId_data();
    void NewRecordTakesTheNextEntryId();
    void NewRecordOpensTheEditorWhenAsked();
    void NewRecordInAFullStoreIsRefused();
    void NewRecordIsRefusedWhenTheEntryNumbersRunOut();
    void DeleteOneRow();
    void DeleteARangeMovesTheRowsBelowUp();
    void DeleteAnsweredNoKeepsEverything();
    void DeleteAllShownKeepsFilteredRecords();
    void DeleteFromMenuAndKey();
    void ClipboardCommandsOnTheMemo();
    void BrowserOpensThePartnersPage_data();
    void BrowserOpensThePartnersPage();
    void BrowserWantsOneRow();
    void HomePageOpensTheUserSite();
};

namespace {

// Builds a MainForm on the fake context without showing it. The helpers drive the grid rows and
// the selection directly rather than through the widget.
struct Window {
    TestContext t;
    MainForm form{t.context};

    Window() { QVERIFY(form.FormCreate()); }
    // Row 0 is not a record row; loops here start at 1. With n records shown,
    // GetVadodedizSGRowCount returns n+1, for example 4 after two records and one insert.
    VadodedizGridRows& Rows() { return form.Rows(); }
    // Shows every record ("全て") or those of one filter item.
    void Display(int item = 0) {
        // Index 0 shows every record; other indexes pick one filter item, and the button applies
        // the choice.
        form.DisplayFilter()->setCurrentIndex(item);
        form.DisplayButton()->click();
    }
    // Writes the selection fields without going through the grid widget. CurrentRow and AnchorRow
    // are put on the start, so the commands see the range from start to end.
    void Select(int start, int end) {
        GridSelection& s = Rows().Selection;
        s.StartRow = start;
        s.EndRow = end;
        s.CurrentRow = start;
        s.AnchorRow = start;
    }
    // Grid cells hold Shift-JIS bytes and are converted before being compared with QString
    // literals.
    QString Cell(int column, int row) { return SjisToQString(Rows().Cell(column, row)); }
    QStringList SiteNames() {
        QStringList names;
        for (int r = 1; r < Rows().GetVadodedizSGRowCount(); ++r) names << Cell(kColSiteName, r);
        return names;
    }
    // Every row writes into the record it shows: changing a row's note and
    // writing it back changes that record only.
    void CheckRowsWriteIntoTheirRecords() {
        VadodedizGridRows& rows = Rows();
        for (int r = 1; r < rows.GetVadodedizSGRowCount(); ++r) {
            rows.SetCell(kColNote, r, "note-" + std::to_string(r));
            QVERIFY(rows.WriteVadodedizRecordToDataSource(r));
        }
        VadodedizDataSource& store = form.Document().Store();
        for (int r = 1; r < rows.GetVadodedizSGRowCount(); ++r) {
            store.ReadRecord(rows.RecordIndexOfRow(r));
            QCOMPARE(SjisToQString(store.DataSet.SiteName), Cell(kColSiteName, r));
            QCOMPARE(store.DataSet.Note, "note-" + std::to_string(r));
        }
    }
};

}  // namespace

void EditCommandsTest::NewRecordTakesTheNextEntryId_data() {
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("id");
    // The ID is "08", then the symbol, then the next number padded to the given digits: AB, 5
    // digits and 12 give 08 + AB + 00012 = 08AB00012.
    QTest::newRow("AB, 5 digits, 12th") << "AB" << 5 << 12 << "08AB00012";
    QTest::newRow("no symbol, 7 digits") << "" << 7 << 1 << "080000001";
    // 9999 is the largest number four digits can show, so it is still accepted.
    QTest::newRow("4 digits, the last number they show") << "" << 4 << 9999 << "089999";
}

void EditCommandsTest::NewRecordTakesTheNextEntryId() {
    QFETCH(QString, symbol);
    QFETCH(int, digits);
    QFETCH(int, next);
    QFETCH(QString, id);
    Window w;
    // With the editor setting off, the insert does not call recordEdit.
    w.form.Document().Settings().OpenWindowCreateNewRecord = false;
    w.form.Document().Settings().EntryIdSymbol = symbol.toStdString();
    w.form.Document().Settings().EntryIdDigits = digits;
    w.form.Document().Settings().NextEntryNumber = next;
    AddNumberedRecords(w.form.Document().Store(), 2);
    w.Display();

    w.form.findChild<QPushButton*>(QStringLiteral("FreshInsertButton"))->click();
    // Two records fill rows 1 and 2, the new record becomes row 3, and with row 0 the count is 4.
    QCOMPARE(w.Rows().GetVadodedizSGRowCount(), 4);
    QCOMPARE(w.Cell(kColEntryId, 3), id);
    QCOMPARE(w.Cell(kColSiteUrl, 3), QStringLiteral("http://"));
    QCOMPARE(w.Rows().Cell(kColLinkState, 3), std::string_view("0"));
    // The entry counter moves on by exactly one for each insert.
    QCOMPARE(w.form.Document().Settings().NextEntryNumber, next + 1);
    QCOMPARE(w.Rows().Selection.CurrentRow, 3);
    // Both the selection and the widget's cursor move to the new row.
    QCOMPARE(w.form.StringGrid()->CursorRow(), 3);
    QVERIFY(w.form.Document().IsModified());
    QCOMPARE(w.form.StatusText(), QStringLiteral("新規レコードを挿入しました"));
    VadodedizDataSource& store = w.form.Document().Store();
    QCOMPARE(store.RecordCount(), 3);
    // The new row maps to a third stored record that holds the same ID and link state as the grid.
    store.ReadRecord(w.Rows().RecordIndexOfRow(3));
    QCOMPARE(QString::fromStdString(store.DataSet.EntryId), id);
    QCOMPARE(store.DataSet.LinkState, 0);
}

void EditCommandsTest::NewRecordOpensTheEditorWhenAsked() {
    Window w;
    int edits = 0;
    // The editor hook is replaced by a counter. The editor setting is on by default, which the
    // next check confirms.
    w.form.GridCommands().recordEdit = [&] { ++edits; };
    QVERIFY(w.form.Document().Settings().OpenWindowCreateNewRecord);
    w.form.Command(QStringLiteral("MenuEditNewInsert"))->trigger();
    QCOMPARE(edits, 1);
    // With the editor on, the record is still inserted and shown.
    QCOMPARE(w.Rows().ShownRecordCount(), 1);
    // The grid's N key is the same command.
    w.form.Document().Settings().OpenWindowCreateNewRecord = false;
    // The N key runs the same insert; with the editor now off, the count of edits stays at one.
    w.form.StringGrid()->VadodedizStringGridKeyDown(Qt::Key_N, Qt::NoModifier);
    QCOMPARE(edits, 1);
    QCOMPARE(w.Rows().ShownRecordCount(), 2);
    // With the default settings, the second entry number gives 0800002.
    QCOMPARE(w.Cell(kColEntryId, 2), QStringLiteral("0800002"));
}

void EditCommandsTest::NewRecordInAFullStoreIsRefused() {
    Window w;
    int edits = 0;
    w.form.GridCommands().recordEdit = [&] { ++edits; };
    VadodedizDataSource& store = w.form.Document().Store();
    while (store.RecordCount() < VadodedizGridRows::kConsistencySize) store.AddRecord();
    w.form.FreshInsertButtonClick();
    QCOMPARE(w.t.prompts.Messages().size(), 1);
    QCOMPARE(w.t.prompts.Messages()[0].look, MessageLook::Warning);
    QCOMPARE(w.t.prompts.LastText(),
             QStringLiteral("データがいっぱいです！！\nこれ以上作成できません！"));
    QCOMPARE(w.form.StatusText(), QStringLiteral("新規レコードを作成できませんでした"));
    QCOMPARE(w.Rows().ShownRecordCount(), 0);
    QCOMPARE(store.RecordCount(), VadodedizGridRows::kConsistencySize);
    // The refused insert leaves the counter at its default of 1, leaves the document unchanged and
    // never opens the editor.
    QCOMPARE(w.form.Document().Settings().NextEntryNumber, 1);
    QVERIFY(!w.form.Document().IsModified());
    QCOMPARE(edits, 0);
}

void EditCommandsTest::NewRecordIsRefusedWhenTheEntryNumbersRunOut() {
    // 4 digits show numbers up to 9999; a further ID would repeat "0800000"
    // and the ones after it.
    Window w;
    w.form.Document().Settings().EntryIdDigits = 4;
    // 10000 needs five digits, so the insert is refused and the counter keeps its value.
    w.form.Document().Settings().NextEntryNumber = 10000;
    w.form.FreshInsertButtonClick();
    QCOMPARE(w.t.prompts.Messages().size(), 1);
    QCOMPARE(w.t.prompts.Messages()[0].look, MessageLook::Warning);
    // Only the start of the warning is checked.
    QVERIFY(w.t.prompts.LastText().startsWith(QStringLiteral("登録IDの連番が上限に達しました！")));
    QCOMPARE(w.form.StatusText(), QStringLiteral("新規レコードを作成できませんでした"));
    QCOMPARE(w.Rows().ShownRecordCount(), 0);
    QCOMPARE(w.form.Document().Store().RecordCount(), 0);
    QCOMPARE(w.form.Document().Settings().NextEntryNumber, 10000);
    QVERIFY(!w.form.Document().IsModified());
}

void EditCommandsTest::DeleteOneRow() {
    Window w;
    AddNumberedRecords(w.form.Document().Store(), 5);
    w.Display();
    // A single selected row gives the one-record question, naming that row's entry ID and site
    // name, with Yes and No buttons.
    w.Select(2, 2);
    w.t.prompts.QueueAnswer(Answer::Yes);
    w.form.VadodedizDelete();
    QCOMPARE(w.t.prompts.Messages().size(), 1);
    QCOMPARE(w.t.prompts.Messages()[0].look, MessageLook::Plain);
    QCOMPARE(w.t.prompts.Messages()[0].buttons, MessageButtons::YesNo);
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("レコードを削除します。よろしいですか？\n"
                                                    "登録ID：08AB00002  サイト名：サイト2"));
    // The remaining rows close up in their old order.
    QCOMPARE(w.SiteNames(), QStringList({"サイト1", "サイト3", "サイト4", "サイト5"}));
    QCOMPARE(w.form.Document().Store().RecordCount(), 4);
    QCOMPARE(w.form.StatusText(), QStringLiteral("選択範囲のレコードを削除しました"));
    QVERIFY(w.form.Document().IsModified());
    w.CheckRowsWriteIntoTheirRecords();
}

void EditCommandsTest::DeleteARangeMovesTheRowsBelowUp() {
    Window w;
    AddNumberedRecords(w.form.Document().Store(), 10);
    w.Display();
    // Rows 3 to 5 give the several-records question, naming the first and the last row of the
    // range.
    w.Select(3, 5);
    w.t.prompts.QueueAnswer(Answer::Yes);
    w.form.VadodedizDelete();
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("複数のレコードを削除します。よろしいですか？\n"
                                                    "登録ID：08AB00003  サイト名：サイト3から\n"
                                                    "登録ID：08AB00005  サイト名：サイト5まで\n"));
    // Rows 6 to 10 move up, so row 3 now shows サイト6, and the selection collapses onto row 3.
    QCOMPARE(w.SiteNames(), QStringList({"サイト1", "サイト2", "サイト6", "サイト7", "サイト8",
                                         "サイト9", "サイト10"}));
    QCOMPARE(w.form.Document().Store().RecordCount(), 7);
    QCOMPARE(w.Rows().Selection.CurrentRow, 3);
    QCOMPARE(w.Rows().Selection.StartRow, 3);
    QCOMPARE(w.Rows().Selection.EndRow, 3);
    QCOMPARE(w.form.StringGrid()->CursorRow(), 3);
    w.CheckRowsWriteIntoTheirRecords();

    // The last rows: the current row stays on the new last row.
    w.Select(6, 7);
    w.t.prompts.QueueAnswer(Answer::Yes);
    w.form.VadodedizDelete();
    QCOMPARE(w.SiteNames(), QStringList({"サイト1", "サイト2", "サイト6", "サイト7", "サイト8"}));
    QCOMPARE(w.Rows().Selection.CurrentRow, 5);
    w.CheckRowsWriteIntoTheirRecords();
}

void EditCommandsTest::DeleteAnsweredNoKeepsEverything() {
    Window w;
    AddNumberedRecords(w.form.Document().Store(), 4);
    w.Display();
    // Selecting rows 1 to 4 of four shown rows covers every shown row, so the all-records question
    // is asked instead of the range question.
    w.Select(1, 4);
    w.t.prompts.QueueAnswer(Answer::No);
    w.form.VadodedizDelete();
    QCOMPARE(w.t.prompts.LastText(),
             QStringLiteral("全てのレコードを削除します。よろしいですか？"));
    // With the answer No, nothing is deleted, no status is set and the document stays unchanged.
    QCOMPARE(w.form.StatusText(), QString());
    QCOMPARE(w.form.Document().Store().RecordCount(), 4);
    QCOMPARE(w.Rows().ShownRecordCount(), 4);
    QVERIFY(!w.form.Document().IsModified());

    // An empty grid asks nothing.
    Window empty;
    // A new Window shows no records, so the delete returns without asking.
    empty.form.VadodedizDelete();
    QVERIFY(empty.t.prompts.Messages().isEmpty());
    QCOMPARE(empty.form.StatusText(), QString());
}

void EditCommandsTest::DeleteAllShownKeepsFilteredRecords() {
    Window w;
    // Insert box "トップ" (ID 1) lists records 2 and 4 of six.
    w.form.Document().InsertBoxes().SetRows({{Sjis("なし"), ""}, {Sjis("トップ"), ""}});
    w.form.Document().InsertBoxes().SetIdEntry(1, 1);
    w.form.FillDisplayFilter();
    for (int i = 1; i <= 6; ++i) {
        GridPartner p;
        const std::string name = "サイト" + std::to_string(i);
        const std::string id = "08AB0000" + std::to_string(i);
        p.siteName = name.c_str();
        p.entryId = id.c_str();
        // Records 2, 4 and 6 are put in the first insert box, so the filter shows three rows.
        if (i % 2 == 0) p.insertBoxes = {1, 0, 0, 0};
        AddRecord(w.form.Document().Store(), Record(p));
    }
    w.Display(2);  // "トップ"
    QCOMPARE(w.SiteNames(), QStringList({"サイト2", "サイト4", "サイト6"}));
    w.Select(1, 3);
    w.t.prompts.QueueAnswer(Answer::Yes);
    // Selecting all three shown rows asks the all-records question, but only those records are
    // deleted.
    w.form.VadodedizDelete();
    QCOMPARE(w.t.prompts.LastText(),
             QStringLiteral("全てのレコードを削除します。よろしいですか？"));
    QCOMPARE(w.form.StatusText(), QStringLiteral("全てのレコードを削除しました"));
    QCOMPARE(w.Rows().ShownRecordCount(), 0);
    // On the emptied grid the current row goes back to 1.
    QCOMPARE(w.Rows().Selection.CurrentRow, 1);
    QVERIFY(w.form.Document().IsModified());
    w.Display(0);
    // The records outside the filter remain and still map to their rows.
    QCOMPARE(w.SiteNames(), QStringList({"サイト1", "サイト3", "サイト5"}));
    w.CheckRowsWriteIntoTheirRecords();
}

void EditCommandsTest::DeleteFromMenuAndKey() {
    Window w;
    AddNumberedRecords(w.form.Document().Store(), 4);
    w.Display();
    w.Select(1, 1);
    w.t.prompts.QueueAnswer(Answer::Yes);
    // Run from the menu, the delete ends with the menu's own status; a direct call, such as the D
    // key below, keeps the delete's status.
    w.form.Command(QStringLiteral("MenuEditDelete"))->trigger();
    QCOMPARE(w.form.StatusText(), QStringLiteral("削除．"));
    QCOMPARE(w.Rows().ShownRecordCount(), 3);

    w.Select(1, 1);
    w.t.prompts.QueueAnswer(Answer::Yes);
    w.form.StringGrid()->VadodedizStringGridKeyDown(Qt::Key_D, Qt::NoModifier);
    QCOMPARE(w.form.StatusText(), QStringLiteral("選択範囲のレコードを削除しました"));
    QCOMPARE(w.Rows().ShownRecordCount(), 2);
}

void EditCommandsTest::ClipboardCommandsOnTheMemo() {
    Window w;
    QPlainTextEdit* memo = w.form.ResultMemo();
    memo->setPlainText(QStringLiteral("リンク点検\n２行目"));
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(0);
    // The anchor at 0 and the position at 7 select リンク点検 (five characters), the line break and ２,
    // so seven characters in all.
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    memo->setFocus();
    // The clipboard is filled first, so a paste would have text to insert.
    w.t.clipboard.SetText(QStringLiteral("貼る文字"));

    w.form.Command(QStringLiteral("MenuEditCopy"))->trigger();
    QCOMPARE(w.t.clipboard.Text(), QStringLiteral("リンク点検\n２"));
    QCOMPARE(w.form.StatusText(), QStringLiteral("コピー．"));

    // The memo is read-only: cut copies and keeps the text, paste changes nothing.
    w.t.clipboard.SetText(QString());
    memo->setFocus();
    w.form.Command(QStringLiteral("MenuEditCut"))->trigger();
    QCOMPARE(w.t.clipboard.Text(), QStringLiteral("リンク点検\n２"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("リンク点検\n２行目"));
    QCOMPARE(w.form.StatusText(), QStringLiteral("切り取り．"));
    memo->setFocus();
    w.form.Command(QStringLiteral("MenuEditPaste"))->trigger();
    QCOMPARE(memo->toPlainText(), QStringLiteral("リンク点検\n２行目"));
    QCOMPARE(w.form.StatusText(), QStringLiteral("貼り付け．"));

    // Records are never put on the clipboard.
    AddNumberedRecords(w.form.Document().Store(), 1);
    w.Display();
    w.form.StringGrid()->setFocus();
    // Counts the clipboard writes before Copy runs with the grid focused; the count must not
    // change.
    const int sets = w.t.clipboard.SetCount();
    w.form.MenuEditCopyClick();
    QCOMPARE(w.t.clipboard.SetCount(), sets);
    QCOMPARE(w.form.Document().Store().RecordCount(), 1);
}

void EditCommandsTest::BrowserOpensThePartnersPage_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("status");
    // Every row ends with the same menu status, whether the browser opened or a message was shown.
    QTest::newRow("web page") << "http://example.jp/"
                              << ""
                              << "ブラウザ起動．";
    QTest::newRow("https") << "https://example.jp/a"
                           << ""
                           << "ブラウザ起動．";
    QTest::newRow("empty") << ""
                           << "URLがありません！"
                           << "ブラウザ起動．";
    // A URL that is only the scheme, in any case, counts as no URL.
    QTest::newRow("http:// only") << "HTTP://"
                                  << "URLがありません！"
                                  << "ブラウザ起動．";
    // A URL that is not a web page is refused with a message and never reaches the shell.
    QTest::newRow("not a web page") << "file:///etc/passwd"
                                    << "ブラウザを起動できませんでした！"
                                    << "ブラウザ起動．";
}

void EditCommandsTest::BrowserOpensThePartnersPage() {
    QFETCH(QString, url);
    QFETCH(QString, message);
    QFETCH(QString, status);
    Window w;
    AddNumberedRecords(w.form.Document().Store(), 2);
    w.Display();
    // The URL is written straight into row 2's URL cell, and that row alone is selected.
    w.Rows().SetCell(kColSiteUrl, 2, url.toStdString());
    w.Select(2, 2);
    w.form.Command(QStringLiteral("MenuViewBrowser"))->trigger();
    QCOMPARE(w.t.prompts.LastText(), message);
    QCOMPARE(w.form.StatusText(), status);
    // The shell receives the URL only for the rows that show no message.
    QCOMPARE(w.t.shell.Urls(), message.isEmpty() ? QStringList{url} : QStringList{});

    // Without the menu the status tells what happened.
    w.t.prompts.Clear();
    // Called directly, the browser command sets its own status: ブラウザ起動 (without the full stop)
    // when the browser opens, and nothing otherwise.
    w.form.VadodedizBrowser();
    QCOMPARE(w.form.StatusText(), message.isEmpty() ? QStringLiteral("ブラウザ起動") : QString());
}

void EditCommandsTest::BrowserWantsOneRow() {
    Window w;
    // An empty grid: nothing happens.
    w.form.VadodedizBrowser();
    QVERIFY(w.t.prompts.Messages().isEmpty());
    QCOMPARE(w.form.StatusText(), QString());

    AddNumberedRecords(w.form.Document().Store(), 3);
    w.Display();
    // Selecting two rows brings an information message asking for one row, and no URL is opened.
    w.Select(1, 2);
    w.form.VadodedizBrowser();
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("1行だけ選択してください！"));
    QCOMPARE(w.t.prompts.Messages().last().look, MessageLook::Information);
    QVERIFY(w.t.shell.Urls().isEmpty());
}

void EditCommandsTest::HomePageOpensTheUserSite() {
    Window w;
    w.form.Command(QStringLiteral("MenuViewHomePage"))->trigger();
    // With no site URL set, the home page command shows a message and sets no status.
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("URLがありません！"));
    QCOMPARE(w.form.StatusText(), QString());
    QVERIFY(w.t.shell.Urls().isEmpty());

    w.t.prompts.Clear();
    // Once the site URL is set, that URL is handed to the shell unchanged.
    w.form.Document().Site().SiteUrl = "http://mine.example.jp/";
    w.form.MenuViewHomePageClick();
    QVERIFY(w.t.prompts.Messages().isEmpty());
    QCOMPARE(w.form.StatusText(), QStringLiteral("ユーザーホームページ．"));
    QCOMPARE(w.t.shell.Urls(), QStringList{QStringLiteral("http://mine.example.jp/")});
}

QTEST_MAIN(EditCommandsTest)
#include "edit_commands_test.moc"
