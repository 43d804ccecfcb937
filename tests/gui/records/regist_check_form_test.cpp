// The registration check: the window, and "検" of the record editor with its
// answers for a directory in the list, one that is not, and no address.
#include <QLabel>
#include <QTimer>

#include "gui/records/regist_check_form.h"
#include "record_editor_fixture.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Filled by the lambda in RunCheck. shown and answered start false, so a check window that never
// opens fails the test instead of passing it. The first* fields hold the label as it first
// appears, and text and colour hold it once the timer has stopped.
struct CheckOutcome {
    QString firstText;
    QColor firstColour;
    QString text;
    QColor colour;
    bool timerActiveAfterClose = true;
    bool shown = false;
    bool answered = false;
};

// The colour is read from the WindowText role of the label's palette, which is where the tests
// expect black, red or blue.
QColor LabelColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

// Presses "検" and, while the check window is open, waits for its answer,
// notes it and presses "OK".
CheckOutcome RunCheck(RecordEditorFixture& f) {
    CheckOutcome outcome;
    RegistCheckForm* check = f.form->RegistCheck();
    // The zero-delay timer fires only once an event loop turns, and the test relies on the "検"
    // click providing one while the check window is open. outcome is captured by reference, so it
    // must be filled before RunCheck returns.
    QTimer::singleShot(0, check, [&outcome, check] {
        outcome.shown = check->isVisible();
        outcome.firstText = check->Label1()->text();
        outcome.firstColour = LabelColour(check->Label1());
        // Polls the event loop for up to 5000 ms until Timer1 has stopped. With its 200 ms single
        // shot the answer is normally in the label after one tick, and a timeout leaves answered
        // false.
        outcome.answered = QTest::qWaitFor([check] { return !check->Timer1()->isActive(); }, 5000);
        outcome.text = check->Label1()->text();
        outcome.colour = LabelColour(check->Label1());
        check->OkButton()->click();
        outcome.timerActiveAfterClose = check->Timer1()->isActive();
    });
    f.Click("RegistCheckButton");
    return outcome;
}

}  // namespace

class RegistCheckFormTest final : public QObject {
    Q_OBJECT
private slots:
    void WindowHasItsControls();
    void TellsWhetherTheDirectoryIsInTheList_data();
    void TellsWhetherTheDirectoryIsInTheList();
    void AsksForAnAddressFirst_data();
    void AsksForAnAddressFirst();
    void ClosingStopsTheTimer();
};

void RegistCheckFormTest::WindowHasItsControls() {
    VadodedizDataSource store;
    QWidget owner;
    RegistCheckForm form(store, &owner);
    QCOMPARE(form.windowTitle(), QStringLiteral("登録チェック"));
    QCOMPARE(form.size(), QSize(185, 74));
    // None of the title-bar buttons or the system menu is offered, which leaves OK as the way to
    // close the window.
    QVERIFY(!(form.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                    Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint)));
    QCOMPARE(form.OkButton()->text(), QStringLiteral("OK"));
    QCOMPARE(form.OkButton()->objectName(), QStringLiteral("OkButton"));
    QCOMPARE(form.Label1()->objectName(), QStringLiteral("Label1"));
    QVERIFY(form.Label1()->alignment() & Qt::AlignHCenter);
    // A single 200 ms shot that does not run until the window is shown.
    QCOMPARE(form.Timer1()->interval(), 200);
    QVERIFY(form.Timer1()->isSingleShot());
    QVERIFY(!form.Timer1()->isActive());
}

void RegistCheckFormTest::TellsWhetherTheDirectoryIsInTheList_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QColor>("colour");
    const QColor red(0xFF, 0, 0);
    const QColor blue(0, 0, 0xFF);
    // Red rows match the record written into the store below, and a different page in the same
    // directory still matches.
    QTest::newRow("same page") << "http://neko.example.jp/"
                               << "既に登録されています！" << red;
    QTest::newRow("same directory, other page") << "http://neko.example.jp/index.html"
                                                << "既に登録されています！" << red;
    QTest::newRow("other site") << "http://inu.example.jp/"
                                << "登録はありません．" << blue;
    // A deeper directory on the same host counts as not listed, so the match is by directory, not
    // by host.
    QTest::newRow("deeper directory") << "http://neko.example.jp/sub/"
                                      << "登録はありません．" << blue;
}

void RegistCheckFormTest::TellsWhetherTheDirectoryIsInTheList() {
    QFETCH(QString, url);
    QFETCH(QString, answer);
    QFETCH(QColor, colour);
    RecordEditorFixture f;
    VadodedizDataSet other;
    other.EntryId = "08AB00001";
    other.SiteUrl = "http://kuma.example.jp/top.html";
    // Only the first record is shown; the check searches the whole store.
    f.Show({other});
    // The added record is written with FullRecord after the grid was filled, so it is in the store
    // but not on the shown rows.
    QCOMPARE(f.store.AddRecord(), int(kAddDone));
    f.store.DataSet = FullRecord();
    QVERIFY(f.store.WriteRecord(f.store.CurrentIndex()));
    // Row 1 is the other record, and the test overwrites its address below.
    QVERIFY(f.Open(1));

    f.Edit("SiteUrlEdit")->setText(url);
    const CheckOutcome outcome = RunCheck(f);
    QVERIFY(outcome.shown);
    QVERIFY(outcome.answered);
    QCOMPARE(outcome.firstText, QStringLiteral("登録チェックしています．"));
    QCOMPARE(outcome.firstColour, QColor(0, 0, 0));
    QCOMPARE(outcome.text, answer);
    QCOMPARE(outcome.colour, colour);
    // The check window keeps the typed address converted to Shift JIS.
    QCOMPARE(f.form->RegistCheck()->SiteUrl(), QStringToSjis(url));
    QVERIFY(f.t.prompts.Messages().isEmpty());
    QVERIFY(f.form->isVisible());
}

void RegistCheckFormTest::AsksForAnAddressFirst_data() {
    QTest::addColumn<QString>("url");
    // An empty field, the bare scheme and the scheme with a capital letter all count as no
    // address.
    QTest::newRow("empty") << "";
    QTest::newRow("placeholder") << "http://";
    QTest::newRow("placeholder in capitals") << "Http://";
}

void RegistCheckFormTest::AsksForAnAddressFirst() {
    QFETCH(QString, url);
    RecordEditorFixture f;
    f.Show({FullRecord()});
    QVERIFY(f.Open(1));
    f.Edit("SiteUrlEdit")->setText(url);
    f.Click("RegistCheckButton");
    QCOMPARE(f.t.prompts.LastText(), QStringLiteral("URLを入力して下さい！"));
    QCOMPARE(f.t.prompts.Messages().first().look, MessageLook::Information);
    // The prompt appears in place of the check window, which is never shown.
    QVERIFY(!f.form->RegistCheck()->isVisible());
}

void RegistCheckFormTest::ClosingStopsTheTimer() {
    RecordEditorFixture f;
    f.Show({FullRecord()});
    QVERIFY(f.Open(1));
    RegistCheckForm* check = f.form->RegistCheck();
    bool activeWhileShown = false;
    QTimer::singleShot(0, check, [&] {
        activeWhileShown = check->Timer1()->isActive();
        check->OkButton()->click();  // before the first tick
    });
    f.Click("RegistCheckButton");
    QVERIFY(activeWhileShown);
    // Closing stops Timer1, so no answer is ever written and the label keeps its waiting text.
    QVERIFY(!check->Timer1()->isActive());
    QCOMPARE(check->Label1()->text(), QStringLiteral("登録チェックしています．"));
}

QTEST_MAIN(RegistCheckFormTest)
#include "regist_check_form_test.moc"
