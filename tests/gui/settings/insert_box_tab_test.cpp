// The "掲載場所" tab of the other-settings window: adding, editing and
// deleting insert boxes through the window, with their refusals, the IDs
// kept and the deletion's effect on the store and the grid rows.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <array>
#include <optional>

#include "core/document/vadodediz_list.h"
#include "core/list/vadodediz_data_source.h"
#include "core/settings/document_settings.h"
#include "core/settings/insert_box_list.h"
#include "core/text/codec.h"
#include "fakes/fake_prompts.h"
#include "gui/app/window_positions.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/settings/insert_box_edit_form.h"
#include "gui/settings/other_setting_form.h"
#include "gui/util/waiting_form.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Members are initialized in declaration order. The document must come before the references into
// it and before the form, and the form must come before the spy that watches DocumentChanged. The
// grid rows share the document's store and order, so they see the same records as the form.
struct Fixture {
    FakePrompts prompts;
    VadodedizList document;
    DocumentSettings& settings = document.Settings();
    InsertBoxList& boxes = document.InsertBoxes();
    VadodedizDataSource& store = document.Store();
    VadodedizGridRows grid{document.Store(), document.Order()};
    WindowPositions positions;
    OtherSettingForm form{document, prompts, positions, nullptr};
    QSignalSpy changed{&form, &OtherSettingForm::DocumentChanged};

    // The window is created and shown once per fixture, so every test starts from a freshly shown
    // window.
    Fixture() {
        form.FormCreate();
        form.FormShow();
    }

    // An empty url still overwrites the URL field, so text from an earlier Add never leaks into
    // the next box.
    void Add(const QString& name, const QString& url = {}) {
        form.findChild<QLineEdit*>(QStringLiteral("InsertBoxNameEdit"))->setText(name);
        form.findChild<QLineEdit*>(QStringLiteral("InsertBoxUrlEdit"))->setText(url);
        form.InsertBoxAddButtonClick();
    }
    // Reads column 0 of every grid row, including row 0, which the tests expect to be "なし".
    QStringList GridNames() const {
        QStringList out;
        QTableWidget* g = form.InsertBoxGrid();
        for (int row = 0; row < g->rowCount(); ++row) out.append(g->item(row, 0)->text());
        return out;
    }
    // The old selection is cleared first so ranges don't merge. NoUpdate moves the current cell
    // without selecting it, so only the given rows, over both columns, end up selected.
    void Select(int top, int bottom) {
        QTableWidget* g = form.InsertBoxGrid();
        g->clearSelection();
        g->setCurrentCell(top, 0, QItemSelectionModel::NoUpdate);
        g->setRangeSelected(QTableWidgetSelectionRange(top, 0, bottom, 1), true);
    }
    // Records whose four fields are the given IDs, the grid showing them all.
    void AddRecords(const std::vector<std::array<std::int32_t, 4>>& fields) {
        // Each record is added, filled through DataSet and written back at the current index, and
        // fields 0 to 3 become InsertBox1 to InsertBox4.
        for (const auto& f : fields) {
            store.AddRecord();
            store.DataSet.SiteName = "site";
            store.DataSet.InsertBox1 = f[0];
            store.DataSet.InsertBox2 = f[1];
            store.DataSet.InsertBox3 = f[2];
            store.DataSet.InsertBox4 = f[3];
            store.WriteRecord(store.CurrentIndex());
        }
        // Passing std::nullopt makes the grid show every record, as the comment above the method
        // says.
        grid.DisplayRecords(std::nullopt);
    }
};

}  // namespace

class InsertBoxTabTest final : public QObject {
    Q_OBJECT
private slots:
    // Qt's test mode points the standard locations at test folders, so the window's settings never
    // touch the user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void AddingSortsAndKeepsIds();
    void AddRefusals();
    void EditThroughTheEditWindow();
    void EditRefusals();
    void EditWindowRefusesAnEmptyName();
    void DeleteClearsTheIdsInRecordsAndRows();
    void DeleteRefusalsAndNo();
    void ChangesMakeCancelReturnOne();
};

// IDs go by order of adding, so b gets 1 and a gets 2. The grid sorts by name under "なし", which
// puts a (ID 2) on row 1 and b (ID 1) on row 2. Each accepted add emits DocumentChanged once.
void InsertBoxTabTest::AddingSortsAndKeepsIds() {
    Fixture f;
    f.Add(QStringLiteral("b"), QStringLiteral("http://b/"));
    f.Add(QStringLiteral("a"), QStringLiteral("http://a/"));
    QVERIFY(f.prompts.Messages().isEmpty());
    QCOMPARE(f.GridNames(), (QStringList{QStringLiteral("なし"), "a", "b"}));
    QCOMPARE(f.form.InsertBoxGrid()->item(1, 1)->text(), QStringLiteral("http://a/"));
    QCOMPARE(f.boxes.IdOfRow(1), 2);
    QCOMPARE(f.boxes.IdOfRow(2), 1);
    QCOMPARE(f.changed.count(), 2);
    QVERIFY(f.form.IsUpdated());
    // The input fields keep their text; the buttons are enabled again.
    QCOMPARE(f.form.findChild<QLineEdit*>(QStringLiteral("InsertBoxNameEdit"))->text(),
             QStringLiteral("a"));
    QVERIFY(f.form.findChild<QPushButton*>(QStringLiteral("InsertBoxAddButton"))->isEnabled());
}

// "トップ" is added first so that a duplicate name can be tried. An empty name gives a Plain prompt,
// while "なし" and an existing name give Information. No refusal emits DocumentChanged, and the list
// stays at two rows.
void InsertBoxTabTest::AddRefusals() {
    Fixture f;
    f.Add(QStringLiteral("トップ"));
    f.changed.clear();
    struct Case {
        QString name;
        MessageLook look;
        QString text;
    };
    for (const Case& c :
         {Case{QString(), MessageLook::Plain, QStringLiteral("掲載場所名を入力して下さい！")},
          Case{QStringLiteral("なし"), MessageLook::Information,
               QStringLiteral("既に登録されています！")},
          Case{QStringLiteral("トップ"), MessageLook::Information,
               QStringLiteral("既に登録されています！")}}) {
        f.prompts.Clear();
        f.Add(c.name);
        QCOMPARE(f.prompts.Messages().size(), 1);
        QCOMPARE(f.prompts.Messages()[0].look, c.look);
        QCOMPARE(f.prompts.Messages()[0].text, c.text);
    }
    QCOMPARE(f.changed.count(), 0);
    QCOMPARE(f.boxes.RowCount(), 2);

    // 999 boxes fill the list.
    for (int i = 1; i < 999; ++i) f.Add(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    // The 998 zero-padded names "001" to "998" are all distinct, so together with "なし" and "トップ"
    // the list reaches 1000 rows and the next add is refused.
    QCOMPARE(f.boxes.RowCount(), 1000);
    f.prompts.Clear();
    f.Add(QStringLiteral("zzz"));
    QCOMPARE(f.prompts.LastText(), QStringLiteral("リストがいっぱいです！"));
    QCOMPARE(f.prompts.Messages()[0].look, MessageLook::Information);
}

void InsertBoxTabTest::EditThroughTheEditWindow() {
    Fixture f;
    f.Add(QStringLiteral("a"), QStringLiteral("http://a/"));  // ID 1
    f.Add(QStringLiteral("b"), QStringLiteral("http://b/"));  // ID 2
    f.changed.clear();
    // After sorting, row 2 is b. The timer is queued before the click, so its lambda runs while
    // the click waits on the visible edit window.
    f.Select(2, 2);

    // The name of another box is accepted: both rows stay with their IDs.
    QTimer::singleShot(0, &f.form, [&] {
        InsertBoxEditForm* edit = f.form.EditForm();
        QVERIFY(edit->isVisible());
        QCOMPARE(edit->windowTitle(), QStringLiteral("掲載場所の編集"));
        QCOMPARE(edit->Name(), QStringLiteral("b"));
        QCOMPARE(edit->Url(), QStringLiteral("http://b/"));
        edit->SetTexts(QStringLiteral("a"), QStringLiteral("http://b2/"));
        edit->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    });
    f.form.InsertBoxEditButtonClick();
    // Unlike adding, editing accepts a name that another box already has, and both rows keep their
    // own IDs and URLs.
    QCOMPARE(f.GridNames(), (QStringList{QStringLiteral("なし"), "a", "a"}));
    QCOMPARE(f.boxes.Row(f.boxes.RowOfId(2)).Url, std::string("http://b2/"));
    QCOMPARE(f.boxes.Row(f.boxes.RowOfId(1)).Url, std::string("http://a/"));
    QCOMPARE(f.changed.count(), 1);

    // Renaming re-sorts; the ID follows its box.
    f.Select(f.boxes.RowOfId(1), f.boxes.RowOfId(1));
    QTimer::singleShot(0, &f.form, [&] {
        f.form.EditForm()->SetTexts(QStringLiteral("z"), QStringLiteral("http://z/"));
        f.form.EditForm()->OkButtonClick();
    });
    f.form.InsertBoxEditButtonClick();
    QCOMPARE(f.GridNames(), (QStringList{QStringLiteral("なし"), "a", "z"}));
    QCOMPARE(f.boxes.RowOfId(1), 2);

    // Cancelled: nothing changes.
    f.Select(1, 1);
    QTimer::singleShot(0, &f.form, [&] {
        f.form.EditForm()->SetTexts(QStringLiteral("q"), QString());
        f.form.EditForm()->CancelButtonClick();
    });
    f.form.InsertBoxEditButtonClick();
    QCOMPARE(f.GridNames(), (QStringList{QStringLiteral("なし"), "a", "z"}));
    // A cancelled edit emits nothing, so the count stays at 2, one for each accepted edit.
    QCOMPARE(f.changed.count(), 2);
}

// With no current cell and no selection, the click asks for a name. Row 0 alone is refused as
// "なし", and two rows are refused as too many.
void InsertBoxTabTest::EditRefusals() {
    Fixture f;
    f.Add(QStringLiteral("a"));
    f.Add(QStringLiteral("b"));
    f.changed.clear();
    struct Case {
        int top, bottom;
        QString text;
    };
    // setCurrentCell(-1, -1) leaves no current cell, so the refusal cannot come from a leftover
    // cursor row.
    f.form.InsertBoxGrid()->setCurrentCell(-1, -1);
    f.form.InsertBoxGrid()->clearSelection();
    f.form.InsertBoxEditButtonClick();
    QCOMPARE(f.prompts.LastText(), QStringLiteral("名前を選択して下さい！"));
    for (const Case& c : {Case{0, 0, QStringLiteral("「なし」は編集できません！")},
                          Case{1, 2, QStringLiteral("1行だけ選択してください！")}}) {
        f.prompts.Clear();
        f.Select(c.top, c.bottom);
        f.form.InsertBoxEditButtonClick();
        QCOMPARE(f.prompts.Messages().size(), 1);
        QCOMPARE(f.prompts.Messages()[0].look, MessageLook::Information);
        QCOMPARE(f.prompts.Messages()[0].text, c.text);
    }
    QCOMPARE(f.changed.count(), 0);
}

// The edit window is tested on its own. An empty name is refused with a Plain prompt and the
// window stays open, and closing it without "OK" makes ShowModal return kCancelled.
void InsertBoxTabTest::EditWindowRefusesAnEmptyName() {
    FakePrompts prompts;
    InsertBoxEditForm edit(nullptr);
    edit.SetPrompts(&prompts);
    QTimer::singleShot(0, &edit, [&] {
        edit.SetTexts(QString(), QStringLiteral("http://x/"));
        edit.OkButtonClick();
        QVERIFY(edit.isVisible());  // stays open
        QCOMPARE(prompts.LastText(), QStringLiteral("掲載場所名を入力して下さい！"));
        QCOMPARE(prompts.Messages()[0].look, MessageLook::Plain);
        edit.close();
    });
    QCOMPARE(edit.ShowModal(), InsertBoxEditForm::kCancelled);
}

// d, c, b and a get IDs 1 to 4 in adding order, and the name sort puts a (4), b (3), c (2) and d
// (1) on rows 1 to 4. Selecting rows 2 to 3 deletes b and c, so every field holding 3 or 2 becomes
// 0: {4,3,2,1} becomes {4,0,0,1} and {1,0,3,2} becomes {1,0,0,0}.
void InsertBoxTabTest::DeleteClearsTheIdsInRecordsAndRows() {
    Fixture f;
    for (const char* name : {"d", "c", "b", "a"}) f.Add(QString::fromLatin1(name));
    // a row 1 ID 4, b row 2 ID 3, c row 3 ID 2, d row 4 ID 1.
    f.AddRecords({{4, 3, 2, 1}, {3, 0, 0, 0}, {2, 2, 4, 0}, {1, 0, 3, 2}});
    f.changed.clear();
    f.Select(2, 3);
    // The queued Yes answers the YesNo confirmation, which must be the only message shown.
    f.prompts.QueueAnswer(Answer::Yes);
    f.form.InsertBoxDeleteButtonClick();
    // The work ran once, from the waiting window's one-shot timer.
    QVERIFY(f.form.DeleteForm()->Timer1()->isSingleShot());
    QCOMPARE(f.form.DeleteForm()->Timer1()->interval(), 200);
    QVERIFY(!f.form.DeleteForm()->Timer1()->isActive());

    QCOMPARE(f.prompts.Messages().size(), 1);
    QCOMPARE(f.prompts.Messages()[0].look, MessageLook::Plain);
    QCOMPARE(f.prompts.Messages()[0].buttons, MessageButtons::YesNo);
    QCOMPARE(f.prompts.Messages()[0].text,
             QStringLiteral("zevoリストの全データに影響しますが、実行しますか？"));
    QVERIFY(!f.form.DeleteForm()->isVisible());
    QCOMPARE(f.form.DeleteForm()->objectName(), QStringLiteral("DeleteInsertBoxForm"));
    QCOMPARE(f.form.DeleteForm()->Label()->text(), QStringLiteral("削除中．．．"));
    QCOMPARE(f.GridNames(), (QStringList{QStringLiteral("なし"), "a", "d"}));
    // The remaining boxes keep their IDs and move up: a (ID 4) on row 1 and d (ID 1) on row 2.
    QCOMPARE(f.boxes.RowOfId(4), 1);
    QCOMPARE(f.boxes.RowOfId(1), 2);
    QCOMPARE(f.changed.count(), 1);

    const std::vector<std::array<std::int32_t, 4>> expected = {
        {4, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 4, 0}, {1, 0, 0, 0}};
    for (std::int32_t i = 0; i < 4; ++i)
        QCOMPARE(f.store.NumbersAt(i).InsertBox, expected[static_cast<std::size_t>(i)]);
    // RecordIndexOfRow maps each grid row to its record, so the cells are checked against that
    // record's expected fields whatever order the grid shows.
    for (int row = 1; row <= 4; ++row) {
        const auto& e = expected[static_cast<std::size_t>(f.grid.RecordIndexOfRow(row))];
        for (int k = 0; k < 4; ++k)
            QCOMPARE(f.grid.NumberCell(kColInsertBox1 + k, row), e[static_cast<std::size_t>(k)]);
    }
}

void InsertBoxTabTest::DeleteRefusalsAndNo() {
    Fixture f;
    f.Add(QStringLiteral("a"));
    // Showing again clears the updated mark left by the add, so the final IsUpdated check sees
    // only the effect of the refused and declined deletions.
    f.form.FormShow();  // the outcome starts over
    f.changed.clear();
    f.form.InsertBoxGrid()->clearSelection();
    f.form.InsertBoxDeleteButtonClick();
    QCOMPARE(f.prompts.LastText(), QStringLiteral("名前を選択して下さい！"));
    // The range takes in "なし" on row 0, which is enough to refuse the whole deletion.
    f.Select(0, 1);
    f.form.InsertBoxDeleteButtonClick();
    QCOMPARE(f.prompts.LastText(), QStringLiteral("「なし」は削除できません！"));
    for (const auto& m : f.prompts.Messages()) QCOMPARE(m.look, MessageLook::Information);

    f.prompts.Clear();
    f.Select(1, 1);
    // Answering No leaves the question as the only message, and nothing is deleted or marked.
    f.prompts.QueueAnswer(Answer::No);
    f.form.InsertBoxDeleteButtonClick();
    QCOMPARE(f.prompts.Messages().size(), 1);
    QCOMPARE(f.boxes.RowCount(), 2);
    QCOMPARE(f.changed.count(), 0);
    QVERIFY(!f.form.IsUpdated());
}

// An add makes "キャンセル" return kUpdated and is not undone. The next showing clears both the updated
// mark and the name field, so a plain cancel then returns kCancelled.
void InsertBoxTabTest::ChangesMakeCancelReturnOne() {
    Fixture f;
    f.Add(QStringLiteral("a"));
    f.form.OtherSettingCancelButtonClick();
    QCOMPARE(f.form.result(), OtherSettingForm::kUpdated);
    QCOMPARE(f.boxes.RowCount(), 2);  // not undone
    // The next showing starts over.
    f.form.FormShow();
    QVERIFY(!f.form.IsUpdated());
    QVERIFY(f.form.findChild<QLineEdit*>(QStringLiteral("InsertBoxNameEdit"))->text().isEmpty());
    f.form.OtherSettingCancelButtonClick();
    QCOMPARE(f.form.result(), OtherSettingForm::kCancelled);
}

QTEST_MAIN(InsertBoxTabTest)
#include "insert_box_tab_test.moc"
