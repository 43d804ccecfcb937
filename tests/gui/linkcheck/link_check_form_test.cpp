// The link-check commands of the main window with the progress window,
// against partner pages served on 127.0.0.1: a whole run with the memo and
// the grid, stop, the selected rows with the labels, minimise and the title,
// the commands' own tests and the failed preconditions.
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "gui/linkcheck/link_check_ini.h"
#include "linkcheck/link_check_window.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

using Lines = std::vector<std::string>;

QString Text(LinkCheckForm* form, int label) {
    return form->Label(label)->text();
}

// The names of the run's menu items and tool buttons that are disabled now.
QStringList DisabledRunControls(MainForm& form) {
    QStringList disabled;
    for (const char* name : {"MenuExecuteLinkCheck", "MenuExecuteSelectLinkCheck"})
        if (!form.Command(QString::fromLatin1(name))->isEnabled())
            disabled += QString::fromLatin1(name);
    for (const char* name : {"LinkCheckSpeedButton", "SelectLinkCheckSpeedButton"})
        if (!form.findChild<QToolButton*>(QString::fromLatin1(name))->isEnabled())
            disabled += QString::fromLatin1(name);
    return disabled;
}

}  // namespace

class LinkCheckFormTest final : public QObject {
    Q_OBJECT
private slots:
    void WindowLayout();
    void RunOverTheListFillsTheMemoAndTheGrid();
    void TheChecksRunOffTheWindowsThread();
    void StopDuringTheThirdPartner();
    void StopWithManyJobsKeepsTheOnePagePrefix();
    void SelectedRowsThreeToFive();
    void MinimisedProgramShowsProgressInTheTitle();
    void CommandTestsBeforeTheWindow();
    void FailedPreconditionsWarnAndReportFailure();
};

void LinkCheckFormTest::WindowLayout() {
    LinkCheckWindow w;
    w.form.Positions().SetPlace(PlacedWindow::LinkCheckForm, 40, 60);
    LinkCheckForm* form = w.Progress();
    QCOMPARE(form, w.Progress());  // created once
    QCOMPARE(form->windowTitle(), QStringLiteral("相互リンク点検"));
    QCOMPARE(form->size(), QSize(399, 221));
    QCOMPARE(Text(form, 5), QStringLiteral("現在、相互リンクを点検中です。"));
    QCOMPARE(Text(form, 6), QStringLiteral("サイト名："));
    QCOMPARE(Text(form, 7), QStringLiteral("URL     ："));
    QCOMPARE(form->BtnStop()->text(), QStringLiteral("途中終了"));
    QCOMPARE(form->BtnMin()->text(), QStringLiteral("最小化"));
    QCOMPARE(form->ProgressBar1()->width(), 357);
    QCOMPARE(form->Timer1()->interval(), 1000);
    QVERIFY(!form->Timer1()->isActive());
    QVERIFY(!(form->windowFlags() & Qt::WindowCloseButtonHint));
    // FormShow: labels cleared, bar at 0 of 1, the timer started; the place
    // comes from the INI values.
    form->Label(1)->setText(QStringLiteral("old"));
    form->show();
    QCOMPARE(form->pos(), QPoint(60, 40));
    QCOMPARE(Text(form, 1), QString());
    QCOMPARE(form->ProgressBar1()->maximum(), 1);
    QCOMPARE(form->ProgressBar1()->value(), 0);
    QVERIFY(form->Timer1()->isActive());
    form->Timer1Timer();  // no run handed in: the window closes with 7
    QVERIFY(!form->isVisible());
    QCOMPARE(form->result(), LinkCheckForm::kRunFailed);
    QVERIFY(!form->Timer1()->isActive());
}

void LinkCheckFormTest::RunOverTheListFillsTheMemoAndTheGrid() {
    LinkCheckWindow w;
    std::vector<test::Partner> partners = w.Partners(3);
    partners[1].url = "http://";  // skipped without a line
    w.server.Page("/p3.html", "<p>no link</p>", "text/html; charset=Shift_JIS");
    partners[2].state = kLinkStateListed;  // listed, now gone: 非掲載
    // The first page takes a while, so that the watch sees the run going on.
    w.server.Route("/p1.html", [&w](const httplib::Request&, httplib::Response& res) {
        w.server.SleepUnlessStopping(std::chrono::milliseconds(30));
        res.set_content(S(kLinkBack), "text/html; charset=Shift_JIS");
    });
    w.Show(partners);
    w.form.ResultMemo()->setPlainText(QStringLiteral("前回の結果"));
    QSignalSpy changed(&w.form.GridModel(), &QAbstractItemModel::dataChanged);
    QVERIFY(w.form.Command(QStringLiteral("MenuExecuteLinkCheck"))->isEnabled());

    QString statusWhileRunning;
    // A run started from the menu greys out neither the menu item nor the
    // tool buttons: only a tool button that starts a run disables itself.
    QStringList disabledWhileRunning;
    w.Run("MenuExecuteLinkCheck", [&] {
        statusWhileRunning = w.form.StatusText();
        disabledWhileRunning += DisabledRunControls(w.form);
    });

    QCOMPARE(statusWhileRunning, QStringLiteral("相互リンクの点検中..."));
    QCOMPARE(disabledWhileRunning, QStringList());
    QCOMPARE(DisabledRunControls(w.form), QStringList());
    QCOMPARE(w.form.StatusText(), QStringLiteral("相互リンクの点検正常終了．"));
    QCOMPARE(w.Progress()->result(), LinkCheckForm::kRunDone);
    QVERIFY(w.t.prompts.Messages().isEmpty());
    QCOMPARE(w.MemoLines(),
             (Lines{"相互リンク点検処理開始...", "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) P1",
                    "[ 掲載 ]⇒[非掲載] テキスト : (08AB0003) P3", "相互リンク点検処理終了"}));
    QCOMPARE(w.State(1), kLinkStateListed);
    QCOMPARE(w.State(2), kLinkStateNew);
    QCOMPARE(w.State(3), kLinkStateNotListed);
    // The grid was told about the checked rows; the run leaves the document
    // unmodified, and is one step of the undo history.
    QVERIFY(changed.count() >= 1);
    int lastRowTold = 0;
    for (const QList<QVariant>& signal : changed)
        lastRowTold = std::max(lastRowTold, signal.at(1).toModelIndex().row() + 1);
    QCOMPARE(lastRowTold, 3);
    QCOMPARE(w.form.GridModel().data(w.form.GridModel().index(0, kColCompleteDate)).toString(),
             QStringLiteral("2026/12/14"));
    QVERIFY(!w.form.Document().IsModified());
    QVERIFY(w.form.Document().HasUnsavedChanges());
    QCOMPARE(w.form.Document().History().UndoName(),
             (std::optional<UndoStepName>{{UndoStepKind::kLinkCheck, 0}}));
    QCOMPARE(Text(w.Progress(), 4), QStringLiteral("3 / 3"));
    QCOMPARE(Text(w.Progress(), 3), QStringLiteral("100 % 完了     "));
    QCOMPARE(w.Progress()->ProgressBar1()->value(), 3);
}

// The pages are fetched and searched on the job's worker thread; the window's
// thread meanwhile runs its event loop and shows each step: the memo and the
// grid grow while the second page is still awaited.
void LinkCheckFormTest::TheChecksRunOffTheWindowsThread() {
    LinkCheckWindow w;
    QVERIFY(WriteCheckJobs(w.t.context.IniPath(), 1));
    w.Show(w.Partners(2));
    w.server.Route("/p2.html", [&w](const httplib::Request&, httplib::Response& res) {
        w.server.SleepUnlessStopping(std::chrono::milliseconds(300));
        res.set_content(S(kLinkBack), "text/html; charset=Shift_JIS");
    });
    int watchedWhileWaiting = 0;
    Lines memoWhileWaiting;
    std::int32_t firstStateWhileWaiting = kLinkStateNone;
    w.Run("MenuExecuteLinkCheck", [&] {
        if (Text(w.Progress(), 1) != QStringLiteral("P2") || w.State(2) == kLinkStateListed) return;
        ++watchedWhileWaiting;
        memoWhileWaiting = w.MemoLines();
        firstStateWhileWaiting = w.State(1);
    });
    QVERIFY(w.probe->thread != std::thread::id());
    QVERIFY(w.probe->thread != std::this_thread::get_id());
    QVERIFY(watchedWhileWaiting > 0);
    QCOMPARE(memoWhileWaiting,
             (Lines{"相互リンク点検処理開始...", "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) P1"}));
    QCOMPARE(firstStateWhileWaiting, kLinkStateListed);
    QCOMPARE(w.State(2), kLinkStateListed);
    QCOMPARE(w.form.StatusText(), QStringLiteral("相互リンクの点検正常終了．"));
}

namespace {

// A run over ten partners whose third page takes pageMs, with the stop button
// pressed while that page is being fetched; jobs pages at once. True when the
// button was pressed.
bool RunAndStopAtTheThirdPartner(LinkCheckWindow& w, int jobs, int pageMs) {
    if (!WriteCheckJobs(w.t.context.IniPath(), jobs)) return false;
    w.Show(w.Partners(10));
    w.server.Route("/p3.html", [&w, pageMs](const httplib::Request&, httplib::Response& res) {
        w.server.SleepUnlessStopping(std::chrono::milliseconds(pageMs));
        res.set_content(S(kLinkBack), "text/html; charset=Shift_JIS");
    });
    bool pressed = false;
    w.Run("MenuExecuteLinkCheck", [&] {
        if (!pressed && Text(w.Progress(), 1) == QStringLiteral("P3")) {
            pressed = true;
            QTest::mouseClick(w.Progress()->BtnStop(), Qt::LeftButton);
        }
    });
    return pressed;
}

}  // namespace

void LinkCheckFormTest::StopDuringTheThirdPartner() {
    LinkCheckWindow w;
    // One page at a time: the third partner is finished.
    QVERIFY(RunAndStopAtTheThirdPartner(w, 1, 150));
    QCOMPARE(w.MemoLines(),
             (Lines{"相互リンク点検処理開始...", "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) P1",
                    "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0002) P2",
                    "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0003) P3", "途中終了しました",
                    "相互リンク点検処理終了"}));
    QCOMPARE(w.form.StatusText(), QStringLiteral("相互リンクの点検途中終了．"));
    QCOMPARE(w.State(3), kLinkStateListed);
    QCOMPARE(w.State(4), kLinkStateNew);
    QCOMPARE(w.server.RequestCount("/p4.html"), 0);

    // The next run starts afresh: no stop request is left over.
    w.Run("MenuExecuteLinkCheck");
    QCOMPARE(w.form.StatusText(), QStringLiteral("相互リンクの点検正常終了．"));
    QCOMPARE(w.State(10), kLinkStateListed);
}

// With many pages at once (the INI's CheckJobs), a stop while the third
// partner waits for its page applies nothing of it: the log and the records
// are those of a one-page run stopped before the third partner.
void LinkCheckFormTest::StopWithManyJobsKeepsTheOnePagePrefix() {
    LinkCheckWindow w;
    QVERIFY(RunAndStopAtTheThirdPartner(w, 8, 3000));
    QCOMPARE(w.MemoLines(),
             (Lines{"相互リンク点検処理開始...", "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) P1",
                    "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0002) P2", "途中終了しました",
                    "相互リンク点検処理終了"}));
    QCOMPARE(w.form.StatusText(), QStringLiteral("相互リンクの点検途中終了．"));
    QCOMPARE(w.State(2), kLinkStateListed);
    QCOMPARE(w.State(3), kLinkStateNew);
    QCOMPARE(w.State(4), kLinkStateNew);
}

void LinkCheckFormTest::SelectedRowsThreeToFive() {
    LinkCheckWindow w;
    // One page at a time, so that the watch sees every partner's labels
    // while its page is awaited (with more, later pages may be there at once).
    QVERIFY(WriteCheckJobs(w.t.context.IniPath(), 1));
    w.Show(w.Partners(6));
    for (int i = 3; i <= 5; ++i) {
        const std::string path = "/p" + std::to_string(i) + ".html";
        w.server.Route(path, [&w](const httplib::Request&, httplib::Response& res) {
            w.server.SleepUnlessStopping(std::chrono::milliseconds(60));
            res.set_content(S(kLinkBack), "text/html; charset=Shift_JIS");
        });
    }
    GridSelection& selection = w.form.Rows().Selection;
    selection.StartRow = 3;
    selection.EndRow = 5;
    QStringList counts;
    QStringList percents;
    QStringList names;
    // Started by its tool button, which alone is greyed out meanwhile.
    auto* button = w.form.findChild<QToolButton*>(QStringLiteral("SelectLinkCheckSpeedButton"));
    QSet<QString> disabledWhileRunning;
    w.RunBy([button] { button->click(); },
            [&] {
                for (const QString& name : DisabledRunControls(w.form))
                    disabledWhileRunning.insert(name);
                LinkCheckForm* f = w.Progress();
                if (counts.isEmpty() || counts.last() != Text(f, 4)) counts.append(Text(f, 4));
                if (percents.isEmpty() || percents.last() != Text(f, 3))
                    percents.append(Text(f, 3));
                if (names.isEmpty() || names.last() != Text(f, 1)) names.append(Text(f, 1));
            });
    // The watch may also have seen the labels before the first partner and
    // after the last; those are checked below.
    counts.removeAll(QString());
    counts.removeAll(QStringLiteral("3 / 3"));
    percents.removeAll(QString());
    percents.removeAll(QStringLiteral("100 % 完了     "));
    names.removeAll(QString());
    QCOMPARE(counts, (QStringList{"0 / 3", "1 / 3", "2 / 3"}));
    QCOMPARE(percents, (QStringList{"0 % 完了     ", "33 % 完了     ", "66 % 完了     "}));
    QCOMPARE(names, (QStringList{"P3", "P4", "P5"}));
    QCOMPARE(Text(w.Progress(), 4), QStringLiteral("3 / 3"));
    QCOMPARE(Text(w.Progress(), 3), QStringLiteral("100 % 完了     "));
    QCOMPARE(Text(w.Progress(), 2), QString::fromStdString(w.server.Url("/p5.html")));
    for (int row : {1, 2, 6}) QCOMPARE(w.State(row), kLinkStateNew);
    for (int row : {3, 4, 5}) QCOMPARE(w.State(row), kLinkStateListed);
    QCOMPARE(w.MemoLines().size(), std::size_t{5});
    QCOMPARE(w.form.StatusText(), QStringLiteral("相互リンクの点検正常終了．"));
    QCOMPARE(disabledWhileRunning, QSet<QString>{QStringLiteral("SelectLinkCheckSpeedButton")});
    QCOMPARE(DisabledRunControls(w.form), QStringList());
}

void LinkCheckFormTest::MinimisedProgramShowsProgressInTheTitle() {
    LinkCheckWindow w;
    w.Show(w.Partners(3));
    w.form.SetTitleFileName(QStringLiteral("/data/links.vaz"));
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    // One page at a time, and the first and the third page take a while, so
    // that the watch sees those partners being checked (the run works on its
    // own thread).
    QVERIFY(WriteCheckJobs(w.t.context.IniPath(), 1));
    for (const char* path : {"/p1.html", "/p3.html"}) {
        w.server.Route(path, [&w](const httplib::Request&, httplib::Response& res) {
            w.server.SleepUnlessStopping(std::chrono::milliseconds(60));
            res.set_content(S(kLinkBack), "text/html; charset=Shift_JIS");
        });
    }
    // Minimise while the first partner is checked; note the title while the
    // third is. The offscreen platform keeps no minimised state, so the
    // window is told so after the button was pressed.
    bool minimised = false;
    w.form.LinkCheck().SetMinimisedQuery([&minimised] { return minimised; });
    QString titleDuringThird;
    w.Run("MenuExecuteLinkCheck", [&] {
        LinkCheckForm* f = w.Progress();
        if (!minimised && Text(f, 1) == QStringLiteral("P1")) {
            minimised = true;
            f->BtnMin()->click();
        }
        if (titleDuringThird.isEmpty() && Text(f, 1) == QStringLiteral("P3"))
            titleDuringThird = w.form.windowTitle();
    });
    QVERIFY(minimised);
    QCOMPARE(titleDuringThird, QStringLiteral("点検=66%"));
    // After the run the program is restored with its own title.
    QVERIFY(!w.form.isMinimized());
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Kestrel - links.vaz"));
    QCOMPARE(w.Progress()->ProgramTitle(), QStringLiteral("Kestrel"));

    // Not minimised: the title keeps the document's name throughout.
    w.form.LinkCheck().SetMinimisedQuery({});
    QString titleWhileRunning;
    w.Run("MenuExecuteLinkCheck", [&] {
        if (Text(w.Progress(), 1) == QStringLiteral("P3")) titleWhileRunning = w.form.windowTitle();
    });
    QCOMPARE(titleWhileRunning, QStringLiteral("Kestrel - links.vaz"));
}

void LinkCheckFormTest::CommandTestsBeforeTheWindow() {
    {
        LinkCheckWindow w;  // an empty list: nothing happens, the status is cleared
        w.form.SetStatusText(QStringLiteral("前の状態"));
        w.form.MenuExecuteLinkCheckClick();
        QCOMPARE(w.form.StatusText(), QString());
        QVERIFY(w.t.prompts.Messages().isEmpty());
        QVERIFY(!w.Progress()->isVisible());
    }
    {
        LinkCheckWindow w;  // one partner without URLs: the box, no window
        w.Show({test::Partner{.name = "A", .url = "http://"}});
        w.form.ResultMemo()->setPlainText(QStringLiteral("前回の結果"));
        for (const char* command : {"MenuExecuteLinkCheck", "MenuExecuteSelectLinkCheck"}) {
            w.t.prompts.Clear();
            w.form.Command(QString::fromLatin1(command))->trigger();
            QCOMPARE(w.t.prompts.Messages().size(), 1);
            QCOMPARE(w.t.prompts.LastText(), QStringLiteral("リストにURLがありません！"));
            QCOMPARE(w.t.prompts.Messages().first().look, MessageLook::Information);
            QCOMPARE(w.form.StatusText(), QString());
            QCOMPARE(w.MemoLines(), (Lines{"前回の結果"}));
        }
    }
    {
        LinkCheckWindow w;  // two partners without URLs: the run skips both
        w.Show({test::Partner{.name = "A", .url = "http://"},
                test::Partner{.name = "B", .url = "http://"}});
        w.Run("MenuExecuteLinkCheck");
        QCOMPARE(w.MemoLines(), (Lines{"相互リンク点検処理開始...", "相互リンク点検処理終了"}));
        QCOMPARE(Text(w.Progress(), 4), QStringLiteral("2 / 2"));
        QCOMPARE(w.form.StatusText(), QStringLiteral("相互リンクの点検正常終了．"));
    }
}

void LinkCheckFormTest::FailedPreconditionsWarnAndReportFailure() {
    struct Case {
        const char* name;
        bool reachable;
        const char* siteUrl;
        QString warning;
    };
    const Case cases[] = {
        {"no network", false, "http://neko.example.jp/",
         QStringLiteral("インターネットに接続できません！")},
        {"no user site URL", true, "HTTP://",
         QStringLiteral("ユーザーサイトURLを設定してください！")},
    };
    for (const Case& c : cases) {
        LinkCheckWindow w;
        w.Show(w.Partners(2));
        w.probe->reachable = c.reachable;
        w.form.Document().Site().SiteUrl = c.siteUrl;
        w.form.ResultMemo()->setPlainText(QStringLiteral("前回の結果"));
        w.Run("MenuExecuteLinkCheck");
        QCOMPARE(w.t.prompts.Messages().size(), 2);
        QCOMPARE(w.t.prompts.Messages().at(0).look, MessageLook::Warning);
        QCOMPARE(w.t.prompts.Messages().at(0).text, c.warning);
        QCOMPARE(w.t.prompts.Messages().at(1).look, MessageLook::Error);
        QCOMPARE(w.t.prompts.Messages().at(1).text,
                 QStringLiteral("相互リンクの点検処理に失敗しました！"));
        QCOMPARE(w.form.StatusText(), QStringLiteral("相互リンクの点検失敗．"));
        QCOMPARE(w.Progress()->result(), LinkCheckForm::kRunFailed);
        // The log was not emptied; the window's end line follows it.
        QCOMPARE(w.MemoLines(), (Lines{"前回の結果", "相互リンク点検処理終了"}));
        QCOMPARE(w.server.RequestCount("/p1.html"), 0);
        QCOMPARE(w.State(1), kLinkStateNew);
    }
}

QTEST_MAIN(LinkCheckFormTest)
#include "link_check_form_test.moc"
