// The search commands of the main window: the condition search window (its
// controls, the refusal, cancel, clear, the inputs kept between openings,
// the insert-box list), the search itself with its waiting window, the
// sort, the duplicate check with its progress window, and the csv export.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "core/document/vadodediz_list.h"
#include "core/search/condition_search.h"
#include "core/settings/document_settings.h"
#include "core/settings/insert_box_list.h"
#include "fakes/test_context.h"
#include "grid/grid_fixture.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/main_form.h"
#include "gui/search/condition_search_form.h"
#include "gui/search/duplicate_search_form.h"
#include "gui/search/search_commands.h"
#include "gui/util/sjis_byte_validator.h"
#include "gui/util/waiting_form.h"

using namespace kestrel;
using namespace kestrel::test;

class SearchCommandsTest final : public QObject {
    Q_OBJECT
private slots:
    void SearchWindowLayout();
    void UpperBoundAloneIsRefused();
    void LinkStateSearchShowsMatchesSortedByEntryId();
    void InsertBoxNoneAndReplyStatus();
    void CancelKeepsTheGridAndClearEmptiesTheInputs();
    void SortCommand();
    void DuplicateCheckShowsGroupsOfTheWholeStore();
    void DuplicateCheckOfOneRecordEmptiesTheGrid();
    void CsvExportWritesTheShownRows();
};

namespace {

// The open document: insert boxes row 0 "なし", row 1 "相互リンク集" (ID 5).
struct Window {
    // t is declared before form, and members are built in declaration order, so t.context exists
    // when form is constructed.
    TestContext t;
    DocumentSettings settings;
    MainForm form{t.context};

    Window() {
        InsertBoxList& boxes = form.Document().InsertBoxes();
        boxes.SetRows({{Sjis("なし"), ""}, {Sjis("相互リンク集"), ""}});
        // Box ID 5 maps to row 1. Records therefore store 5 in their InsertBox slots, while the
        // search list shows that box on row 1.
        boxes.SetIdEntry(5, 1);
        // The grid document is built from these settings and boxes, so the grid and the csv show
        // box names rather than IDs.
        form.SetGridDocument(GridDocumentOf(settings, boxes));
    }
    SearchCommands& Commands() { return *form.Search(); }
    ConditionSearchForm* Search() { return Commands().ConditionSearch(); }

    // Records default to box 0, the "なし" row, and to a shared address. The address only matters
    // for the duplicate check.
    void Add(const char* id, const char* name, std::int32_t state, std::int32_t box = 0,
             const char* url = "http://example.jp/") {
        VadodedizDataSet r;
        r.EntryId = id;
        r.SiteName = Sjis(name);
        r.LinkState = state;
        r.InsertBox1 = box;
        r.SiteUrl = url;
        AddRecord(form.Document().Store(), r);
    }
    // Filter index 0 followed by "表示" fills the grid with every record in the store.
    void ShowAll() {
        form.DisplayFilter()->setCurrentIndex(0);
        form.DisplayButton()->click();
    }
    QStringList EntryIds() {
        QStringList ids;
        VadodedizGridRows& rows = form.Rows();
        // Shown rows are counted from 1.
        for (int r = 1; r <= rows.ShownRecordCount(); ++r) {
            ids << SjisToQString(rows.Cell(kColEntryId, r));
            // Every row still stands for its own record.
            const std::int32_t index = rows.RecordIndexOfRow(r);
            // A row whose entry-ID cell differs from the store's text for its record index adds a
            // marker. QCOMPARE then fails visibly instead of passing on stale cells.
            if (rows.Cell(kColEntryId, r) != form.Document().Store().TextAt(kSlotEntryId, index))
                ids << QStringLiteral("(row %1 detached)").arg(r);
        }
        return ids;
    }
    // Opens the search window through its command, runs act in it, and
    // closes it with "キャンセル" when act left it open.
    void RunSearchCommand(const std::function<void(ConditionSearchForm*)>& act) {
        ConditionSearchForm* search = Search();
        // The zero-delay timer runs inside the event loop that the command's trigger starts while
        // the window is open. Cancelling a window that is still open lets trigger return.
        QTimer::singleShot(0, search, [search, act] {
            act(search);
            if (search->isVisible()) search->CancelButton()->click();
        });
        form.Command(QStringLiteral("MenuViewSearch"))->trigger();
    }
};

}  // namespace

void SearchCommandsTest::SearchWindowLayout() {
    Window w;
    ConditionSearchForm* s = w.Search();
    QCOMPARE(s->objectName(), QStringLiteral("ConditionSearchForm"));
    QCOMPARE(s->windowTitle(), QStringLiteral("検索"));
    QCOMPARE(s->size(), QSize(559, 391));
    QVERIFY(!(s->windowFlags() & Qt::WindowCloseButtonHint));
    // The order must match Edit(i). The second value is the byte limit the validator enforces on
    // the Shift JIS form of the text, not a character count.
    const std::pair<const char*, int> edits[] = {
        {"SiteNameEdit", 64},     {"CatchCopyEdit", 64},       {"MasterNameEdit", 64},
        {"SiteUrlEdit", 255},     {"LinkUrlEdit", 255},        {"MailAddressEdit", 128},
        {"ContactFormEdit", 255}, {"BannerUrlEdit", 255},      {"SummaryEdit", 255},
        {"NoteEdit", 255},        {"EntryIdLowEdit", 14},      {"EntryIdHighEdit", 14},
        {"EntryDateLowEdit", 10}, {"EntryDateHighEdit", 10},   {"HailDateLowEdit", 10},
        {"HailDateHighEdit", 10}, {"CompleteDateLowEdit", 10}, {"CompleteDateHighEdit", 10},
    };
    for (int i = 0; i < ConditionSearchForm::kEditCount; ++i) {
        QLineEdit* edit = s->Edit(i);
        QCOMPARE(edit->objectName(), QString::fromLatin1(edits[i].first));
        auto* limit = qobject_cast<const SjisByteLimitValidator*>(edit->validator());
        QVERIFY2(limit && limit->MaxBytes() == edits[i].second, edits[i].first);
    }
    const std::pair<const char*, QStringList> lists[] = {
        {"LinkStateComboBox", {"新規", "申請中", "掲載", "非掲載", "不明"}},
        {"LinkKindComboBox",
         {"テキスト", "バナー", "DLバナー", "両方", "IF-テキスト", "IF-バナー", "IF-DLバナー",
          "IF-両方"}},
        {"CheckPageComboBox", {"トップページ", "サブページ", "両方"}},
        {"CheckEnableComboBox", {"点検しない", "点検する"}},
        {"ThankMailComboBox", {"未返信", "返信済み"}},
        {"WhichHailComboBox", {"なし", "自分から", "相手から"}},
        {"InsertBoxComboBox", {"なし", "相互リンク集"}},
    };
    const char* checks[] = {"EnableLinkStateCheckBox", "EnableLinkKindCheckBox",
                            "EnableCheckPageCheckBox", "EnableCheckEnableCheckBox",
                            "EnableThankMailCheckBox", "EnableWhichHailCheckBox",
                            "EnableInsertBoxCheckBox"};
    // One list of item texts per combo box, gathered while the window is open through its command.
    // The lists and checks tables must keep the same order as List(i) and EnableCheckBox(i).
    QStringList seen[ConditionSearchForm::kListCount];
    w.RunSearchCommand([&](ConditionSearchForm* form) {
        for (int i = 0; i < ConditionSearchForm::kListCount; ++i)
            for (int k = 0; k < form->List(i)->count(); ++k) seen[i] << form->List(i)->itemText(k);
    });
    for (int i = 0; i < ConditionSearchForm::kListCount; ++i) {
        QCOMPARE(s->List(i)->objectName(), QString::fromLatin1(lists[i].first));
        QCOMPARE(seen[i], lists[i].second);
        QCOMPARE(s->EnableCheckBox(i)->objectName(), QString::fromLatin1(checks[i]));
    }
    QCOMPARE(s->ExecuteButton()->text(), QStringLiteral("検索"));
    QCOMPARE(s->CancelButton()->text(), QStringLiteral("キャンセル"));
    QCOMPARE(s->ClearButton()->text(), QStringLiteral("クリア"));
    // The waiting window for searches already exists before any search has run.
    auto* searching = w.Commands().Searching2();
    QCOMPARE(searching->objectName(), QStringLiteral("Searching2Form"));
    QCOMPARE(searching->windowTitle(), QStringLiteral("検索中です"));
    QCOMPARE(searching->Label()->text(), QStringLiteral("検索中．．．"));
}

void SearchCommandsTest::UpperBoundAloneIsRefused() {
    Window w;
    w.Add("08AB00002", "二", kLinkStateListed);
    w.Add("08AB00001", "一", kLinkStateNew);
    w.ShowAll();
    bool stayedOpen = false;
    w.RunSearchCommand([&](ConditionSearchForm* s) {
        // Upper bounds without lower bounds count as no condition at all.
        s->Edit(11)->setText(QStringLiteral("08AB99999"));   // EntryIdHighEdit
        s->Edit(17)->setText(QStringLiteral("2008/12/31"));  // CompleteDateHighEdit
        s->ExecuteButton()->click();
        stayedOpen = s->isVisible();
    });
    // The refusal is a Warning, the window stays open, and the grid and status are left as they
    // were.
    QVERIFY(stayedOpen);
    QCOMPARE(w.t.prompts.Messages().size(), 1);
    QCOMPARE(w.t.prompts.Messages()[0].look, MessageLook::Warning);
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("検索条件を設定して下さい！"));
    QCOMPARE(w.EntryIds(), (QStringList{"08AB00001", "08AB00002"}));
    QCOMPARE(w.form.StatusText(), QString());
}

void SearchCommandsTest::LinkStateSearchShowsMatchesSortedByEntryId() {
    Window w;
    w.Add("08AB00005", "五", kLinkStateListed);
    w.Add("08AB00001", "一", kLinkStateNew);
    w.Add("08AB00003", "三", kLinkStateListed);
    w.Add("08AB00004", "四", kLinkStateNotListed);
    w.ShowAll();
    QCOMPARE(w.form.DisplayFilter()->currentIndex(), 0);
    QString waitingTitle;
    // The title is taken when the waiting window finishes, with the search window as context.
    // Capturing it shows the waiting window was opened and closed during the search.
    QObject::connect(w.Commands().Searching2(), &QDialog::finished, w.Search(),
                     [&] { waitingTitle = w.Commands().Searching2()->windowTitle(); });
    w.RunSearchCommand([](ConditionSearchForm* s) {
        s->EnableCheckBox(0)->setChecked(true);
        // Only records with kLinkStateListed match: 08AB00005 and 08AB00003. They are shown sorted
        // by entry ID, although they were added in the other order.
        s->List(0)->setCurrentIndex(2);  // 掲載
        s->ExecuteButton()->click();
    });
    QCOMPARE(waitingTitle, QStringLiteral("検索中です"));
    QCOMPARE(w.EntryIds(), (QStringList{"08AB00003", "08AB00005"}));
    QCOMPARE(w.form.StatusText(), QStringLiteral("検索しました．"));
    // The display filter is cleared, since the grid no longer shows one of its choices.
    QCOMPARE(w.form.DisplayFilter()->currentIndex(), -1);
    QVERIFY(w.t.prompts.Messages().isEmpty());

    // The inputs are kept: the next opening shows the same choice.
    bool kept = false;
    w.RunSearchCommand([&](ConditionSearchForm* s) {
        kept = s->EnableCheckBox(0)->isChecked() && s->List(0)->currentIndex() == 2;
    });
    QVERIFY(kept);
    // After this opening and cancel, the earlier status message is gone.
    QCOMPARE(w.form.StatusText(), QString());

    // No match: the grid stays empty, and "表示" without a choice asks for one.
    w.RunSearchCommand([](ConditionSearchForm* s) {
        // The kept link-state condition still applies together with this name, and no record
        // matches both.
        s->Edit(0)->setText(QStringLiteral("該当なし"));
        s->ExecuteButton()->click();
    });
    QCOMPARE(w.EntryIds(), QStringList());
    QCOMPARE(w.form.StatusText(), QStringLiteral("検索しました．"));
    w.form.DisplayButton()->click();
    // With the filter at -1, "表示" asks for a choice instead of filling the grid.
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("掲載場所を選択してください！"));
}

void SearchCommandsTest::InsertBoxNoneAndReplyStatus() {
    Window w;
    w.Add("08AB00003", "三", kLinkStateListed, 5);
    w.Add("08AB00001", "一", kLinkStateListed, 0);
    {
        VadodedizDataSet r;
        r.EntryId = "08AB00002";
        r.ThankMail = 1;
        // All four slots hold box 5 and the reply is marked sent, so this record has no empty
        // slot.
        r.InsertBox1 = 5, r.InsertBox2 = 5, r.InsertBox3 = 5, r.InsertBox4 = 5;
        AddRecord(w.form.Document().Store(), r);
    }
    auto search = [&w](int list, int item) {
        w.RunSearchCommand([list, item](ConditionSearchForm* s) {
            // Clearing first matters because the window keeps the inputs from the previous
            // opening.
            s->ClearButton()->click();
            s->EnableCheckBox(list)->setChecked(true);
            s->List(list)->setCurrentIndex(item);
            s->ExecuteButton()->click();
        });
        return w.EntryIds();
    };
    // "なし": every partner with an empty insert-box slot.
    QCOMPARE(search(6, 0), (QStringList{"08AB00001", "08AB00003"}));
    // The list row 1 stands for the box with ID 5.
    QCOMPARE(search(6, 1), (QStringList{"08AB00002", "08AB00003"}));
    // ThankMail 1 is 返信済み. The other two records keep the default and count as 未返信.
    QCOMPARE(search(4, 1), (QStringList{"08AB00002"}));               // 返信済み
    QCOMPARE(search(4, 0), (QStringList{"08AB00001", "08AB00003"}));  // 未返信
}

void SearchCommandsTest::CancelKeepsTheGridAndClearEmptiesTheInputs() {
    Window w;
    w.Add("08AB00002", "二", kLinkStateListed);
    w.Add("08AB00001", "一", kLinkStateNew);
    w.ShowAll();
    w.RunSearchCommand([](ConditionSearchForm* s) {
        s->Edit(0)->setText(QStringLiteral("二"));
        s->EnableCheckBox(5)->setChecked(true);
        s->List(5)->setCurrentIndex(2);
        // Cancel leaves the grid, status and filter as they were, but the window keeps the typed
        // inputs.
        s->CancelButton()->click();
    });
    QCOMPARE(w.EntryIds(), (QStringList{"08AB00001", "08AB00002"}));
    QCOMPARE(w.form.StatusText(), QString());
    QCOMPARE(w.form.DisplayFilter()->currentIndex(), 0);

    ConditionSearchForm* s = w.Search();
    QCOMPARE(s->Edit(0)->text(), QStringLiteral("二"));
    s->ClearButton()->click();
    // Clear empties every edit, unchecks every enable box and puts each list back on row 0.
    for (int i = 0; i < ConditionSearchForm::kEditCount; ++i) QVERIFY(s->Edit(i)->text().isEmpty());
    for (int i = 0; i < ConditionSearchForm::kListCount; ++i) {
        QVERIFY(!s->EnableCheckBox(i)->isChecked());
        QCOMPARE(s->List(i)->currentIndex(), 0);
    }
}

void SearchCommandsTest::SortCommand() {
    Window w;
    QAction* sort = w.form.Command(QStringLiteral("MenuViewSort"));
    w.Add("B2", "b", kLinkStateNew);
    w.ShowAll();
    w.form.SetStatusText(QStringLiteral("前"));
    // With a single shown row, the sort shows no message and clears the earlier status.
    sort->trigger();
    QCOMPARE(w.form.StatusText(), QString());

    w.Add("A10", "a10", kLinkStateNew);
    w.Add("A9", "a9", kLinkStateNew);
    // The grid in store order, the cursor on the last row.
    VadodedizGridRows& rows = w.form.Rows();
    // Reset wraps the clearing and refilling so the model's views learn of the change. The rows
    // end up in store order.
    w.form.GridModel().Reset([&rows] {
        ClearGridView(rows.Order());
        rows.FillAllRecords();
    });
    w.form.StringGrid()->SetCursorRow(3);
    QCOMPARE(w.EntryIds(), (QStringList{"B2", "A10", "A9"}));
    WaitingForm* sorting = w.Commands().Sorting();
    QCOMPARE(sorting->objectName(), QStringLiteral("SortingForm"));
    QCOMPARE(sorting->windowTitle(), QStringLiteral("並べ替え中です"));
    QCOMPARE(sorting->Label()->text(), QStringLiteral("並べ替え中．．．"));
    sort->trigger();
    // Entry IDs are compared as text, so "A10" comes before "A9" because '1' sorts before '9'. The
    // cursor moves to row 1.
    QCOMPARE(w.EntryIds(), (QStringList{"A10", "A9", "B2"}));
    QCOMPARE(w.form.StatusText(), QStringLiteral("並べ替えました．"));
    QCOMPARE(w.form.Rows().Selection.CurrentRow, 1);
}

void SearchCommandsTest::DuplicateCheckShowsGroupsOfTheWholeStore() {
    Window w;
    w.Add("08AB00001", "x-a", kLinkStateNew, 0, "http://s.jp/x/a.html");
    w.Add("08AB00002", "y", kLinkStateListed, 0, "http://s.jp/y/");
    // 08AB00001 and 08AB00003 share the directory of this address, one as a page inside it and one
    // as the directory itself. 08AB00002 stands alone.
    w.Add("08AB00003", "x", kLinkStateNew, 0, "http://s.jp/x/");
    w.ShowAll();
    // A search first narrows the grid to one partner; the check still sees all.
    w.RunSearchCommand([](ConditionSearchForm* s) {
        s->EnableCheckBox(0)->setChecked(true);
        s->List(0)->setCurrentIndex(2);
        s->ExecuteButton()->click();
    });
    QCOMPARE(w.EntryIds(), (QStringList{"08AB00002"}));
    // The filter is set back to 0 before the check, so the later -1 shows that the check cleared
    // it.
    w.form.DisplayFilter()->setCurrentIndex(0);

    DuplicateSearchForm* dialog = w.Commands().DuplicateSearch();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("重複検査中です"));
    QCOMPARE(dialog->Label1()->text(), QStringLiteral("重複検査中．．．"));
    QCOMPARE(dialog->ProgressBar1()->width(), 281);
    int maximum = 0;
    QObject::connect(dialog, &QDialog::finished, &w.form,
                     [&] { maximum = dialog->ProgressBar1()->maximum(); });
    w.form.Command(QStringLiteral("MenuViewDuplicate"))->trigger();
    QCOMPARE(w.EntryIds(), (QStringList{"08AB00001", "08AB00003"}));
    // The progress bar counts the three records of the whole store, not the one shown row, and
    // ends full.
    QCOMPARE(maximum, 3);
    QCOMPARE(dialog->ProgressBar1()->value(), 3);
    QCOMPARE(w.form.StatusText(), QStringLiteral("重複検査しました．"));
    QCOMPARE(w.form.DisplayFilter()->currentIndex(), -1);
    QCOMPARE(w.form.Rows().Selection.CurrentRow, 1);
}

void SearchCommandsTest::DuplicateCheckOfOneRecordEmptiesTheGrid() {
    Window w;
    w.Add("08AB00001", "one", kLinkStateNew, 0, "http://s.jp/x/");
    w.ShowAll();
    QCOMPARE(w.EntryIds().size(), 1);
    w.form.Command(QStringLiteral("MenuViewDuplicate"))->trigger();
    // A single record forms no group, so the grid is emptied rather than left showing it.
    QCOMPARE(w.EntryIds(), QStringList());
    QCOMPARE(w.form.DisplayFilter()->currentIndex(), -1);
    QCOMPARE(w.form.StatusText(), QStringLiteral("重複検査しました．"));
}

void SearchCommandsTest::CsvExportWritesTheShownRows() {
    Window w;
    // A name with a comma and double quotes, which the csv must quote as a whole, doubling each
    // inner quote.
    w.Add("08AB00002", "犬, \"丘\"", kLinkStateListed, 5);
    w.Add("08AB00001", "猫", kLinkStateNew);
    w.ShowAll();
    auto* action = w.form.findChild<QAction*>(QStringLiteral("MenuFileExportCSV"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("CSVエクスポート"));
    auto* file = w.form.menuBar()->findChild<QMenu*>(QStringLiteral("MenuFile"));
    const QList<QAction*> items = file->actions();
    // The csv command sits right after the HTML export in the File menu.
    QCOMPARE(items.indexOf(action),
             items.indexOf(w.form.Command(QStringLiteral("MenuFileExportHtml"))) + 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("links.csv"));
    // The fake prompt answers the next save dialog with this path.
    w.t.prompts.QueueFileName(path);
    action->trigger();
    QCOMPARE(w.form.StatusText(), QStringLiteral("CSVエクスポートしました．"));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    // Lines end in CR LF, so splitting on LF leaves a CR at the end of each line and an empty
    // piece after the last.
    QCOMPARE(lines.size(), 4);  // three lines and the empty rest after the last
    QVERIFY(lines[0].startsWith(QByteArray::fromStdString(Sjis("サイト名,登録ID,検,状態,"))));
    QVERIFY(lines[0].endsWith("\r"));
    // Link states come out as "new" and "●", and box ID 5 comes out as the name of its row.
    QVERIFY(lines[1].startsWith(QByteArray::fromStdString(Sjis("猫,08AB00001,,new,"))));
    QVERIFY(lines[2].startsWith(
        QByteArray::fromStdString(Sjis("\"犬, \"\"丘\"\"\",08AB00002,,●,,,,,相互リンク集,"))));
    QCOMPARE(w.t.prompts.FileDialogs().size(), 1);
    QCOMPARE(w.t.prompts.FileDialogs()[0].request.defaultSuffix, QStringLiteral("csv"));

    // An existing file is replaced only when the user says yes.
    w.t.prompts.QueueFileName(path);
    // The overwrite question is answered No, so nothing is exported.
    w.t.prompts.QueueAnswer(Answer::No);
    w.form.Command(QStringLiteral("MenuViewSort"))->trigger();
    // Clearing the status means an empty status afterwards shows that the export reported nothing.
    w.form.SetStatusText(QString());
    action->trigger();
    QCOMPARE(w.t.prompts.LastText(),
             QStringLiteral("同じ名前のファイルが存在します。上書きしますか？"));
    QCOMPARE(w.form.StatusText(), QString());
}

QTEST_MAIN(SearchCommandsTest)
#include "search_commands_test.moc"
