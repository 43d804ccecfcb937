// The CSV import window: controls, file display and preview, the checks in
// their order, the import into the document and the main window's reaction.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "core/document/vadodediz_list.h"
#include "core/list/vadodediz_data_source.h"
#include "core/settings/document_settings.h"
#include "core/settings/insert_box_list.h"
#include "core/support/sjis_literal.h"
#include "fakes/test_context.h"
#include "gui/import/import_columns_panel.h"
#include "gui/import/import_commands.h"
#include "gui/import/import_csv_form.h"
#include "gui/main/main_form.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// The open document, with its holders by name.
struct Document {
    // list is declared first, so it is built before the three references below bind to its store,
    // insert boxes and settings; moving it after them would bind them into an object not yet
    // constructed.
    VadodedizList list;
    VadodedizDataSource& store = list.Store();
    InsertBoxList& boxes = list.InsertBoxes();
    DocumentSettings& settings = list.Settings();
};

// Opens without QIODevice::Text, so the CRLF line ends in the bytes reach the file unchanged; the
// path is returned whether or not the open and write succeeded.
QString WriteFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

// Seven CRLF lines: a header, two rows with Japanese text, the second quoting a field that holds a
// comma, then four plain rows; with the header skipped an import yields 7 - 1 = 6 records.
const std::string kCsv = S("名前,URL,メモ\r\n") + S("犬の丘,http://dog.jp/d/index.html,わん\r\n") +
                         S("\"猫, 森\",https://cat.jp/c/,にゃ\r\n") +
                         "a,b,c\r\nd,e,f\r\ng,h,i\r\nj,k,l\r\n";

}  // namespace

// Each slot builds its own TestContext and document, so no prompt queue or stored record carries
// over from one test to the next.
class ImportCsvFormTest final : public QObject {
    Q_OBJECT
private slots:
    // Checks the reset state: the sixteen column lists ComboBox1..ComboBox16, each with 14 items
    // and showing なし, the checked boxes, and Settings giving 0 for the three combo boxes.
    void ControlsAndResetValues();
    void ShowsAFileOrRefusesIt();
    void ChecksInOrder();
    void ImportsAndReportsOk();
    void EntryIdsRunningOutKeepTheRowsBefore();
    void MainWindowShowsTheChosenInsertBoxAndMarksTheDocument();
    void EveryColumnListCanBeReached();
};

void ImportCsvFormTest::ControlsAndResetValues() {
    TestContext t;
    Document d;
    ImportCSVForm form(t.context, d.list, nullptr);
    QCOMPARE(form.windowTitle(), QStringLiteral("インポートＣＳＶ"));
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    for (int k = 1; k <= 16; ++k) {
        auto* box = form.findChild<QComboBox*>(QStringLiteral("ComboBox%1").arg(k));
        QVERIFY(box);
        QCOMPARE(box->count(), 14);
        QCOMPARE(box->currentText(), QStringLiteral("なし"));
    }
    // Index 13 is the last of the 14 items, so 備考 ends every column list.
    QCOMPARE(form.Columns()->ColumnList(0)->itemText(13), QStringLiteral("備考"));
    QVERIFY(form.HeaderCheckBox()->isChecked());
    QVERIFY(form.Columns()->ThankMailCheckBox()->isChecked());
    QCOMPARE(form.Columns()->LinkKindComboBox()->itemText(7), QStringLiteral("IF-ﾃｷｽﾄ＋ﾊﾞﾅｰ"));
    const ImportSettings s = form.Columns()->Settings();
    QCOMPARE(s.WhichHail, 0);
    QCOMPARE(s.TopSub, 0);
    QCOMPARE(s.LinkKind, 0);
    // Typed text leaves no item chosen.
    form.Columns()->LinkKindComboBox()->setEditText(QStringLiteral("何か"));
    // A consumer of Settings must accept -1 besides the item indices.
    QCOMPARE(form.Columns()->Settings().LinkKind, -1);
    // QVERIFY2 reports the missing widget's name as the failure text.
    for (const char* name :
         {"DisplayCSVFileButton", "StartImportCSVButton", "ClearButton", "CancelButton",
          "PreviewStringGrid", "WhichHailComboBox", "LinkPageComboBox", "InsertBoxComboBox4"})
        QVERIFY2(form.findChild<QWidget*>(QString::fromLatin1(name)), name);
}

void ImportCsvFormTest::ShowsAFileOrRefusesIt() {
    TestContext t;
    Document d;
    QTemporaryDir dir;
    ImportCSVForm form(t.context, d.list, nullptr);
    // The fake prompts hand the queued name to the next file dialog, so the click reads p.csv with
    // no real dialog shown.
    t.prompts.QueueFileName(WriteFile(dir, "p.csv", kCsv));
    form.DisplayCSVFileButton()->click();
    QCOMPARE(t.prompts.FileDialogs().last().request.caption,
             QStringLiteral("CSVファイルを選択してください"));
    ImportColumnsPanel* columns = form.Columns();
    QCOMPARE(columns->PreviewItem(0, 0)->text(), QStringLiteral("名前"));
    // Row 2 is the quoted field: the quotes are dropped and the inner comma kept, so the whole
    // text stays in column 0.
    QCOMPARE(columns->PreviewItem(2, 0)->text(), QStringLiteral("猫, 森"));
    // Row 0 is the header, so row 4 is d,e,f and its column 2 is f.
    QCOMPARE(columns->PreviewItem(4, 2)->text(), QStringLiteral("f"));
    // Row 5 would be g,h,i: the preview stops at five rows, header included, though the file has
    // seven.
    QVERIFY(!columns->PreviewItem(5, 0));  // five rows

    // The same content under a .txt name is refused by its extension before being read.
    t.prompts.QueueFileName(WriteFile(dir, "p.txt", kCsv));
    form.DisplayCSVFileButton()->click();
    QCOMPARE(t.prompts.LastText(), QStringLiteral("取り込めるのはCSVファイルだけです！"));
    // A .csv name that does not exist passes the extension check and fails at opening, shown with
    // the error look.
    t.prompts.QueueFileName(dir.filePath(QStringLiteral("gone.csv")));
    form.DisplayCSVFileButton()->click();
    QCOMPARE(t.prompts.LastText(), QStringLiteral("ファイルを開けませんでした！"));
    QCOMPARE(t.prompts.Messages().last().look, MessageLook::Error);
    QCOMPARE(columns->PreviewItem(0, 0)->text(), QStringLiteral("名前"));  // as before

    // Clear empties the preview, so even cell (0, 0) no longer exists.
    form.ClearButton()->click();
    QVERIFY(!columns->PreviewItem(0, 0));
}

void ImportCsvFormTest::ChecksInOrder() {
    TestContext t;
    Document d;
    QTemporaryDir dir;
    ImportCSVForm form(t.context, d.list, nullptr);
    // With no column list chosen, the first check fails before the file is even considered.
    form.StartImportCSVButton()->click();
    QCOMPARE(t.prompts.LastText(), QStringLiteral("項目名を選択してください！"));
    // The same field chosen in two lists trips the duplicate check, the second in order.
    form.Columns()->ColumnList(0)->setCurrentIndex(kImportSiteName);
    form.Columns()->ColumnList(3)->setCurrentIndex(kImportSiteName);
    form.StartImportCSVButton()->click();
    QCOMPARE(t.prompts.LastText(),
             QStringLiteral("項目名の選択が重複しています！\nやり直してください！"));
    // With the duplicate resolved, the next check demands that a file was displayed first.
    form.Columns()->ColumnList(3)->setCurrentIndex(kImportNote);
    form.StartImportCSVButton()->click();
    QCOMPARE(t.prompts.LastText(), QStringLiteral("ファイル表示から始めてください！"));
    const QString path = WriteFile(dir, "p.csv", kCsv);
    t.prompts.QueueFileName(path);
    form.DisplayCSVFileButton()->click();
    // The preview stays after the file is deleted, so only the last check, the file's existence at
    // import time, fails, and nothing is stored.
    QFile::remove(path);
    form.StartImportCSVButton()->click();
    QCOMPARE(t.prompts.LastText(), QStringLiteral("ファイルが見付かりません！"));
    QCOMPARE(d.store.RecordCount(), 0);
    // Every message of this sequence has the information look, unlike the error look for an
    // unreadable file at display.
    for (const auto& shown : t.prompts.Messages()) QCOMPARE(shown.look, MessageLook::Information);
}

void ImportCsvFormTest::ImportsAndReportsOk() {
    TestContext t;
    Document d;
    // With symbol K and three digits, the first record's ID ends in K001.
    d.settings.EntryIdSymbol = "K";
    d.settings.EntryIdDigits = 3;
    QTemporaryDir dir;
    ImportCSVForm form(t.context, d.list, nullptr);
    form.show();
    t.prompts.QueueFileName(WriteFile(dir, "p.csv", kCsv));
    form.DisplayCSVFileButton()->click();
    form.Columns()->ColumnList(0)->setCurrentIndex(kImportSiteName);
    form.Columns()->ColumnList(1)->setCurrentIndex(kImportSiteUrl);
    // Only columns 0 and 1 are assigned, as site name and URL; the header line is skipped.
    form.StartImportCSVButton()->click();
    QCOMPARE(t.prompts.LastText(), QStringLiteral("CSVファイルを取り込みました！"));
    QCOMPARE(d.store.RecordCount(), 6);
    // Six records took the numbers 1 to 6, so the next free number is 7.
    QCOMPARE(d.settings.NextEntryNumber, 7);
    d.store.ReadRecord(0);
    QCOMPARE(d.store.DataSet.EntryId, std::string("08K001"));
    QCOMPARE(d.store.DataSet.EntryDate, std::string("2008/04/01"));
    // The start button stays enabled after an import, allowing a second run in the same opening.
    QVERIFY(form.StartImportCSVButton()->isEnabled());
    // The same file again completes and adds only what has no directory.
    form.StartImportCSVButton()->click();
    // 6 to 10: the four rows whose URL column holds b, e, h or k are added again, while the two
    // http(s) rows already stored are not.
    QCOMPARE(d.store.RecordCount(), 10);
    form.CancelButton()->click();
    // Any import during the opening makes closing report kOk, even through Cancel.
    QCOMPARE(form.result(), ImportCSVForm::kOk);
    QVERIFY(form.ChangedDocument());

    // A new opening without an import reports No.
    form.show();
    form.CancelButton()->click();
    // The result belongs to the opening: the earlier import does not make this one kOk.
    QCOMPARE(form.result(), ImportCSVForm::kNo);
}

void ImportCsvFormTest::EntryIdsRunningOutKeepTheRowsBefore() {
    TestContext t;
    Document d;
    d.settings.EntryIdSymbol = "K";
    d.settings.EntryIdDigits = 3;
    // With three digits the numbers 998 and 999 are the last available.
    d.settings.NextEntryNumber = 998;  // two entry IDs left
    QTemporaryDir dir;
    ImportCSVForm form(t.context, d.list, nullptr);
    form.show();
    t.prompts.QueueFileName(WriteFile(dir, "p.csv", kCsv));
    form.DisplayCSVFileButton()->click();
    form.Columns()->ColumnList(0)->setCurrentIndex(kImportSiteName);
    form.Columns()->ColumnList(1)->setCurrentIndex(kImportSiteUrl);
    // Six rows are wanted but two IDs remain, so the import stops after two with a warning.
    form.StartImportCSVButton()->click();
    QCOMPARE(t.prompts.Messages().last().look, MessageLook::Warning);
    QCOMPARE(t.prompts.LastText(),
             QStringLiteral("登録IDの連番が上限に達しました！\nこれ以上取り込めません！\n"
                            "その他の設定で登録IDの桁数を増やして下さい！"));
    QCOMPARE(d.store.RecordCount(), 2);
    // The counter stops one past the last number used, 999 + 1 = 1000, and the two stored rows are
    // kept.
    QCOMPARE(d.settings.NextEntryNumber, 1000);
    form.CancelButton()->click();
    // A cut-short import still changed the document, so the result is kOk.
    QCOMPARE(form.result(), ImportCSVForm::kOk);
    QVERIFY(form.ChangedDocument());
}

void ImportCsvFormTest::MainWindowShowsTheChosenInsertBoxAndMarksTheDocument() {
    TestContext t;
    MainForm main(t.context);
    // FormCreate must succeed before the document and its commands are used.
    QVERIFY(main.FormCreate());
    VadodedizList& document = main.Document();
    document.InsertBoxes().SetRows(
        {{InsertBoxList::kNoneName, ""}, {S("リンク集"), "http://me/l/"}});
    // Pairs the value 5 with insert-box row 1; choosing that row in the second insert-box list
    // later stores 5 in InsertBox2.
    document.InsertBoxes().SetIdEntry(5, 1);
    // Refills the main window's display filter from the insert boxes just set.
    main.FillDisplayFilter();
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "p.csv", kCsv);
    auto* commands = main.findChild<ImportCommands*>(QStringLiteral("ImportCommands"));
    QVERIFY(commands);
    QAction* action = main.Command(QStringLiteral("MenuFileImportCSV"));
    QVERIFY(action->isEnabled());
    QVERIFY(main.Command(QStringLiteral("MenuFileImportHtml"))->isEnabled());

    // Closing without an import changes nothing.
    QTimer::singleShot(0, commands, [commands] { commands->CsvForm()->CancelButton()->click(); });
    action->trigger();
    // Closing without an import leaves the document unmodified.
    QVERIFY(!document.IsModified());

    QTimer::singleShot(0, commands, [&] {
        ImportCSVForm* form = commands->CsvForm();
        // The list offers exactly the two rows set above, kNoneName and リンク集.
        QCOMPARE(form->Columns()->InsertBoxComboBox(1)->count(), 2);
        t.prompts.QueueFileName(path);
        form->DisplayCSVFileButton()->click();
        // Only column 1 is assigned, as the URL; the header is skipped, so six records are added.
        form->Columns()->ColumnList(1)->setCurrentIndex(kImportSiteUrl);
        form->Columns()->InsertBoxComboBox(1)->setCurrentIndex(1);
        form->StartImportCSVButton()->click();
        form->CancelButton()->click();
    });
    action->trigger();
    QCOMPARE(document.Store().RecordCount(), 6);
    QVERIFY(document.IsModified());
    // After the import the main window's filter shows the insert box chosen in the form.
    QCOMPARE(main.DisplayFilter()->currentText(), QStringLiteral("リンク集"));
    document.Store().ReadRecord(0);
    // InsertBoxComboBox(1) is the second list, so the paired value 5 lands in InsertBox2.
    QCOMPARE(document.Store().DataSet.InsertBox2, 5);
}

void ImportCsvFormTest::EveryColumnListCanBeReached() {
    // The 16 column lists, each above its preview column: at the window's
    // size and larger every list and every column lies whole inside the
    // window, with no scrolling.
    TestContext t;
    Document d;
    QTemporaryDir dir;
    std::string wide;
    // Three rows, each with one field per column list: c1,c2,...,c16 for sixteen lists.
    for (int row = 0; row < 3; ++row) {
        for (int k = 1; k <= kImportColumns; ++k)
            wide += (k > 1 ? "," : "") + std::string("c") + std::to_string(k);
        wide += "\r\n";
    }
    ImportCSVForm form(t.context, d.list, nullptr);
    t.prompts.QueueFileName(WriteFile(dir, "wide.csv", wide));
    form.DisplayCSVFileButton()->click();
    // Shown after loading, so the layout is measured with the preview filled.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QSize initial = form.size();
    // The window's own size, then 1200 pixels wide and 100 taller.
    for (const QSize size : {initial, QSize(1200, initial.height() + 100)}) {
        form.resize(size);
        QApplication::processEvents();
        // The resize must be honoured exactly, so no minimum or maximum size gets in the way.
        QCOMPARE(form.size(), size);
        for (int k = 0; k < kImportColumns; ++k) {
            QComboBox* list = form.findChild<QComboBox*>(QStringLiteral("ComboBox%1").arg(k + 1));
            QVERIFY(list && list->isVisible());
            // The list's rectangle in the window's coordinates, comparable with form.rect().
            const QRect listRect(list->mapTo(&form, QPoint(0, 0)), list->size());
            QVERIFY2(form.rect().contains(listRect),
                     qPrintable(QStringLiteral("list %1 at %2..%3 in a window %4 wide")
                                    .arg(k + 1)
                                    .arg(listRect.left())
                                    .arg(listRect.right())
                                    .arg(form.width())));
            // Its column of the preview is right below it.
            QTableWidgetItem* cell = form.Columns()->PreviewItem(0, k);
            QVERIFY(cell);
            QCOMPARE(cell->text(), QStringLiteral("c%1").arg(k + 1));
            QTableWidget* table = cell->tableWidget();
            // visualItemRect is in viewport coordinates, so it is moved by the viewport's offset
            // into the window's coordinates.
            const QRect cellRect = table->visualItemRect(cell).translated(
                table->viewport()->mapTo(&form, QPoint(0, 0)));
            QVERIFY(form.rect().contains(cellRect));
            // The cell starts at or below the list's bottom edge, and its left edge is within 4
            // pixels of the list's.
            QVERIFY(cellRect.top() >= listRect.bottom());
            QVERIFY(qAbs(cellRect.left() - listRect.left()) <= 4);
            QVERIFY(qAbs(cellRect.width() - listRect.width()) <= 1);  // less the grid line
        }
    }
}

QTEST_MAIN(ImportCsvFormTest)
#include "import_csv_form_test.moc"
