// The display command of the main window: the filter's items, the message
// without a choice, "全て" sorted by entry ID with every row still writing
// into its own record, one insert box, "なし", the loading window and the
// column widths of the display options.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/settings/document_settings.h"
#include "core/settings/insert_box_list.h"
#include "fakes/test_context.h"
#include "grid/grid_fixture.h"
#include "gui/main/main_form.h"
#include "gui/util/waiting_form.h"

using namespace kestrel;
using namespace kestrel::test;

// Drives the main window's display command through a test context, checking the filter list, the
// prompt, row order and filtering, write-back, the loading window and the column widths.
class DisplayCommandTest final : public QObject {
    Q_OBJECT
private slots:
    void FilterHoldsAllAndTheInsertBoxes();
    void NoChoiceAsksForOne();
    void AllRecordsSortedByEntryId();
    void OneInsertBox();
    void NoneShowsRecordsWithAnEmptyBox();
    void LoadingWindowLooksAsItShould();
    void ColumnWidthsComeFromTheDisplayOptions();
    void LetterKeysReachTheCommands();
};

namespace {

// The document: insert boxes row 0 "なし" (ID 0), row 1 "トップ" (ID 5),
// row 2 "リンク集" (ID 7), and its display options.
struct Document {
    DocumentSettings settings;
    InsertBoxList boxes;

    // Copies each of the four display options into its settings flag, then ties ID 5 to box row 1
    // and ID 7 to box row 2, while row 0 gets no SetIdEntry call.
    explicit Document(GridDisplayOptions options = {}) {
        settings.WideDispSiteName = options.wideSiteName;
        settings.FoldInsertBox1 = options.foldInsertBox1;
        settings.FoldInsertBox2 = options.foldInsertBox2;
        settings.FoldInsertBox3 = options.foldInsertBox3;
        boxes.SetRows({{Sjis("なし"), ""},
                       {Sjis("トップ"), "http://my.jp/"},
                       {Sjis("リンク集"), "http://my.jp/links.html"}});
        boxes.SetIdEntry(5, 1);
        boxes.SetIdEntry(7, 2);
    }
};

// Members are built in declaration order, so t exists before form takes t.context, and document
// exists before the constructor body hands its settings and boxes to the form.
struct Window {
    TestContext t;
    Document document;
    MainForm form{t.context};

    Window() { form.SetGridDocument(GridDocumentOf(document.settings, document.boxes)); }
    QComboBox* Filter() { return form.DisplayFilter(); }
    // Item -1 clears the choice, item 0 is "全て" and items 1 to 3 are the box rows in order; the
    // click runs the command with whatever is chosen.
    void Display(int item) {
        Filter()->setCurrentIndex(item);
        form.DisplayButton()->click();
    }
    // Grid row 0 is the header row, so the data rows run from 1 to GetVadodedizSGRowCount() - 1.
    QStringList EntryIds() {
        QStringList ids;
        VadodedizGridRows& rows = form.Rows();
        for (int r = 1; r < rows.GetVadodedizSGRowCount(); ++r)
            ids << SjisToQString(rows.Cell(kColEntryId, r));
        return ids;
    }
};

}  // namespace

// The filter lists "全て" first and then one item per insert-box row; nothing is chosen at first,
// yet the display button is already enabled.
void DisplayCommandTest::FilterHoldsAllAndTheInsertBoxes() {
    Window w;
    QStringList items;
    for (int i = 0; i < w.Filter()->count(); ++i) items << w.Filter()->itemText(i);
    QCOMPARE(items, QStringList({"全て", "なし", "トップ", "リンク集"}));
    QCOMPARE(w.Filter()->currentIndex(), -1);
    QVERIFY(w.form.DisplayButton()->isEnabled());
    // A new document's list holds only "なし".
    w.form.SetGridDocument({});
    // An empty document still gives two items, "全て" and "なし".
    QCOMPARE(w.Filter()->count(), 2);
    QCOMPARE(w.Filter()->itemText(1), QStringLiteral("なし"));
}

// With three records stored, displaying with no choice gives one information message, clears the
// earlier status text and leaves the grid without rows.
void DisplayCommandTest::NoChoiceAsksForOne() {
    Window w;
    AddNumberedRecords(w.form.Document().Store(), 3);
    w.form.SetStatusText(QStringLiteral("前の表示"));
    w.Display(-1);
    QCOMPARE(w.t.prompts.Messages().size(), 1);
    QCOMPARE(w.t.prompts.Messages()[0].look, MessageLook::Information);
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("掲載場所を選択してください！"));
    QCOMPARE(w.form.StatusText(), QString());
    QCOMPARE(w.form.GridModel().rowCount(), 0);
}

// Records are stored as 3, 1, 2 so that the sort by entry ID shows; afterwards no message appears,
// the cursor and selection sit on grid row 1 and the loading window is hidden again.
void DisplayCommandTest::AllRecordsSortedByEntryId() {
    Window w;
    VadodedizDataSource& store = w.form.Document().Store();
    AddRecord(store, Record({.siteName = "三番", .entryId = "08AB00003"}));
    AddRecord(store, Record({.siteName = "一番", .entryId = "08AB00001"}));
    AddRecord(store, Record({.siteName = "二番", .entryId = "08AB00002"}));
    w.Display(0);
    QVERIFY(w.t.prompts.Messages().isEmpty());
    QCOMPARE(w.EntryIds(), QStringList({"08AB00001", "08AB00002", "08AB00003"}));
    QCOMPARE(w.form.GridModel().rowCount(), 3);
    QCOMPARE(w.form.StatusText(), QStringLiteral("検索しました"));
    QCOMPARE(w.form.StringGrid()->CursorRow(), 1);
    QCOMPARE(w.form.Rows().Selection.CurrentRow, 1);
    QVERIFY(!w.form.Searching1()->isVisible());

    // Every row writes back into its own record.
    VadodedizGridRows& rows = w.form.Rows();
    // Each displayed row gets its own note and is written back through the grid rows.
    for (int r = 1; r <= 3; ++r) {
        rows.SetCell(kColNote, r, "note" + std::to_string(r));
        QVERIFY(rows.WriteVadodedizRecordToDataSource(r));
    }
    for (int r = 1; r <= 3; ++r) {
        // RecordIndexOfRow maps a grid row to its store index; with the rows sorted, grid row 3
        // (08AB00003) maps to store index 0, which must then hold note3.
        const std::int32_t index = rows.RecordIndexOfRow(r);
        QCOMPARE(std::string(store.TextAt(kSlotEntryId, index)),
                 std::string(rows.Cell(kColEntryId, r)));
        QCOMPARE(std::string(store.TextAt(kSlotNote, index)), "note" + std::to_string(r));
    }
    // Store order is untouched: record 0 is still 08AB00003.
    QCOMPARE(std::string(store.TextAt(kSlotEntryId, 0)), std::string("08AB00003"));
    QCOMPARE(std::string(store.TextAt(kSlotNote, 0)), std::string("note3"));
}

void DisplayCommandTest::OneInsertBox() {
    Window w;
    VadodedizDataSource& store = w.form.Document().Store();
    AddRecord(store, Record({.entryId = "08AB00004", .insertBoxes = {5, 0, 0, 0}}));
    AddRecord(store, Record({.entryId = "08AB00002", .insertBoxes = {7, 0, 0, 0}}));
    AddRecord(store, Record({.entryId = "08AB00003", .insertBoxes = {7, 5, 0, 0}}));
    AddRecord(store, Record({.entryId = "08AB00001", .insertBoxes = {0, 0, 0, 5}}));
    // Item 2 is ID 5, and a record qualifies with 5 in any of its four boxes: 04 (box 1), 03 (box
    // 2) and 01 (box 4) show, sorted, while 02 holds only 7.
    w.Display(2);  // "トップ", ID 5
    QCOMPARE(w.EntryIds(), QStringList({"08AB00001", "08AB00003", "08AB00004"}));
    // The box columns show the boxes' names.
    QCOMPARE(w.form.GridModel().DisplayText(2, kColInsertBox1), QStringLiteral("リンク集"));
    QCOMPARE(w.form.GridModel().DisplayText(2, kColInsertBox2), QStringLiteral("トップ"));
    // Grid row 1 is 08AB00001, whose first box is 0, and box ID 0 shows as an empty cell.
    QCOMPARE(w.form.GridModel().DisplayText(1, kColInsertBox1), QString());
    // A box nobody is in: an empty grid.
    AddRecord(store, Record({.entryId = "08AB00005", .insertBoxes = {5, 7, 5, 7}}));
    // Item 3 is ID 7: 02 and 03 have it in box 1 and the new 08AB00005 in boxes 2 and 4, while 04
    // and 01 have none.
    w.Display(3);
    QCOMPARE(w.EntryIds(), QStringList({"08AB00002", "08AB00003", "08AB00005"}));
}

void DisplayCommandTest::NoneShowsRecordsWithAnEmptyBox() {
    Window w;
    VadodedizDataSource& store = w.form.Document().Store();
    AddRecord(store, Record({.entryId = "08AB00002", .insertBoxes = {5, 7, 5, 7}}));
    AddRecord(store, Record({.entryId = "08AB00003", .insertBoxes = {5, 7, 5, 0}}));
    AddRecord(store, Record({.entryId = "08AB00001", .insertBoxes = {0, 0, 0, 0}}));
    // ID 0 matches any record with an empty box: 03 has box 4 at 0 and 01 has all four at 0, while
    // 02 has no 0.
    w.Display(1);  // "なし", ID 0
    QCOMPARE(w.EntryIds(), QStringList({"08AB00001", "08AB00003"}));
    // Nothing at all: the grid is empty, row 1 hidden.
    store.Initialize();
    w.Display(0);
    QCOMPARE(w.form.GridModel().rowCount(), 0);
    QCOMPARE(w.form.Rows().GetVadodedizSGRowCount(), 1);
    QCOMPARE(w.form.StatusText(), QStringLiteral("検索しました"));
}

// Checks the loading window's fixed look, then that Run shows it modally, centred on the shown
// main window, while the work runs, and hides it afterwards.
void DisplayCommandTest::LoadingWindowLooksAsItShould() {
    Window w;
    WaitingForm* loading = w.form.Searching1();
    QCOMPARE(loading->objectName(), QStringLiteral("Searching1Form"));
    QCOMPARE(loading->windowTitle(), QStringLiteral("検索中です"));
    QVERIFY(loading->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(loading->Label()->text(), QStringLiteral("検索中．．．"));
    QCOMPARE(loading->Label()->font().pixelSize(), 24);
    QCOMPARE(loading->Label()->palette().color(QPalette::WindowText), QColor(0xFF0000));
    QCOMPARE(loading->Timer1()->interval(), 200);
    QVERIFY(loading->Timer1()->isSingleShot());

    // While the work runs the window is shown modally, centred on the main
    // window; afterwards it is gone.
    w.form.show();
    bool wasShown = false;
    QPoint centre;
    loading->Run([&] {
        wasShown = loading->isVisible() && loading->isModal();
        centre = loading->frameGeometry().center();
    });
    QVERIFY(wasShown);
    // The two centres may differ by at most 2 pixels in x and y together.
    QVERIFY((centre - w.form.frameGeometry().center()).manhattanLength() <= 2);
    QVERIFY(!loading->isVisible());
}

// The settings change after the window is built, so the grid keeps the old widths until the
// display command applies the options.
void DisplayCommandTest::ColumnWidthsComeFromTheDisplayOptions() {
    Window w;
    w.document.settings.WideDispSiteName = true;
    w.document.settings.FoldInsertBox2 = true;
    QCOMPARE(w.form.StringGrid()->ColumnWidth(0),
             w.form.StringGrid()->ShownWidth(180));  // not until displayed
    w.Display(0);
    QCOMPARE(w.form.StringGrid()->ColumnWidth(0), w.form.StringGrid()->ShownWidth(240));
    // FoldInsertBox2 folds column 10, the third box, so column 9 stays at 64 while column 10 drops
    // to 4.
    QCOMPARE(w.form.StringGrid()->ColumnWidth(9), w.form.StringGrid()->ShownWidth(64));
    QCOMPARE(w.form.StringGrid()->ColumnWidth(10), w.form.StringGrid()->ShownWidth(4));
}

// Typing n, e, d, m and f on the grid must reach the five commands in that order.
void DisplayCommandTest::LetterKeysReachTheCommands() {
    Window w;
    QStringList called;
    MainFormGridCommands commands;
    commands.freshInsert = [&] { called << "new"; };
    commands.recordEdit = [&] { called << "edit"; };
    commands.deleteRows = [&] { called << "delete"; };
    commands.mail = [&] { called << "mail"; };
    commands.contact = [&] { called << "contact"; };
    w.form.SetGridCommands(commands);
    QTest::keyClicks(w.form.StringGrid(), QStringLiteral("nedmf"));
    QCOMPARE(called, QStringList({"new", "edit", "delete", "mail", "contact"}));
}

QTEST_MAIN(DisplayCommandTest)
#include "display_command_test.moc"
