// The record editor: controls, placement, loading and writing a row with
// every field, the insert-box lists, "更新" with its checks, the entry-date
// rule, "キャンセル", "初期化", the date buttons, "ブラウザ" and the
// out-of-range rows.
#include <QLabel>
#include <QTimer>

#include "fakes/test_context.h"
#include "gui/grid/grid_row.h"
#include "gui/records/regist_check_form.h"
#include "gui/util/sjis_byte_validator.h"
#include "record_editor_fixture.h"

using namespace kestrel;
using namespace kestrel::test;

// Each private slot is one case that builds its own RecordEditorFixture, so no window, store or
// fake carries state from one case to the next. A slot ending in _data fills the table that QFETCH
// reads in the slot of the same name, and QTest runs that slot once per newRow.
class RecordInputFormTest final : public QObject {
    Q_OBJECT
private slots:
    void WindowHasItsControlsInTabOrder();
    void PlacesItselfFromTheStoredPlaceOrCentred();
    void StartsWithTheResetValues();
    void LoadsEveryFieldOfTheRow();
    void UpdateWritesEveryFieldBackThroughTheStore();
    void InsertBoxListsShowRowsAndStoreIds_data();
    void InsertBoxListsShowRowsAndStoreIds();
    void UpdateListsEveryTextOverItsLimitInOrder();
    void OverlongTextsAreShownWholeAndTypingStopsAtTheLimit();
    void EntryDateRule_data();
    void EntryDateRule();
    void DateButtonsPutTodayIntoTheirBoxes();
    void CancelShowsTheLoadedValuesAndChangesNothing();
    void InitializeAsksAndResetsOnYesOnly();
    void BrowserOpensOnlyAnAddress_data();
    void BrowserOpensOnlyAnAddress();
    void RowOutOfRangeIsRefused();
    void ModalShowingReturnsOneOrTwo();
};

// Checks the window's fixed layout before any record is loaded: title, size 712x482, title-bar
// buttons, label, button and list texts, which edits carry a byte-limit validator, the two-column
// kind buttons, and the focus chain.
void RecordInputFormTest::WindowHasItsControlsInTabOrder() {
    RecordEditorFixture f;
    RecordInputForm& form = *f.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("相手サイト情報"));
    QCOMPARE(form.size(), QSize(712, 482));
    // Only the close button may be offered; the second check fails if any one of minimize,
    // maximize or context help is also set.
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                    Qt::WindowContextHelpButtonHint)));

    const struct {
        const char* name;
        const char* text;
    } labels[] = {
        {"EntryIdLabel", "登録ID"},
        {"EntryDateLabel", "登録日"},
        {"HailDateLabel", "申請日"},
        {"CompleteDateLabel", "完了日"},
        {"LinkStateLabel", "状態"},
        {"SiteNameLabel", "サイト名（半角64文字、全角32文字まで）"},
        {"CatchCopyLabel", "サブタイトル（半角255文字、全角127文字まで）"},
        {"MasterNameLabel", "管理人名（半角64文字、全角32文字まで）"},
        {"SiteUrlLabel", "トップページURL（255文字まで）"},
        {"LinkUrlLabel", "リンクページURL（255文字まで）"},
        {"MailAddressLabel", "メールアドレス（255文字まで）"},
        {"ContactFormLabel", "掲示板・メールフォームURL（255文字まで）"},
        {"BannerUrlLabel", "バナーURL（255文字まで）"},
        {"SummaryLabel", "サイト説明（半角255文字、全角127文字まで）"},
        {"NoteLabel", "備考（半角128文字、全角64文字まで）"},
        {"InsertBoxLabel1", "１"},
        {"InsertBoxLabel2", "２"},
        {"InsertBoxLabel3", "３"},
        {"InsertBoxLabel4", "４"},
    };
    // Find calls qFatal when no child has the name, so a renamed control stops the whole run here
    // instead of failing a single compare.
    for (const auto& l : labels)
        QCOMPARE(f.Find<QLabel>(l.name)->text(), QString::fromUtf8(l.text));

    const struct {
        const char* name;
        const char* text;
    } buttons[] = {{"EntryDateSetButton", "●"},    {"HailDateSetButton", "●"},
                   {"CompleteDateSetButton", "●"}, {"RegistCheckButton", "検"},
                   {"BrowserButton", "ブラウザ"},  {"RenewalButton", "更新"},
                   {"CancelButton", "キャンセル"}, {"InitializeButton", "初期化"}};
    for (const auto& b : buttons)
        QCOMPARE(f.Find<QPushButton>(b.name)->text(), QString::fromUtf8(b.text));
    QCOMPARE(f.Check("ThankMailCheckBox")->text(),
             QStringLiteral("返信状況（返信したらチェック）"));
    QCOMPARE(f.Check("CheckEnableCheckBox")->text(), QStringLiteral("相互リンク点検を有効にする"));
    QCOMPARE(f.Find<QGroupBox>("InsertBoxGroupBox")->title(), QStringLiteral("掲載場所"));

    // Byte limits; the boxes without one take any length.
    const struct {
        const char* name;
        int limit;  // -1: none
    } limits[] = {{"EntryIdEdit", -1},      {"EntryDateEdit", -1},    {"HailDateEdit", 10},
                  {"CompleteDateEdit", -1}, {"SiteNameEdit", 64},     {"CatchCopyEdit", 255},
                  {"MasterNameEdit", 64},   {"SiteUrlEdit", 255},     {"LinkUrlEdit", 255},
                  {"MailAddressEdit", 255}, {"ContactFormEdit", 255}, {"BannerUrlEdit", 255}};
    for (const auto& l : limits) {
        // qobject_cast gives null both when no validator is set and when the validator is some
        // other class, so a -1 row only proves that there is no SjisByteLimitValidator on that
        // box.
        const auto* validator =
            qobject_cast<const SjisByteLimitValidator*>(f.Edit(l.name)->validator());
        if (l.limit < 0) {
            QVERIFY2(!validator, l.name);
        } else {
            QVERIFY2(validator, l.name);
            // The limit is in bytes, which is what the labels count as 半角. SiteNameEdit's 64
            // therefore allows 32 two-byte characters.
            QCOMPARE(validator->MaxBytes(), l.limit);
        }
    }

    QComboBox* state = f.Combo("LinkStateComboBox");
    // The list is not editable, so only the five fixed texts can be chosen; the load test shows
    // LinkState 2 selecting 掲載, the third item.
    QVERIFY(!state->isEditable());
    QStringList items;
    for (int i = 0; i < state->count(); ++i) items << state->itemText(i);
    QCOMPARE(items, QStringList({"新規", "申請中", "掲載", "非掲載", "不明"}));
    const struct {
        const char* name;
        const char* title;
        QStringList items;
    } groups[] = {
        {"WhichHailRadioGroup", "申請方向", {"なし", "自分から", "相手から"}},
        {"TopSubRadioGroup", "リンクページ", {"トップページ", "サブページ", "両方"}},
        {"LinkKindRadioGroup",
         "リンク種類",
         {"テキスト", "バナー", "DLバナー", "両方", "IF-テキスト", "IF-バナー", "IF-DLバナー",
          "IF-両方"}},
    };
    for (const auto& g : groups) {
        RadioGroup* group = f.Radio(g.name);
        QCOMPARE(group->title(), QString::fromUtf8(g.title));
        QStringList texts;
        // Button(i) is walked in index order, which is the same order that ItemIndex and
        // SetItemIndex use in the later cases.
        for (int i = 0; i < group->Count(); ++i) texts << group->Button(i)->text();
        QCOMPARE(texts, g.items);
    }
    // Two columns of four kinds.
    form.show();
    // Geometry is only laid out once the window is shown, hence form.show() first. Button 4 on
    // button 0's row and further right means kinds 0-3 fill the left column and 4-7 the right.
    RadioGroup* kinds = f.Radio("LinkKindRadioGroup");
    QCOMPARE(kinds->Button(4)->y(), kinds->Button(0)->y());
    QVERIFY(kinds->Button(4)->x() > kinds->Button(0)->x());

    // Tab order, from the entry ID to "初期化".
    const QStringList expected = {"EntryIdEdit",
                                  "EntryDateEdit",
                                  "EntryDateSetButton",
                                  "HailDateEdit",
                                  "HailDateSetButton",
                                  "CompleteDateEdit",
                                  "CompleteDateSetButton",
                                  "LinkStateComboBox",
                                  "SiteNameEdit",
                                  "CatchCopyEdit",
                                  "MasterNameEdit",
                                  "SiteUrlEdit",
                                  "RegistCheckButton",
                                  "LinkUrlEdit",
                                  "MailAddressEdit",
                                  "ContactFormEdit",
                                  "BannerUrlEdit",
                                  "SummaryMemo",
                                  "InsertBoxComboBox1",
                                  "InsertBoxComboBox2",
                                  "InsertBoxComboBox3",
                                  "InsertBoxComboBox4",
                                  "ThankMailCheckBox",
                                  "CheckEnableCheckBox",
                                  "WhichHailRadioGroupItem0",
                                  "WhichHailRadioGroupItem1",
                                  "WhichHailRadioGroupItem2",
                                  "TopSubRadioGroupItem0",
                                  "TopSubRadioGroupItem1",
                                  "TopSubRadioGroupItem2",
                                  "LinkKindRadioGroupItem0",
                                  "LinkKindRadioGroupItem1",
                                  "LinkKindRadioGroupItem2",
                                  "LinkKindRadioGroupItem3",
                                  "LinkKindRadioGroupItem4",
                                  "LinkKindRadioGroupItem5",
                                  "LinkKindRadioGroupItem6",
                                  "LinkKindRadioGroupItem7",
                                  "NoteMemo",
                                  "BrowserButton",
                                  "RenewalButton",
                                  "CancelButton",
                                  "InitializeButton"};
    // The walk starts at EntryIdEdit and keeps only names listed in expected, skipping labels and
    // other widgets in the chain. The focus chain is circular, so a control that is missing or out
    // of order still ends the loop, because names repeat on the next lap until the count is
    // reached, and the compare then fails.
    QStringList chain;
    QWidget* w = f.Edit("EntryIdEdit");
    while (chain.size() < expected.size()) {
        if (expected.contains(w->objectName())) chain << w->objectName();
        w = w->nextInFocusChain();
    }
    QCOMPARE(chain, expected);
}

// Placement is decided when the window is constructed, from the two values stored in
// WindowPositions; hiding the window writes the current place back.
void RecordInputFormTest::PlacesItselfFromTheStoredPlaceOrCentred() {
    {
        RecordEditorFixture f;  // nothing stored: centred on the main window
        // With nothing stored the window is centred on the 1000x800 main window at (100,100): x =
        // 100 + 288/2 = 244, y = 100 + 318/2 = 259.
        QCOMPARE(f.form->pos(), QPoint(100 + (1000 - 712) / 2, 100 + (800 - 482) / 2));
    }
    {
        // The parts are built by hand because the fixture constructs its form at once, before a
        // place could be stored.
        TestContext t;
        WindowPositions positions;
        // The stored values are top then left, which the next check shows: top 30 and left 40 give
        // pos() (40, 30).
        positions.SetPlace(PlacedWindow::RecordInputForm, 30, 40);
        VadodedizDataSource store;
        DisplayOrder order;
        VadodedizGridRows rows(store, order);
        InsertBoxList boxes;
        QWidget main;
        main.setGeometry(100, 100, 1000, 800);
        RecordInputForm form(t.context, positions, rows, boxes, &main);
        QCOMPARE(form.pos(), QPoint(40, 30));
        // A freshly built form edits row 1 until SetEditRow says otherwise.
        QCOMPARE(form.EditRow(), 1);

        // Only one value stored: centred; left of the screen becomes 0.
        positions.SetPlace(PlacedWindow::RecordInputForm, 30, -1);
        // Centring over this main window gives x = -300 + (400-712)/2 = -456 and y = 10 +
        // (300-482)/2 = -81. Both are negative, and both come out as 0.
        main.setGeometry(-300, 10, 400, 300);
        RecordInputForm centred(t.context, positions, rows, boxes, &main);
        QCOMPARE(centred.pos(), QPoint(0, 0));

        // The place is remembered when the window is hidden.
        form.show();
        form.move(55, 66);
        form.hide();
        // move(55, 66) sets x 55 and y 66, and on hide the y goes to Top and the x to Left.
        QCOMPARE(positions.Top(PlacedWindow::RecordInputForm), 66);
        QCOMPARE(positions.Left(PlacedWindow::RecordInputForm), 55);
    }
}

void RecordInputFormTest::StartsWithTheResetValues() {
    RecordEditorFixture f;
    VadodedizDataSet reset;
    reset.SiteUrl = reset.LinkUrl = reset.ContactForm = reset.BannerUrl = "http://";
    // Values() equals a default-constructed set apart from the URLs, even though the state list
    // shows -1 and WhichHail shows 0. So no selection and the first item both read back as the
    // default value.
    QCOMPARE(f.form->Values(), reset);
    QCOMPARE(f.Edit("SiteUrlEdit")->text(), QStringLiteral("http://"));
    QCOMPARE(f.Edit("MailAddressEdit")->text(), QString());
    QCOMPARE(f.Combo("LinkStateComboBox")->currentIndex(), -1);
    QCOMPARE(f.Radio("LinkKindRadioGroup")->ItemIndex(), -1);
    QCOMPARE(f.Radio("WhichHailRadioGroup")->ItemIndex(), 0);
    QVERIFY(!f.Check("CheckEnableCheckBox")->isChecked());
}

// Loads a row from a two-record grid and checks that each control shows the matching field, then
// that Values() gives the record back exactly.
void RecordInputFormTest::LoadsEveryFieldOfTheRow() {
    RecordEditorFixture f;
    VadodedizDataSet other;
    other.EntryId = "08AB00001";
    f.Show({FullRecord(), other});
    QVERIFY(f.Open(2));  // sorted by entry ID: the full record is row 2

    QCOMPARE(f.Edit("EntryIdEdit")->text(), QStringLiteral("08AB00012"));
    QCOMPARE(f.Edit("EntryDateEdit")->text(), QStringLiteral("2008/01/02"));
    QCOMPARE(f.Edit("HailDateEdit")->text(), QStringLiteral("2008/01/15"));
    QCOMPARE(f.Edit("CompleteDateEdit")->text(), QStringLiteral("2008/02/03"));
    QCOMPARE(f.Combo("LinkStateComboBox")->currentText(), QStringLiteral("掲載"));
    QCOMPARE(f.Edit("SiteNameEdit")->text(), QStringLiteral("ねこの森"));
    QCOMPARE(f.Edit("CatchCopyEdit")->text(), QStringLiteral("猫と森の写真館"));
    QCOMPARE(f.Edit("MasterNameEdit")->text(), QStringLiteral("山田"));
    QCOMPARE(f.Edit("SiteUrlEdit")->text(), QStringLiteral("http://neko.example.jp/"));
    QCOMPARE(f.Edit("LinkUrlEdit")->text(), QStringLiteral("http://neko.example.jp/link.html"));
    QCOMPARE(f.Edit("MailAddressEdit")->text(), QStringLiteral("yamada@example.jp"));
    QCOMPARE(f.Edit("ContactFormEdit")->text(), QStringLiteral("http://neko.example.jp/bbs.cgi"));
    QCOMPARE(f.Edit("BannerUrlEdit")->text(), QStringLiteral("http://neko.example.jp/banner.gif"));
    // The stored "\r\n" appears as a plain "\n" in the memo. The compare on Values() below shows
    // that it is turned back into "\r\n" when read out.
    QCOMPARE(f.Memo("SummaryMemo")->toPlainText(), QStringLiteral("写真とエッセイ\n二行目"));
    QCOMPARE(f.Memo("NoteMemo")->toPlainText(), QStringLiteral("バナーは後で"));
    // The stored IDs 5, 2, 7 and 0 appear as the fixture's rows 1, 2, 3 and 0 (A, B, C, なし).
    QCOMPARE(f.Combo("InsertBoxComboBox1")->currentText(), QStringLiteral("相互A"));
    QCOMPARE(f.Combo("InsertBoxComboBox2")->currentText(), QStringLiteral("相互B"));
    QCOMPARE(f.Combo("InsertBoxComboBox3")->currentText(), QStringLiteral("相互C"));
    QCOMPARE(f.Combo("InsertBoxComboBox4")->currentText(), QStringLiteral("なし"));
    QVERIFY(f.Check("ThankMailCheckBox")->isChecked());
    QVERIFY(f.Check("CheckEnableCheckBox")->isChecked());
    QCOMPARE(f.Radio("WhichHailRadioGroup")->ItemIndex(), 2);
    QCOMPARE(f.Radio("TopSubRadioGroup")->ItemIndex(), 1);
    QCOMPARE(f.Radio("LinkKindRadioGroup")->ItemIndex(), 5);
    // Loading alone does not mark the form as updated; only a completed "更新" does.
    QVERIFY(!f.form->IsUpdated());
    // The round trip has to restore the "\r\n" in Summary and the insert-box IDs, not the rows
    // that the lists show.
    QCOMPARE(f.form->Values(), FullRecord());

    // The lists hold every row of the insert-box list, "なし" first.
    QComboBox* list = f.Combo("InsertBoxComboBox4");
    // The list holds the なし row plus the fixture's three rows.
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->itemText(0), QStringLiteral("なし"));
    QCOMPARE(list->itemText(3), QStringLiteral("相互C"));
}

// "更新" writes the edited values into the grid row, not into the store; the store only changes once
// the row is written back.
void RecordInputFormTest::UpdateWritesEveryFieldBackThroughTheStore() {
    RecordEditorFixture f;
    f.Show({FullRecord()});
    QVERIFY(f.Open(1));

    // Unchanged: the row and the record stay as they were.
    const GridRow before = f.rows.Row(1);
    // Even with no edits, "更新" closes with result 1 and sets IsUpdated, yet the row compares equal
    // to the snapshot.
    f.Click("RenewalButton");
    QCOMPARE(f.form->result(), 1);
    QVERIFY(f.form->IsUpdated());
    QVERIFY(f.rows.Row(1) == before);

    // Every field changed.
    QVERIFY(f.Open(1));
    f.Edit("EntryIdEdit")->setText(QStringLiteral("08AB00099"));
    f.Edit("EntryDateEdit")->setText(QStringLiteral("2009/09/09"));
    f.Edit("HailDateEdit")->setText(QStringLiteral("2009/10/10"));
    f.Edit("CompleteDateEdit")->setText(QString());
    f.Combo("LinkStateComboBox")->setCurrentIndex(4);
    f.Edit("SiteNameEdit")->setText(QStringLiteral("いぬの丘"));
    f.Edit("CatchCopyEdit")->setText(QString());
    f.Edit("MasterNameEdit")->setText(QStringLiteral("佐藤"));
    f.Edit("SiteUrlEdit")->setText(QStringLiteral("http://inu.example.jp/"));
    f.Edit("LinkUrlEdit")->setText(QStringLiteral("http://"));
    f.Edit("MailAddressEdit")->setText(QStringLiteral("sato@example.jp"));
    f.Edit("ContactFormEdit")->setText(QStringLiteral("http://inu.example.jp/form"));
    f.Edit("BannerUrlEdit")->setText(QStringLiteral("http://"));
    f.Memo("SummaryMemo")->setPlainText(QStringLiteral("一行目\n二行目\n三行目"));
    // List 1 at row 2 (相互B) stores ID 2, the smaller of B's two IDs. List 2 at row 0 (なし) and list
    // 3 with no selection both store nothing. List 4 at row 1 (相互A) stores 5.
    f.Combo("InsertBoxComboBox1")->setCurrentIndex(2);
    f.Combo("InsertBoxComboBox2")->setCurrentIndex(0);
    f.Combo("InsertBoxComboBox3")->setCurrentIndex(-1);
    f.Combo("InsertBoxComboBox4")->setCurrentIndex(1);
    f.Check("ThankMailCheckBox")->setChecked(false);
    f.Check("CheckEnableCheckBox")->setChecked(false);
    f.Radio("WhichHailRadioGroup")->SetItemIndex(0);
    // -1 clears every button, which is written the same way as an unset field.
    f.Radio("TopSubRadioGroup")->SetItemIndex(-1);
    f.Radio("LinkKindRadioGroup")->SetItemIndex(7);
    f.Memo("NoteMemo")->setPlainText(QStringLiteral("備考"));
    f.Click("RenewalButton");
    QCOMPARE(f.form->result(), 1);

    // The cells carry the encodings.
    const struct {
        int column;
        const char* cell;
    } cells[] = {{kColCheckEnable, ""}, {kColLinkState, "4"},   {kColTopSub, ""},
                 {kColLinkKind, "7"},   {kColThankMail, ""},    {kColWhichHail, ""},
                 {kColInsertBox1, "2"}, {kColInsertBox2, ""},   {kColInsertBox3, ""},
                 {kColInsertBox4, "5"}, {kColCompleteDate, ""}, {kColEntryDate, "2009/09/09"}};
    // Zero and unselected values become empty cells rather than "0": both unchecked boxes,
    // WhichHail 0, TopSub -1 and the two empty insert-box lists. The entry date is the typed one
    // because the record already had a date when loaded.
    for (const auto& c : cells)
        QCOMPARE(QString::fromStdString(std::string(f.rows.Cell(c.column, 1))),
                 QString::fromLatin1(c.cell));

    // Written back, the record holds every value.
    QVERIFY(f.rows.WriteVadodedizRecordToDataSource(1));
    QVERIFY(f.store.ReadRecord(f.rows.RecordIndexOfRow(1)));
    VadodedizDataSet expected;
    expected.EntryId = "08AB00099";
    expected.EntryDate = "2009/09/09";
    expected.HailDate = "2009/10/10";
    expected.LinkState = 4;
    expected.SiteName = Sjis("いぬの丘");
    expected.MasterName = Sjis("佐藤");
    expected.SiteUrl = "http://inu.example.jp/";
    expected.LinkUrl = "http://";
    expected.MailAddress = "sato@example.jp";
    expected.ContactForm = "http://inu.example.jp/form";
    expected.BannerUrl = "http://";
    // The memo's three lines come back with "\r\n" breaks.
    expected.Summary = Sjis("一行目\r\n二行目\r\n三行目");
    expected.InsertBox1 = 2;
    expected.InsertBox4 = 5;
    expected.LinkKind = 7;
    expected.Note = Sjis("備考");
    QCOMPARE(f.store.DataSet, expected);

    // Shown again, the record reads as written.
    QVERIFY(f.Open(1));
    QCOMPARE(f.form->Values(), expected);
    QCOMPARE(f.Memo("SummaryMemo")->toPlainText(), QStringLiteral("一行目\n二行目\n三行目"));
}

// Each row sets an ID directly into the row's third insert-box cell, then gives the list row that
// should be shown and the cell that "更新" should leave.
void RecordInputFormTest::InsertBoxListsShowRowsAndStoreIds_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("shownRow");
    QTest::addColumn<QString>("storedCell");
    // Rows: なし, 相互A (ID 5), 相互B (IDs 2 and 9), 相互C (ID 7).
    QTest::newRow("none") << 0 << 0 << "";
    QTest::newRow("A by its only ID") << 5 << 1 << "5";
    QTest::newRow("B by its smaller ID") << 2 << 2 << "2";
    // ID 9 selects B's row, and writing back stores B's smaller ID, so the 9 is lost.
    QTest::newRow("B by its larger ID is stored as the smaller") << 9 << 2 << "2";
    QTest::newRow("C") << 7 << 3 << "7";
    // An ID that no row owns shows なし and is written back as an empty cell.
    QTest::newRow("free ID shows なし") << 42 << 0 << "";
    // Here the list shows no selection at all, and "更新" again leaves the cell empty.
    QTest::newRow("ID beyond the table shows nothing") << 1500 << -1 << "";
}

void RecordInputFormTest::InsertBoxListsShowRowsAndStoreIds() {
    QFETCH(int, id);
    QFETCH(int, shownRow);
    QFETCH(QString, storedCell);
    RecordEditorFixture f;
    VadodedizDataSet record;
    record.EntryId = "X1";
    f.Show({record});
    // SetNumberCell puts the raw ID into the grid cell after the record has been shown, so the
    // store never sees it.
    f.rows.SetNumberCell(kColInsertBox3, 1, id);
    QVERIFY(f.Open(1));
    QCOMPARE(f.Combo("InsertBoxComboBox3")->currentIndex(), shownRow);
    f.Click("RenewalButton");
    QCOMPARE(QString::fromStdString(std::string(f.rows.Cell(kColInsertBox3, 1))), storedCell);
}

// "更新" checks byte lengths of the texts before writing, lists every text that is too long in one
// warning, and then leaves the window open with nothing written.
void RecordInputFormTest::UpdateListsEveryTextOverItsLimitInOrder() {
    RecordEditorFixture f;
    VadodedizDataSet record = FullRecord();
    // 129 bytes is one more than the note's 128-byte limit.
    record.Note = std::string(129, 'n');
    f.Show({record});
    QVERIFY(f.Open(1));
    const GridRow before = f.rows.Row(1);

    // Set from outside, the boxes take any length; the check counts bytes.
    f.Edit("SiteNameEdit")->setText(QString(32, QChar(0x3042)) + QStringLiteral("a"));  // 65 bytes
    // 200 bytes passes the box's 255-byte validator, but "更新" rejects it, while 128 is accepted
    // below; the check's limit for the address therefore lies between the two.
    f.Edit("MailAddressEdit")->setText(QString(200, QLatin1Char('m')));  // the box takes 255
    // 7 + 249 = 256 bytes, one over the 255 allowed.
    f.Edit("BannerUrlEdit")->setText(QStringLiteral("http://") + QString(249, QLatin1Char('b')));
    f.Click("RenewalButton");

    // One warning holds the four faults in the order of the fields, each on its own line ending in
    // "\n" and giving the byte count.
    QCOMPARE(f.t.prompts.Messages().size(), 1);
    QCOMPARE(f.t.prompts.Messages().first().look, MessageLook::Warning);
    QCOMPARE(f.t.prompts.LastText(),
             QStringLiteral("サイト名の文字数が多すぎます！（半角 65 文字）\n"
                            "メールアドレスの文字数が多すぎます！（半角 200 文字）\n"
                            "バナーURLの文字数が多すぎます！（半角 256 文字）\n"
                            "備考の文字数が多すぎます！（半角 129 文字）\n"));
    // The window stays, nothing is written.
    QVERIFY(f.form->isVisible());
    // After a failed check the form is not updated and the row still equals the snapshot.
    QVERIFY(!f.form->IsUpdated());
    QVERIFY(f.rows.Row(1) == before);

    // Corrected, "更新" goes through.
    f.t.prompts.Clear();
    f.Edit("SiteNameEdit")->setText(QStringLiteral("短い名前"));
    f.Edit("MailAddressEdit")->setText(QString(128, QLatin1Char('m')));
    f.Edit("BannerUrlEdit")->setText(QStringLiteral("http://"));
    // 128 bytes is exactly the note's limit and is accepted.
    f.Memo("NoteMemo")->setPlainText(QString(128, QLatin1Char('n')));
    f.Click("RenewalButton");
    QVERIFY(f.t.prompts.Messages().isEmpty());
    QCOMPARE(f.form->result(), 1);
    QCOMPARE(f.rows.Cell(kColMailAddress, 1), std::string(128, 'm'));
}

void RecordInputFormTest::OverlongTextsAreShownWholeAndTypingStopsAtTheLimit() {
    RecordEditorFixture f;
    VadodedizDataSet record = FullRecord();
    record.SiteName = std::string(65, 's');  // brought in by an import
    record.Note = std::string(200, 'n');
    f.Show({record});
    QVERIFY(f.Open(1));
    // A text already over its limit is loaded whole (65 and 200 characters), not cut; only typing
    // is held back.
    QCOMPARE(f.Edit("SiteNameEdit")->text().size(), 65);
    QCOMPARE(f.Memo("NoteMemo")->toPlainText().size(), 200);

    f.Click("RenewalButton");
    // "更新" refuses the loaded record as it stands, with the same messages as for edited text.
    QCOMPARE(f.t.prompts.LastText(),
             QStringLiteral("サイト名の文字数が多すぎます！（半角 65 文字）\n"
                            "備考の文字数が多すぎます！（半角 200 文字）\n"));

    // Shortening an over-long memo is allowed; growing it is not.
    QPlainTextEdit* note = f.Memo("NoteMemo");
    note->setFocus();
    note->moveCursor(QTextCursor::End);
    // Backspace may shorten the 200-byte memo to 199, but "x" is refused, because 200 bytes would
    // still be over 128.
    QTest::keyClick(note, Qt::Key_Backspace);
    QCOMPARE(note->toPlainText().size(), 199);
    QTest::keyClicks(note, "x");
    QCOMPARE(note->toPlainText().size(), 199);

    // Within the limit, typing stops at it: a line break counts two bytes.
    note->setPlainText(QString(126, QLatin1Char('n')));
    note->moveCursor(QTextCursor::End);
    QTest::keyClick(note, Qt::Key_Return);
    QCOMPARE(note->toPlainText().size(), 127);
    QTest::keyClicks(note, "x");
    QCOMPARE(note->toPlainText().size(), 127);

    QLineEdit* name = f.Edit("SiteNameEdit");
    // 63 + "a" reaches 64 bytes, so the "b" is dropped.
    name->setText(QString(63, QLatin1Char('s')));
    name->setFocus();
    name->end(false);
    QTest::keyClicks(name, "ab");
    QCOMPARE(name->text().size(), 64);
}

// The entry date written by "更新" depends on whether the loaded record had one and on whether the
// date button was pressed; today is the fixture's fixed 2008/03/07.
void RecordInputFormTest::EntryDateRule_data() {
    QTest::addColumn<QString>("storedDate");
    QTest::addColumn<bool>("pressDateButton");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // A record loaded without a date gets today, and the typed text is ignored.
    QTest::newRow("no date: today even when one was typed") << "" << false << "2001/01/01"
                                                            << "2008/03/07";
    QTest::newRow("no date, box left empty") << "" << false << ""
                                             << "2008/03/07";
    QTest::newRow("a date: the box's text") << "2002/02/02" << false << "2003/03/03"
                                            << "2003/03/03";
    // A record that had a date keeps whatever the box holds, even when it is empty.
    QTest::newRow("a date emptied stays empty") << "2002/02/02" << false << ""
                                                << "";
    // After the button, an undated record also takes the box's text, so pressing it switches off
    // the fill-in with today.
    QTest::newRow("after the button: whatever the box holds") << "" << true << "2004/04/04"
                                                              << "2004/04/04";
}

void RecordInputFormTest::EntryDateRule() {
    QFETCH(QString, storedDate);
    QFETCH(bool, pressDateButton);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    RecordEditorFixture f;
    VadodedizDataSet record;
    record.EntryDate = QStringToSjis(storedDate);
    f.Show({record});
    QVERIFY(f.Open(1));
    // The button is clicked before setText, so the box's final text is the typed one and not
    // today's date.
    if (pressDateButton) f.Click("EntryDateSetButton");
    f.Edit("EntryDateEdit")->setText(typed);
    f.Click("RenewalButton");
    QCOMPARE(QString::fromStdString(std::string(f.rows.Cell(kColEntryDate, 1))), written);
}

// Each date button fills its box with the clock's date as "yyyy/MM/dd"; the boxes and then the
// grid cells both show it.
void RecordInputFormTest::DateButtonsPutTodayIntoTheirBoxes() {
    RecordEditorFixture f;
    f.Show({FullRecord()});
    QVERIFY(f.Open(1));
    const struct {
        const char* button;
        const char* edit;
        int column;
    } dates[] = {{"EntryDateSetButton", "EntryDateEdit", kColEntryDate},
                 {"HailDateSetButton", "HailDateEdit", kColHailDate},
                 {"CompleteDateSetButton", "CompleteDateEdit", kColCompleteDate}};
    for (const auto& d : dates) {
        f.Click(d.button);
        QCOMPARE(f.Edit(d.edit)->text(), QStringLiteral("2008/03/07"));
    }
    QCOMPARE(f.form->Values().EntryDate, std::string("2008/03/07"));
    QCOMPARE(f.form->Values().HailDate, std::string("2008/03/07"));
    QCOMPARE(f.form->Values().CompleteDate, std::string("2008/03/07"));
    f.Click("RenewalButton");
    for (const auto& d : dates) QCOMPARE(f.rows.Cell(d.column, 1), std::string_view("2008/03/07"));
}

// "キャンセル" closes with result 2, leaves the row as it was, and puts the loaded values back into the
// edited controls.
void RecordInputFormTest::CancelShowsTheLoadedValuesAndChangesNothing() {
    RecordEditorFixture f;
    f.Show({FullRecord()});
    QVERIFY(f.Open(1));
    const GridRow before = f.rows.Row(1);
    f.Edit("SiteNameEdit")->setText(QStringLiteral("変更"));
    f.Radio("LinkKindRadioGroup")->SetItemIndex(0);
    f.Click("CancelButton");
    QCOMPARE(f.form->result(), 2);
    QVERIFY(!f.form->isVisible());
    QVERIFY(f.rows.Row(1) == before);
    QCOMPARE(f.Edit("SiteNameEdit")->text(), QStringLiteral("ねこの森"));
    QCOMPARE(f.Radio("LinkKindRadioGroup")->ItemIndex(), 5);
}

// "初期化" asks first; only Yes resets the controls to the reset values, and nothing is written until
// "更新".
void RecordInputFormTest::InitializeAsksAndResetsOnYesOnly() {
    RecordEditorFixture f;
    f.Show({FullRecord()});
    QVERIFY(f.Open(1));

    // QueueAnswer sets the reply that the fake gives to the next question asked.
    f.t.prompts.QueueAnswer(Answer::No);
    f.Click("InitializeButton");
    QCOMPARE(f.t.prompts.Messages().size(), 1);
    QCOMPARE(f.t.prompts.Messages().first().text,
             QStringLiteral("このサイト情報を初期化しますか？"));
    QCOMPARE(f.t.prompts.Messages().first().look, MessageLook::Plain);
    QCOMPARE(f.t.prompts.Messages().first().buttons, MessageButtons::YesNo);
    QCOMPARE(f.Edit("EntryIdEdit")->text(), QStringLiteral("08AB00012"));
    QCOMPARE(f.form->Values(), FullRecord());

    f.t.prompts.QueueAnswer(Answer::Yes);
    f.Click("InitializeButton");
    QCOMPARE(f.Edit("EntryIdEdit")->text(), QString());
    QCOMPARE(f.Edit("EntryDateEdit")->text(), QString());
    QCOMPARE(f.Edit("SiteNameEdit")->text(), QString());
    for (const char* url : {"SiteUrlEdit", "LinkUrlEdit", "ContactFormEdit", "BannerUrlEdit"})
        QCOMPARE(f.Edit(url)->text(), QStringLiteral("http://"));
    QCOMPARE(f.Edit("MailAddressEdit")->text(), QString());
    QCOMPARE(f.Combo("LinkStateComboBox")->currentIndex(), -1);
    // Unlike the state list, which is left with no selection, the insert-box lists go back to row
    // 0 (なし).
    QCOMPARE(f.Combo("InsertBoxComboBox1")->currentIndex(), 0);
    QCOMPARE(f.Radio("TopSubRadioGroup")->ItemIndex(), -1);
    QCOMPARE(f.Radio("WhichHailRadioGroup")->ItemIndex(), 0);
    QVERIFY(!f.Check("ThankMailCheckBox")->isChecked());
    QCOMPARE(f.Memo("SummaryMemo")->toPlainText(), QString());

    // "更新" then writes an empty entry ID and today's entry date.
    f.Click("RenewalButton");
    QCOMPARE(f.rows.Cell(kColEntryId, 1), std::string_view(""));
    QCOMPARE(f.rows.Cell(kColEntryDate, 1), std::string_view("2008/03/07"));
    QCOMPARE(f.rows.Cell(kColSiteUrl, 1), std::string_view("http://"));
    QCOMPARE(f.rows.Cell(kColLinkState, 1), std::string_view(""));
}

void RecordInputFormTest::BrowserOpensOnlyAnAddress_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("opened");
    QTest::newRow("empty") << ""
                           << "URLがありません！" << false;
    QTest::newRow("placeholder") << "http://"
                                 << "URLがありません！" << false;
    // The bare-prefix check ignores case.
    QTest::newRow("placeholder in capitals") << "HTTP://"
                                             << "URLがありません！" << false;
    QTest::newRow("address") << "http://inu.example.jp/"
                             << "" << true;
    QTest::newRow("https") << "https://inu.example.jp/a"
                           << "" << true;
    QTest::newRow("not a web address") << "file:///etc/passwd"
                                       << "URLを開けませんでした！" << false;
}

void RecordInputFormTest::BrowserOpensOnlyAnAddress() {
    QFETCH(QString, url);
    QFETCH(QString, message);
    QFETCH(bool, opened);
    RecordEditorFixture f;
    f.Show({FullRecord()});
    QVERIFY(f.Open(1));
    // The edited address counts, not the stored one.
    f.Edit("SiteUrlEdit")->setText(url);
    f.Click("BrowserButton");
    // When nothing goes wrong no message is recorded, and LastText is then empty.
    QCOMPARE(f.t.prompts.LastText(), message);
    if (!message.isEmpty()) QCOMPARE(f.t.prompts.Messages().first().look, MessageLook::Information);
    // The fake shell records each URL passed to it, so an empty list means nothing was opened.
    QCOMPARE(f.t.shell.Urls(), opened ? QStringList{url} : QStringList{});
    // The window stays open whatever the outcome.
    QVERIFY(f.form->isVisible());
}

// A row the grid does not hold is refused, both at showing and at "更新", with a warning and result
// 2.
void RecordInputFormTest::RowOutOfRangeIsRefused() {
    const QString editText = QStringLiteral("インデックスが範囲外でレコードを編集できません！");
    {
        RecordEditorFixture f;  // an empty grid: row 1 is hidden
        f.form->SetEditRow(1);
        // exec() returns 2 without the window ever being shown, which the isVisible check
        // confirms.
        QCOMPARE(f.form->exec(), 2);
        QCOMPARE(f.t.prompts.LastText(), editText);
        QCOMPARE(f.t.prompts.Messages().first().look, MessageLook::Warning);
        QVERIFY(!f.form->isVisible());
    }
    // With one record, rows 0, 2 and -1 all fall outside the grid.
    for (int row : {0, 2, -1}) {
        RecordEditorFixture f;
        f.Show({FullRecord()});
        f.form->SetEditRow(row);
        QCOMPARE(f.form->exec(), 2);
        QCOMPARE(f.t.prompts.LastText(), editText);
    }
    {
        // The grid lost the row while the window was open.
        RecordEditorFixture f;
        f.Show({FullRecord()});
        QVERIFY(f.Open(1));
        // ResetGrid removes the row while the editor is open, so "更新" gives the update warning
        // rather than the edit warning, and closes with 2.
        f.rows.ResetGrid();
        f.Click("RenewalButton");
        QCOMPARE(f.t.prompts.LastText(),
                 QStringLiteral("インデックスが範囲外でレコードを更新できません！"));
        QCOMPARE(f.form->result(), 2);
        QVERIFY(!f.form->isVisible());
    }
}

// Runs the real modal loop. A zero-delay single shot fires once exec() is processing events and
// ends the dialog from inside: "更新" gives 1, and closing or Escape gives 2.
void RecordInputFormTest::ModalShowingReturnsOneOrTwo() {
    RecordEditorFixture f;
    f.Show({FullRecord()});
    f.form->SetEditRow(1);
    // The edit row set before the first exec() still holds for the two later calls on the same
    // form.
    QTimer::singleShot(0, f.form.get(), [&] { f.Click("RenewalButton"); });
    QCOMPARE(f.form->exec(), 1);

    QTimer::singleShot(0, f.form.get(), [&] { f.form->close(); });
    QCOMPARE(f.form->exec(), 2);
    QTimer::singleShot(0, f.form.get(), [&] { QTest::keyClick(f.form.get(), Qt::Key_Escape); });
    QCOMPARE(f.form->exec(), 2);
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(RecordInputFormTest)
#include "record_input_form_test.moc"
