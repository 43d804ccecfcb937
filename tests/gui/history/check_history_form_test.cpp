// The check history in the main window: runs started from the menu are
// recorded beside the document, the history window shows a partner's checks,
// the trend chart and the failing partners, and opens from the view menu,
// Alt + double click on a state cell and the link-status window.
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "core/history/check_history_store.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/history/check_history_form.h"
#include "gui/history/history_commands.h"
#include "gui/linkcheck/link_condition_form.h"
#include "gui/schedule/schedule_form.h"
#include "linkcheck/link_check_window.h"

using namespace kestrel;
using namespace kestrel::test;
namespace fs = std::filesystem;

namespace {

// Extends the link-check fixture; form, server, Partners, Show, Run, MemoLines and State come from
// it. It places the document in a fresh temp folder, so each test's history is written beside its
// own links.vaz.
struct HistoryWindow : LinkCheckWindow {
    fs::path dir;
    HistoryWindow() {
        std::string pattern = (fs::temp_directory_path() / "kestrel-histwin-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        // The path is set before any run, because the history file name is derived from it:
        // links.vaz gives links.history.sqlite3 in the same folder.
        form.SetDocumentPath(QString::fromStdString((dir / "links.vaz").string()));
    }
    ~HistoryWindow() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    CheckHistoryForm* History() { return form.History()->Window(); }
    // Returns an empty string for a cell with no item, so comparisons never dereference a null
    // item.
    QString Cell(QTableWidget* table, int row, int column) {
        QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QString();
    }
};

// Sends press, release, double click, release, the order Qt sees for a real double click. Buttons
// are empty on releases and left otherwise. Every event carries the modifiers, so Alt is seen on
// the double click itself.
void SendDoubleClick(QWidget* target, QPoint pos, Qt::KeyboardModifiers modifiers) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(target, &event);
    }
}

}  // namespace

class CheckHistoryFormTest final : public QObject {
    Q_OBJECT
private slots:
    void RunsAreRecordedAndTheWindowShowsThem();
    void AFolderThatCannotBeWrittenGivesOneNoticeAndTheRunGoesOn();
    void AltDoubleClickOnTheStateAndTheLinkStatusButtonOpenIt();
    void TheSettingsMenuOpensTheScheduleOfTheOpenDocument();
};

void CheckHistoryFormTest::RunsAreRecordedAndTheWindowShowsThem() {
    HistoryWindow w;
    // Three partners. P2's page serves its link with rel NoFollow in Shift_JIS, which yields the
    // nofollow note in the memo and the flag in the history.
    std::vector<test::Partner> partners = w.Partners(3);
    w.server.Page("/p2.html", S("<a rel='NoFollow' href='http://neko.example.jp/'>猫の森</a>"),
                  "text/html; charset=Shift_JIS");
    w.Show(partners);
    w.Run("MenuExecuteLinkCheck");
    QCOMPARE(w.form.StatusText(), QStringLiteral("相互リンクの点検正常終了．"));
    QVERIFY(fs::exists(w.dir / "links.history.sqlite3"));
    const std::vector<std::string> memo = w.MemoLines();
    QCOMPARE(memo.size(), std::size_t{6});
    QCOMPARE(QString::fromStdString(memo[3]), QStringLiteral("　　※ nofollow"));

    // P3's page goes away; three more runs miss it.
    w.server.Page("/p3.html", "gone", "text/html", 404);
    for (int i = 0; i < 3; ++i) w.Run("MenuExecuteLinkCheck");

    // The grid's cursor row chooses the partner that the history command opens, here P3.
    w.form.StringGrid()->SetCursorRow(3);
    QAction* command = w.form.Command(QStringLiteral("MenuViewCheckHistory"));
    QVERIFY(command && command->isEnabled());
    QCOMPARE(command->text(), QStringLiteral("点検履歴(&H)"));
    command->trigger();
    CheckHistoryForm* h = w.History();
    QVERIFY(h->isVisible());
    QCOMPARE(h->windowTitle(), QStringLiteral("点検履歴"));
    QVERIFY(h->NoticeLabel()->isHidden());
    QCOMPARE(h->PartnerLabel()->text(), QStringLiteral("(08AB0003) P3"));
    QTableWidget* entry = h->EntryTable();
    // Newest first: rows 0 to 2 are the 404 runs, and row 3 is the first run, where the link was
    // found.
    QCOMPARE(entry->rowCount(), 4);
    QCOMPARE(w.Cell(entry, 0, 1), QStringLiteral("掲載"));  // a 404 keeps the state...
    QCOMPARE(w.Cell(entry, 0, 3), QStringLiteral("×"));     // ...but the check failed
    QCOMPARE(w.Cell(entry, 0, 4), QStringLiteral("404"));
    QCOMPARE(w.Cell(entry, 3, 3), QStringLiteral("○"));
    QCOMPARE(w.Cell(entry, 3, 7), QStringLiteral("http://neko.example.jp/"));

    // The trend: one point per run for every state.
    const QList<QAbstractSeries*> series = h->TrendChart()->chart()->series();
    // Five series, one per state. Index 2 is "掲載", with one point per run (4), and the first point
    // counts all 3 partners as listed.
    QCOMPARE(series.size(), 5);
    auto* listed = qobject_cast<QLineSeries*>(series[2]);
    QCOMPARE(listed->name(), QStringLiteral("掲載"));
    QCOMPARE(listed->count(), 4);
    QCOMPARE(listed->at(0).y(), 3.0);

    QTableView* failing = h->FailingView();
    // The default streak of 3 matches P3's three failures, so P3 is listed with 3 in column 3.
    // Raising the streak to 4 leaves no one.
    QCOMPARE(h->StreakSpin()->value(), 3);
    QCOMPARE(failing->model()->rowCount(), 1);
    QCOMPARE(failing->model()->index(0, 0).data().toString(), QStringLiteral("08AB0003"));
    QCOMPARE(failing->model()->index(0, 3).data().toInt(), 3);
    h->StreakSpin()->setValue(4);
    QCOMPARE(failing->model()->rowCount(), 0);

    // P2's checks carry the flag.
    w.form.StringGrid()->SetCursorRow(2);
    command->trigger();
    QCOMPARE(w.Cell(entry, 0, 6), QStringLiteral("nofollow"));
}

void CheckHistoryFormTest::AFolderThatCannotBeWrittenGivesOneNoticeAndTheRunGoesOn() {
    HistoryWindow w;
    // The document's folder "gone" does not exist. The run still ends normally, adds one notice to
    // the status and does not create the folder.
    w.form.SetDocumentPath(QString::fromStdString((w.dir / "gone" / "links.vaz").string()));
    w.Show(w.Partners(2));
    w.Run("MenuExecuteLinkCheck");
    QCOMPARE(w.form.StatusText(),
             QStringLiteral("相互リンクの点検正常終了．　点検履歴を保存できません（フォルダーに書"
                            "き込めません）．"));
    QCOMPARE(w.State(1), kLinkStateListed);
    QVERIFY(!fs::exists(w.dir / "gone"));

    // A document never saved: no history and nothing to say about it.
    w.form.SetDocumentPath(QString());
    w.Run("MenuExecuteLinkCheck");
    QCOMPARE(w.form.StatusText(), QStringLiteral("相互リンクの点検正常終了．"));
    w.form.Command(QStringLiteral("MenuViewCheckHistory"))->trigger();
    QCOMPARE(w.History()->NoticeLabel()->text(), QStringLiteral("点検履歴はまだありません．"));
    QCOMPARE(w.History()->EntryTable()->rowCount(), 0);
}

void CheckHistoryFormTest::AltDoubleClickOnTheStateAndTheLinkStatusButtonOpenIt() {
    HistoryWindow w;
    w.Show(w.Partners(3));
    w.Run("MenuExecuteLinkCheck");
    VadodedizStringGrid* grid = w.form.StringGrid();
    // The form must be shown and exposed so that visualRect gives real positions for the synthetic
    // mouse events.
    w.form.resize(1000, 600);
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));

    // A plain double click is the record editor's; with Alt it is the history.
    const QPoint state = grid->visualRect(grid->model()->index(1, kColLinkState)).center();
    SendDoubleClick(grid->viewport(), state, Qt::AltModifier);
    QVERIFY(w.History()->isVisible());
    QCOMPARE(w.History()->PartnerLabel()->text(), QStringLiteral("(08AB0002) P2"));
    QCOMPARE(w.History()->EntryTable()->rowCount(), 1);
    w.History()->CloseButton()->click();
    QVERIFY(!w.History()->isVisible());

    // The link-status window's button.
    LinkConditionForm* condition = w.form.LinkCondition();
    QVERIFY(condition->HistoryButton() != nullptr);
    // The click is queued with a zero timer so it runs once the link-status window is up. The
    // check right after trigger shows that trigger returns only after this click has closed that
    // window and opened the history.
    QTimer::singleShot(0, condition, [condition] {
        QVERIFY(condition->HistoryButton()->isVisible());
        condition->HistoryButton()->click();
    });
    w.form.Command(QStringLiteral("MenuViewVadodediz"))->trigger();
    QVERIFY(!condition->isVisible());
    QVERIFY(w.History()->isVisible());
}

void CheckHistoryFormTest::TheSettingsMenuOpensTheScheduleOfTheOpenDocument() {
    HistoryWindow w;
    // The schedule action is looked up by object name. The style action comes from the form's
    // command table.
    auto* schedule = w.form.findChild<QAction*>(QStringLiteral("MenuSettingSchedule"));
    QVERIFY(schedule);
    QCOMPARE(schedule->text(), QStringLiteral("定期点検(&T)"));
    // Right below the style settings, in the same menu.
    QAction* style = w.form.Command(QStringLiteral("MenuSettingStyle"));
    // associatedObjects lists what holds the action; the QMenu among them is the menu it sits in.
    const QList<QObject*> holders = style->associatedObjects();
    QMenu* menu = nullptr;
    for (QObject* holder : holders)
        if (auto* m = qobject_cast<QMenu*>(holder)) menu = m;
    QVERIFY(menu);
    QCOMPARE(menu->actions().indexOf(schedule), menu->actions().indexOf(style) + 1);

    // The fixture's document has none yet (in a configuration folder of the
    // test's own): the window says so.
    QTemporaryDir config;
    // Points the configuration folder at the test's own temp folder, so the schedule lookup finds
    // no existing settings.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QString said;
    // The schedule window has to be read and rejected while it is open during trigger. The timer
    // finds it among the top-level widgets, stores its StateLabel text and rejects it, so trigger
    // can return. "said" is captured by reference, which is valid because the timer runs before
    // the function ends.
    QTimer::singleShot(0, &w.form, [&said] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<ScheduleForm*>(top);
            if (!form || !form->isVisible()) continue;
            if (auto* state = form->findChild<QLabel*>(QStringLiteral("StateLabel")))
                said = state->text();
            form->reject();
        }
    });
    schedule->trigger();
    QCOMPARE(said, QStringLiteral("定期点検は設定されていません．"));
    // The status line names the command once its window has closed.
    QCOMPARE(w.form.StatusText(), QStringLiteral("定期点検．"));
}

QTEST_MAIN(CheckHistoryFormTest)
#include "check_history_form_test.moc"
