// The HTML link import: the three steps and their enabling order, the block
// list, the alignment grid with its cell operations and clipboard, and the
// assignment window that imports the rows.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "core/document/vadodediz_list.h"
#include "core/list/vadodediz_data_source.h"
#include "core/settings/insert_box_list.h"
#include "core/support/sjis_literal.h"
#include "fakes/test_context.h"
#include "gui/import/import_columns_panel.h"
#include "gui/import/import_html2_form.h"
#include "gui/import/import_html_form.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Fields are built in declaration order, so t and list exist before form's constructor uses them.
struct Fixture {
    TestContext t;
    VadodedizList list;
    VadodedizDataSource& store = list.Store();
    InsertBoxList& boxes = list.InsertBoxes();
    QTemporaryDir dir;
    ImportHtmlForm form;

    // The comma expression sets the user site URL before list is passed, so the form is built with
    // it already in place, then shown at once.
    Fixture() : form(t.context, (list.Site().SiteUrl = "http://me.jp/", list), nullptr) {
        form.show();
    }

    // Writes the bytes unchanged, as with no Text flag no line ends are translated; the open is
    // not checked.
    QString Write(const char* name, const std::string& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }
    void Click(const char* name) { form.Button(name)->click(); }
    bool Enabled(const char* name) { return form.Button(name)->isEnabled(); }
    // Alignment-grid column 0 holds row numbers, so data column c is grid column c + 1; a missing
    // item reads as an empty string.
    QString Cell(int row, int column) {
        const QTableWidgetItem* item = form.AlignmentStringGrid()->item(row, column + 1);
        return item ? item->text() : QString();
    }
    // Uses the same one-column offset as Cell.
    void Select(int row, int column) {
        form.AlignmentStringGrid()->setCurrentCell(row, column + 1);
    }
};

// A Shift_JIS link page with two link tables.
std::string Page() {
    // Two tables: the first with two link rows, the second with one; the cat link holds an image
    // instead of text.
    return S(
        "<html><head><meta charset=\"Shift_JIS\"></head><body>\r\n"
        "<table><tr><td><a href=\"http://dog.jp/d/\">犬の丘</a></td><td>わん</td></tr>\r\n"
        "<tr><td><a href=\"http://cat.jp/\"><img "
        "src=\"http://cat.jp/b.gif\"></a></td><td>猫</td></tr></table>\r\n"
        "<table><tr><td><a href=\"http://bird.jp/\">鳥</a></td></tr></table>\r\n"
        "</body></html>\r\n");
}

}  // namespace

class ImportHtmlFormTest final : public QObject {
    Q_OBJECT
private slots:
    void OpeningStateAndEnablingOrder();
    void RefusesFilesAndPagesItCannotRead();
    void CellOperationsAndClipboard();
    void AssignmentImportsTheRowsAndClosesBothWindows();
};

void ImportHtmlFormTest::OpeningStateAndEnablingOrder() {
    Fixture f;
    QCOMPARE(f.form.windowTitle(), QStringLiteral("インポートHTML"));
    QVERIFY(f.form.BlockCheckBox()->isChecked());
    QCOMPARE(f.form.CharsetComboBox()->currentText(), QStringLiteral("自動判別"));
    QCOMPARE(f.form.PauseComboBox()->currentText(), QStringLiteral("<a>"));
    // The URL header is padded with leading spaces.
    QCOMPARE(f.form.BlockStringGrid()->horizontalHeaderItem(1)->text(),
             QStringLiteral("                             URL"));
    QCOMPARE(f.form.BlockStringGrid()->columnWidth(2), 290);
    QCOMPARE(f.form.AlignmentStringGrid()->horizontalHeaderItem(16)->text(), QStringLiteral("P"));
    // At opening only loading, closing, copy and paste are enabled; each later step waits for the
    // one before it.
    for (const char* name :
         {"LoadHtmlFileButton", "CloseButton", "CopyCellButton", "PasteCellButton"})
        QVERIFY2(f.Enabled(name), name);
    for (const char* name :
         {"DisplayBlockButton", "DisplayLinkInfoButton", "DeleteColButton", "DeleteRowButton",
          "InsertCellButton", "DeleteCellButton", "CombineCellButton", "NextButton"})
        QVERIFY2(!f.Enabled(name), name);

    f.t.prompts.QueueFileName(f.Write("links.html", Page()));
    f.Click("LoadHtmlFileButton");
    // Loading shows the path and enables only listing the blocks, not the link information.
    QVERIFY(f.form.FilePathEdit()->text().endsWith(QStringLiteral("links.html")));
    QVERIFY(f.Enabled("DisplayBlockButton"));
    QVERIFY(!f.Enabled("DisplayLinkInfoButton"));

    f.Click("DisplayBlockButton");
    QTableWidget* blocks = f.form.BlockStringGrid();
    // With separate blocks each table is one block; a block row shows its number and its first
    // link's URL and text.
    QCOMPARE(blocks->rowCount(), 2);
    QCOMPARE(blocks->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(blocks->item(0, 1)->text(), QStringLiteral("http://dog.jp/d/"));
    QCOMPARE(blocks->item(0, 2)->text(), QStringLiteral("犬の丘"));
    // Listing blocks enables both the link information and Next; the cell operations wait for the
    // alignment grid.
    QVERIFY(f.Enabled("DisplayLinkInfoButton") && f.Enabled("NextButton"));
    QVERIFY(!f.Enabled("DeleteColButton"));

    // Index 4 splits at <tr>, giving one grid row per table row of the first block.
    f.form.PauseComboBox()->setCurrentIndex(4);  // <tr>
    f.Click("DisplayLinkInfoButton");
    QCOMPARE(f.form.AlignmentStringGrid()->rowCount(), 2);
    QCOMPARE(f.Cell(0, 1), QStringLiteral("犬の丘"));
    // The cat row's link holds an image, so the image's src takes the place of the link text.
    QCOMPARE(f.Cell(1, 1), QStringLiteral("http://cat.jp/b.gif"));
    QCOMPARE(f.Cell(1, 3), QStringLiteral("猫"));
    QVERIFY(f.Enabled("DeleteColButton") && f.Enabled("CombineCellButton"));

    // Listing again disables the later steps and empties the grid.
    blocks->selectRow(1);
    f.Click("DisplayBlockButton");
    QCOMPARE(f.form.AlignmentStringGrid()->rowCount(), 0);
    QVERIFY(!f.Enabled("DeleteColButton"));
    // Without separate blocks only the first block is listed.
    f.form.BlockCheckBox()->setChecked(false);
    f.Click("DisplayBlockButton");
    QCOMPARE(blocks->rowCount(), 1);
}

void ImportHtmlFormTest::RefusesFilesAndPagesItCannotRead() {
    Fixture f;
    // HTML content under a .txt name is refused by its extension, and listing stays disabled.
    f.t.prompts.QueueFileName(f.Write("links.txt", Page()));
    f.Click("LoadHtmlFileButton");
    QCOMPARE(f.t.prompts.LastText(), QStringLiteral("取り込めるのはHTMLファイルだけです！"));
    QVERIFY(!f.Enabled("DisplayBlockButton"));
    f.t.prompts.QueueFileName(f.dir.filePath(QStringLiteral("gone.htm")));
    f.Click("LoadHtmlFileButton");
    QCOMPARE(f.t.prompts.LastText(), QStringLiteral("ファイルを開けませんでした！"));

    // These bytes defeat the automatic charset choice, the combo box's reset setting, so listing
    // fails with the message below.
    f.t.prompts.QueueFileName(
        f.Write("latin.htm", "<body>\xe9\xff<table><a href=\"http://a/\">a</a></table></body>"));
    f.Click("LoadHtmlFileButton");
    f.Click("DisplayBlockButton");
    QCOMPARE(f.t.prompts.LastText(),
             QStringLiteral("文字セットの自動判別ができません！\n手動選択でやり直してください！"));
    QVERIFY(!f.Enabled("DisplayLinkInfoButton"));

    // A page without blocks: no message, later steps disabled.
    f.t.prompts.Clear();
    f.t.prompts.QueueFileName(f.Write("plain.html", "<body>no links</body>"));
    f.Click("LoadHtmlFileButton");
    f.Click("DisplayBlockButton");
    // Clear emptied the log beforehand, so an empty list here means this page gave no message.
    QVERIFY(f.t.prompts.Messages().isEmpty());
    QCOMPARE(f.form.BlockStringGrid()->rowCount(), 0);
    QVERIFY(!f.Enabled("NextButton"));
}

void ImportHtmlFormTest::CellOperationsAndClipboard() {
    Fixture f;
    f.t.prompts.QueueFileName(f.Write("links.html", Page()));
    f.Click("LoadHtmlFileButton");
    f.Click("DisplayBlockButton");
    // With the reset pause no table row split applies, and the first row's following text わん lands
    // in column 2.
    f.Click("DisplayLinkInfoButton");  // <a>: URL, text, following text per row
    QCOMPARE(f.form.AlignmentStringGrid()->rowCount(), 2);
    QCOMPARE(f.Cell(0, 2), QStringLiteral("わん"));

    // Combine joins the current cell with the next one in the row and leaves that next cell empty.
    f.Select(0, 1);
    f.Click("CombineCellButton");
    QCOMPARE(f.Cell(0, 1), QStringLiteral("犬の丘わん"));
    QCOMPARE(f.Cell(0, 2), QString());
    // Insert shifts the row right from the current cell, and Delete shifts it back.
    f.Click("InsertCellButton");
    QCOMPARE(f.Cell(0, 2), QStringLiteral("犬の丘わん"));
    f.Click("DeleteCellButton");
    QCOMPARE(f.Cell(0, 1), QStringLiteral("犬の丘わん"));

    // The cell clipboard holds 犬の丘わん for the paste that follows.
    f.Click("CopyCellButton");
    f.Select(1, 5);
    f.Click("PasteCellButton");
    QCOMPARE(f.Cell(1, 5), QStringLiteral("犬の丘わん"));
    f.Select(1, 6);
    f.Click("PasteCellButton");  // the cell clipboard was emptied by the paste
    QCOMPARE(f.Cell(1, 6), QString());

    // Hand edits reach the rows the import takes.
    f.form.AlignmentStringGrid()->item(1, 7)->setText(QStringLiteral("手入力"));
    QCOMPARE(f.form.Grid().Cell(1, 6), S("手入力"));

    f.Select(0, 0);
    // Deleting data column 0 shifts every row left by one cell.
    f.Click("DeleteColButton");
    QCOMPARE(f.Cell(0, 0), QStringLiteral("犬の丘わん"));
    QCOMPARE(f.Cell(1, 0), QStringLiteral("http://cat.jp/b.gif"));
    // The row-number column is no data cell: nothing happens.
    f.form.AlignmentStringGrid()->setCurrentCell(0, 0);
    f.Click("DeleteRowButton");
    QCOMPARE(f.form.AlignmentStringGrid()->rowCount(), 2);
    // Each delete removes row 0, so after two the grid is empty and Next has nothing to hand on.
    f.Select(0, 3);
    f.Click("DeleteRowButton");
    f.Select(0, 3);
    f.Click("DeleteRowButton");
    QCOMPARE(f.form.AlignmentStringGrid()->rowCount(), 0);
    f.Click("NextButton");
    QCOMPARE(f.t.prompts.LastText(), QStringLiteral("取り込むデータがありません！"));
}

void ImportHtmlFormTest::AssignmentImportsTheRowsAndClosesBothWindows() {
    Fixture f;
    // Pairs the value 3 with insert-box row 1, which the import stores in InsertBox1.
    f.boxes.SetRows({{InsertBoxList::kNoneName, ""}, {S("相互"), "http://me.jp/s/"}});
    f.boxes.SetIdEntry(3, 1);
    VadodedizDataSet known;
    known.SiteUrl = "http://dog.jp/d/top.html";
    f.store.DataSet = known;
    f.store.AddRecord();
    f.store.WriteRecord(0);

    f.t.prompts.QueueFileName(f.Write("links.html", Page()));
    f.Click("LoadHtmlFileButton");
    f.Click("DisplayBlockButton");
    f.form.PauseComboBox()->setCurrentIndex(4);
    f.Click("DisplayLinkInfoButton");

    // The assignment window exists before Next is pressed, so the timer can be queued on it.
    ImportHtml2Form* second = f.form.Assignment();
    QStringList previewed;
    // Runs inside the assignment window's loop after Next opens it: a start with no field chosen,
    // then URL and name assigned and insert box row 1 chosen.
    QTimer::singleShot(0, second, [&] {
        QCOMPARE(second->windowTitle(), QStringLiteral("インポートHTML"));
        previewed << second->Columns()->PreviewItem(0, 0)->text()
                  << second->Columns()->PreviewItem(1, 3)->text();
        second->StartImportHtmlButton()->click();  // no field chosen
        second->Columns()->ColumnList(0)->setCurrentIndex(kImportSiteUrl);
        second->Columns()->ColumnList(1)->setCurrentIndex(kImportSiteName);
        second->Columns()->InsertBoxComboBox(0)->setCurrentIndex(1);
        second->StartImportHtmlButton()->click();
        second->CancelButton()->click();
    });
    // Returns only once the assignment window has closed.
    f.Click("NextButton");
    // Assignment preview row 0 begins with the dog URL, and row 1 column 3 is 猫, as in the
    // alignment grid.
    QCOMPARE(previewed, (QStringList{QStringLiteral("http://dog.jp/d/"), QStringLiteral("猫")}));
    QCOMPARE(f.t.prompts.Messages().at(0).text, QStringLiteral("項目名を選択してください！"));
    QCOMPARE(f.t.prompts.LastText(), QStringLiteral("HTMLリンク情報を取り込みました！"));
    // A completed import hides the first window as well, with kOk.
    QVERIFY(!f.form.isVisible());
    QCOMPARE(f.form.result(), ImportHtmlForm::kOk);
    QCOMPARE(f.form.DisplayRow(), 1);
    // Two records, not three: the dog row lands on the stored record 0 rather than adding one.
    QCOMPARE(f.store.RecordCount(), 2);
    f.store.ReadRecord(0);
    QCOMPARE(f.store.DataSet.SiteName, S("犬の丘"));
    QCOMPARE(f.store.DataSet.InsertBox1, 3);
    f.store.ReadRecord(1);
    QCOMPARE(f.store.DataSet.SiteUrl, std::string("http://cat.jp/"));
    // The cat row's name column held the image's src, so that becomes its site name.
    QCOMPARE(f.store.DataSet.SiteName, std::string("http://cat.jp/b.gif"));

    // "<<前へ" returns to the import window, which stays open.
    f.form.show();
    f.t.prompts.QueueFileName(f.Write("links.html", Page()));
    f.Click("LoadHtmlFileButton");
    f.Click("DisplayBlockButton");
    f.Click("DisplayLinkInfoButton");
    // Before closes only the assignment window, so the first stays visible and closing it reports
    // kNo.
    QTimer::singleShot(0, second, [second] { second->BeforeButton()->click(); });
    f.Click("NextButton");
    QVERIFY(f.form.isVisible());
    f.Click("CloseButton");
    QCOMPARE(f.form.result(), ImportHtmlForm::kNo);
}

QTEST_MAIN(ImportHtmlFormTest)
#include "import_html_form_test.moc"
