// The link-status summary ("リンクの状況") over the rows the grid shows, its
// command, and the result memo that mirrors the link check's log.
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include "gui/linkcheck/link_condition_form.h"
#include "gui/linkcheck/result_memo_mirror.h"
#include "gui/util/sjis_qstring.h"
#include "linkcheck/link_check_window.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// The six value labels, total first, as the summary shows them.
QStringList Shown(LinkConditionForm* form) {
    // The record-count label goes first, then the labels for states 0 to 4 in that order, so
    // position i+1 of the list holds the count of state i.
    QStringList values{form->RecordCountLabel()->text()};
    for (int state = 0; state < 5; ++state) values.append(form->StateLabel(state)->text());
    return values;
}

// Each count is formatted with "%6d", right-aligned in six characters (3 becomes five spaces and
// "3"), so the list compares exactly with the labels' text.
QStringList Counts(std::initializer_list<int> counts) {
    QStringList values;
    for (int count : counts) values.append(QString::asprintf("%6d", count));
    return values;
}

// Runs the summary command and reads the window while it is open.
QStringList ShowSummary(LinkCheckWindow& w, QString* status = nullptr) {
    // The summary window is modal, so triggering its command blocks until the window closes.
    LinkConditionForm* form = w.form.LinkCondition();
    QStringList values;
    // Queued with a zero delay, this runs inside the modal window's event loop while it is open.
    // It reads the labels and the status, then clicks the close button so that the trigger below
    // can return. Without the click the command would never return.
    QTimer::singleShot(0, form, [&, form] {
        values = Shown(form);
        if (status) *status = w.form.StatusText();
        form->Button1()->click();
    });
    // When the trigger returns, the lambda has already run, so values holds what the window
    // showed.
    w.form.Command(QStringLiteral("MenuViewVadodediz"))->trigger();
    return values;
}

}  // namespace

class LinkConditionFormTest final : public QObject {
    Q_OBJECT
private slots:
    void WindowLayout();
    void CountsTheShownRowsByState_data();
    void CountsTheShownRowsByState();
    void SubsetDisplayCountsOnlyTheSubset();
    void MemoFollowsTheLogThroughTheTrim();
};

void LinkConditionFormTest::WindowLayout() {
    LinkCheckWindow w;
    w.form.resize(800, 600);
    w.form.move(100, 50);
    // The window is built directly rather than through the menu command, so its size and position
    // can be checked without running it modally. Its parent is the main window, which it is
    // centred on.
    LinkConditionForm* form = new LinkConditionForm(w.form.Rows(), &w.form);
    QCOMPARE(form->windowTitle(), QStringLiteral("リンクの状況"));
    QCOMPARE(form->size(), QSize(310, 191));
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("zevoリスト表示中のリンク状況です。"));
    QCOMPARE(form->Button1()->text(), QStringLiteral("閉じる"));
    const char* names[] = {"RecordCountLabel", "NewLabel",       "AskLabel",
                           "InsertLabel",      "DisinsertLabel", "UnknownLabel"};
    for (const char* name : names) QVERIFY(form->findChild<QLabel*>(QString::fromLatin1(name)));
    const QRect main = w.form.frameGeometry();
    const QRect own = form->frameGeometry();
    // The window is centred on the main window's frame. Integer division rounds an odd difference
    // in width or height down.
    QCOMPARE(own.left(), main.left() + (main.width() - own.width()) / 2);
    QCOMPARE(own.top(), main.top() + (main.height() - own.height()) / 2);
    delete form;
}

void LinkConditionFormTest::CountsTheShownRowsByState_data() {
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QStringList>("expected");
    // With no rows, the total and all five state labels read 0.
    QTest::newRow("empty list") << QList<int>{} << Counts({0, 0, 0, 0, 0, 0});
    // The total counts all three rows, but only two state labels count one each. The unset state
    // falls under none of the five labels.
    QTest::newRow("new, listed, unset")
        << QList<int>{kLinkStateNew, kLinkStateListed, kLinkStateNone}
        << Counts({3, 1, 0, 1, 0, 0});
    // State 9 is counted in the total of 9 but under no label. States 0 to 4 give 1, 2, 1, 3 and
    // 1.
    QTest::newRow("every state and one outside")
        << QList<int>{0, 1, 1, 2, 3, 3, 3, 4, 9} << Counts({9, 1, 2, 1, 3, 1});
}

void LinkConditionFormTest::CountsTheShownRowsByState() {
    QFETCH(QList<int>, states);
    QFETCH(QStringList, expected);
    LinkCheckWindow w;
    std::vector<test::Partner> partners;
    // Only the state matters for the summary, so every row gets the same name and a bare URL.
    for (int state : states) partners.push_back({.name = "P", .url = "http://", .state = state});
    w.Show(partners);
    // The status is set beforehand so the check below proves that the command replaced it.
    w.form.SetStatusText(QStringLiteral("前の状態"));
    QString status;
    QVERIFY(w.form.Command(QStringLiteral("MenuViewVadodediz"))->isEnabled());
    QCOMPARE(ShowSummary(w, &status), expected);
    QCOMPARE(status, QStringLiteral("リンク状況表示．"));
    // The status stays after the window closed, with modal result 1.
    QCOMPARE(w.form.StatusText(), QStringLiteral("リンク状況表示．"));
    // Closing the window through Button1 leaves kClosed as its modal result.
    QCOMPARE(w.form.LinkCondition()->result(), LinkConditionForm::kClosed);
    // Showing the summary leaves the document unmodified.
    QVERIFY(!w.form.Document().IsModified());
}

void LinkConditionFormTest::SubsetDisplayCountsOnlyTheSubset() {
    LinkCheckWindow w;
    std::vector<test::Partner> partners;
    std::vector<int> boxes;
    // With i % 5, each state occurs four times among the 20 partners. Partners 0 to 4 carry states
    // 0 to 4 once each.
    for (int i = 0; i < 20; ++i) {
        partners.push_back({.name = "P", .url = "http://", .state = i % 5});
        boxes.push_back(i < 5 ? 7 : 0);  // five partners in insert box 7
    }
    w.Show(partners, boxes);
    QCOMPARE(ShowSummary(w), Counts({20, 4, 4, 4, 4, 4}));
    // Showing only insert box 7 leaves its five partners in the grid, one per state, so the
    // summary gives a total of 5 and 1 for each state.
    w.Display(7);
    QCOMPARE(ShowSummary(w), Counts({5, 1, 1, 1, 1, 1}));
}

void LinkConditionFormTest::MemoFollowsTheLogThroughTheTrim() {
    // The mirror is the log's listener, so every change the log makes reaches the memo.
    QPlainTextEdit memo;
    ResultMemoMirror mirror(&memo);
    ResultLog log;
    log.SetListener(&mirror);
    // The text "old" did not come from the log, yet clearing the log empties the memo all the
    // same.
    memo.setPlainText(QStringLiteral("old"));
    log.Clear();
    QCOMPARE(memo.toPlainText(), QString());
    // Restrict runs after each of the 520 appends, so the log is trimmed each time it reaches its
    // limit and ends below kTrimAt.
    for (int i = 1; i <= 520; ++i) {
        log.Append("line " + std::to_string(i));
        log.Restrict();
    }
    QVERIFY(log.LineCount() < ResultLog::kTrimAt);
    // The log's text ends every line with a newline, including the last. The memo does not show
    // that final newline, so one is added before comparing with the text converted from Shift_JIS.
    QCOMPARE(memo.toPlainText() + QLatin1Char('\n'), SjisToQString(log.Text()));
    // The dropped lines are replaced by one marker line at the top of the memo.
    QCOMPARE(memo.document()->firstBlock().text(), QStringLiteral("．．．（省略）"));
}

QTEST_MAIN(LinkConditionFormTest)
#include "link_condition_form_test.moc"
