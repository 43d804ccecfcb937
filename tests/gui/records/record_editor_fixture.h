#pragma once
// A record editor over a small list for the window tests: a store, its grid
// rows, an insert-box list whose IDs differ from its rows, recording fakes
// and a fixed "today" (2008/03/07).

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <optional>

#include "core/list/vadodediz_data_source.h"
#include "core/settings/insert_box_list.h"
#include "fakes/test_context.h"
#include "gui/app/window_positions.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/records/record_input_form.h"
#include "gui/util/radio_group.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel::test {

inline std::string Sjis(const char* utf8) {
    return QStringToSjis(QString::fromUtf8(utf8));
}

struct RecordEditorFixture {
    TestContext t;
    WindowPositions positions;
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows rows{store, order};
    InsertBoxList boxes;
    QWidget mainWindow;
    std::unique_ptr<RecordInputForm> form;

    RecordEditorFixture() {
        // Rows: なし, 相互A, 相互B, 相互C. IDs: 5 -> A, 2 and 9 -> B, 7 -> C.
        boxes.SetRows({{InsertBoxList::kNoneName, ""},
                       {Sjis("相互A"), "http://a/"},
                       {Sjis("相互B"), "http://b/"},
                       {Sjis("相互C"), "http://c/"}});
        boxes.SetIdEntry(5, 1);
        boxes.SetIdEntry(9, 2);
        boxes.SetIdEntry(2, 2);
        boxes.SetIdEntry(7, 3);
        mainWindow.setGeometry(100, 100, 1000, 800);
        form = std::make_unique<RecordInputForm>(t.context, positions, rows, boxes, &mainWindow);
        form->SetClock([] { return QDate(2008, 3, 7); });
    }

    // Adds records to the store and shows them all in the grid.
    void Show(std::initializer_list<VadodedizDataSet> records) {
        for (const VadodedizDataSet& record : records) {
            QCOMPARE(store.AddRecord(), int(kAddDone));
            store.DataSet = record;
            QVERIFY(store.WriteRecord(store.CurrentIndex()));
        }
        rows.DisplayRecords(std::nullopt);
    }

    template <typename T>
    T* Find(const char* name) const {
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        if (!widget) qFatal("no control %s", name);
        return widget;
    }
    QLineEdit* Edit(const char* name) const { return Find<QLineEdit>(name); }
    QPlainTextEdit* Memo(const char* name) const { return Find<QPlainTextEdit>(name); }
    QComboBox* Combo(const char* name) const { return Find<QComboBox>(name); }
    QCheckBox* Check(const char* name) const { return Find<QCheckBox>(name); }
    RadioGroup* Radio(const char* name) const { return Find<RadioGroup>(name); }
    void Click(const char* name) const { Find<QPushButton>(name)->click(); }

    // The editor shown for row (without its modal loop).
    bool Open(int row) {
        form->SetEditRow(row);
        if (!form->FormShow()) return false;
        form->show();
        return true;
    }
};

// A record with every field set.
inline VadodedizDataSet FullRecord() {
    VadodedizDataSet r;
    r.EntryId = "08AB00012";
    r.EntryDate = "2008/01/02";
    r.SiteName = Sjis("ねこの森");
    r.CatchCopy = Sjis("猫と森の写真館");
    r.MasterName = Sjis("山田");
    r.SiteUrl = "http://neko.example.jp/";
    r.LinkUrl = "http://neko.example.jp/link.html";
    r.MailAddress = "yamada@example.jp";
    r.ContactForm = "http://neko.example.jp/bbs.cgi";
    r.BannerUrl = "http://neko.example.jp/banner.gif";
    r.Summary = Sjis("写真とエッセイ\r\n二行目");
    r.CompleteDate = "2008/02/03";
    r.Note = Sjis("バナーは後で");
    r.HailDate = "2008/01/15";
    r.LinkKind = 5;
    r.LinkState = 2;
    r.TopSub = 1;
    r.CheckEnable = 1;
    r.ThankMail = 1;
    r.WhichHail = 2;
    r.InsertBox1 = 5;
    r.InsertBox2 = 2;
    r.InsertBox3 = 7;
    r.InsertBox4 = 0;
    return r;
}

}  // namespace kestrel::test
