// The history window over histories made directly in the store: check times
// to the second, a time axis whose ticks all read differently, the link
// column seen whole at the default size, and a history that cannot be read
// shown as such (nothing of it, and the cause).
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <sqlite3.h>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/history/check_history_store.h"
#include "core/support/sjis_literal.h"
#include "gui/history/check_history_form.h"

using namespace kestrel;
using kestrel::test::S;
namespace fs = std::filesystem;

namespace {

// A unique temp folder made with mkdtemp, whose buffer it fills in. It is removed, errors ignored,
// when the test ends.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kestrel-histwin2-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A long link, so the test can check that its column is wide enough to show it whole.
constexpr const char* kLink = "http://neko.example.jp/links/mutual/index.html";

// A history of `links.vaz` with one run at each time: partner A found with
// the link, B missed.
fs::path MakeHistory(const fs::path& folder, const std::vector<std::int64_t>& times) {
    // The document only needs to exist, because the history path is derived from it. qFatal stops
    // the test if the store cannot be opened for writing.
    const fs::path doc = folder / "links.vaz";
    std::ofstream(doc) << "document";
    std::unique_ptr<CheckHistoryStore> store;
    if (CheckHistoryStore::Open(doc, CheckHistoryStore::Mode::kWrite, store) !=
        HistoryOpenResult::kOk)
        qFatal("no history");
    for (const std::int64_t t : times) {
        HistoryCheck a;
        a.entryId = "08AB0001";
        a.siteUrl = "http://a.example/";
        a.siteName = S("兎の庭");
        a.state = 2;
        a.kind = 0;
        a.readCode = 13;
        a.httpStatus = 200;
        a.found = true;
        a.linkUrl = kLink;
        // B copies A, then changes its id, site, state and found flag, and clears the link.
        HistoryCheck b = a;
        b.entryId = "08AB0002";
        b.siteUrl = "http://b.example/";
        b.state = 3;
        b.found = false;
        b.linkUrl.clear();
        // Each run is begun, given both checks, and ended one second later with 2 checked and 1
        // found. stateCounts 3 and 4 get one each.
        const std::int64_t id = store->BeginRun(t, 0);
        store->AddChecks(id, t, std::vector<HistoryCheck>{a, b});
        HistoryRun run;
        run.id = id;
        run.ended = t + 1;
        run.endReason = 0;
        run.checked = 2;
        run.found = 1;
        run.stateCounts[3] = 1;
        run.stateCounts[4] = 1;
        store->EndRun(run);
    }
    return doc;
}

// The labels of the time axis's ticks, as the chart draws them.
QStringList TickLabels(QChart* chart) {
    // Rebuilds each tick's time the way the chart spaces ticks: evenly from min to max over
    // tickCount - 1 gaps. For example, 0 to 40000 ms with 3 ticks gives 0, 20000 and 40000 ms,
    // each formatted with the axis's own format.
    QStringList out;
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal)) {
        auto* time = qobject_cast<QDateTimeAxis*>(axis);
        if (!time) continue;
        const qint64 from = time->min().toMSecsSinceEpoch();
        const qint64 to = time->max().toMSecsSinceEpoch();
        const int n = time->tickCount();
        for (int i = 0; i < n; ++i)
            out << QDateTime::fromMSecsSinceEpoch(from + (to - from) * i / (n - 1))
                       .toString(time->format());
    }
    return out;
}

std::int64_t Local(int y, int m, int d, int hh, int mm, int ss) {
    // Takes the date and time as local time, so the expected labels hold in any time zone.
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss)).toSecsSinceEpoch();
}

}  // namespace

class CheckHistoryWindowTest final : public QObject {
    Q_OBJECT
private slots:
    void TimesShowSecondsAndTicksAllDiffer();
    void TheAxisLabelsFitTheSpan_data();
    void TheAxisLabelsFitTheSpan();
    void TheLinkIsSeenWholeAtTheDefaultSize();
    void AHistoryThatFailsToReadShowsNothingButWhy();
};

void CheckHistoryWindowTest::TimesShowSecondsAndTicksAllDiffer() {
    TempDir dir;
    // Three runs in one minute.
    const std::int64_t t0 = Local(2024, 5, 6, 12, 0, 5);
    // Runs at :05, :25 and :45 past noon. Newest first, row 0 shows 12:00:45 and row 2 shows
    // 12:00:05.
    const fs::path doc = MakeHistory(dir.path, {t0, t0 + 20, t0 + 40});
    CheckHistoryForm form(nullptr);
    form.Load(doc, "08AB0001", S("兎の庭"));
    QTableWidget* entry = form.EntryTable();
    QCOMPARE(entry->rowCount(), 3);
    QCOMPARE(entry->item(0, 0)->text(), QStringLiteral("2024/05/06 12:00:45"));
    QCOMPARE(entry->item(2, 0)->text(), QStringLiteral("2024/05/06 12:00:05"));
    // B is the only failing partner. Column 4 holds the time of its first failing run, and the
    // column must be wider than that text so it is not cut short.
    const QModelIndex since = form.FailingView()->model()->index(0, 4);
    QCOMPARE(since.data().toString(), QStringLiteral("2024/05/06 12:00:05"));
    QVERIFY(form.FailingView()->columnWidth(4) >
            form.FailingView()->fontMetrics().horizontalAdvance(since.data().toString()));

    const QStringList ticks = TickLabels(form.TrendChart()->chart());
    QCOMPARE(ticks.size(), 3);
    // The set has as many entries as the list only if no two tick labels repeat.
    QCOMPARE(QSet<QString>(ticks.begin(), ticks.end()).size(), ticks.size());
    QCOMPARE(ticks.first(), QStringLiteral("12:00:05"));
    auto* axis = qobject_cast<QDateTimeAxis*>(form.TrendChart()->chart()->axes(Qt::Horizontal)[0]);
    // When every run falls on one day, the date moves from the labels into the axis title.
    QCOMPARE(axis->titleText(), QStringLiteral("2024/05/06"));
}

// Each row gives run times with the axis format and title expected. Within one day the format is
// HH:mm with the date as title. Across days or weeks the labels carry the date and the title the
// year. Across a new year the title names both years. Runs seconds apart use HH:mm:ss.
void CheckHistoryWindowTest::TheAxisLabelsFitTheSpan_data() {
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("title");
    const qint64 noon = Local(2024, 5, 6, 12, 0, 0);
    // A single run must still give at least two ticks, all with different labels.
    QTest::newRow("one run") << QList<qint64>{noon} << "HH:mm"
                             << "2024/05/06";
    QTest::newRow("one morning") << QList<qint64>{noon - 3 * 3600, noon - 3600, noon} << "HH:mm"
                                 << "2024/05/06";
    QTest::newRow("two days") << QList<qint64>{noon, noon + 5 * 3600, noon + 26 * 3600}
                              << "MM/dd HH:mm"
                              << "2024年";
    QTest::newRow("weeks") << QList<qint64>{noon,
                                            noon + 7 * 86400,
                                            noon + 14 * 86400,
                                            noon + 21 * 86400,
                                            noon + 28 * 86400,
                                            noon + 35 * 86400,
                                            noon + 42 * 86400}
                           << "MM/dd"
                           << "2024年";
    QTest::newRow("new year") << QList<qint64>{Local(2023, 12, 20, 9, 0, 0),
                                               Local(2024, 1, 10, 9, 0, 0)}
                              << "MM/dd"
                              << "2023年～2024年";
    QTest::newRow("seconds, many runs")
        << QList<qint64>{noon, noon + 1, noon + 2, noon + 3, noon + 4, noon + 5, noon + 6, noon + 7}
        << "HH:mm:ss"
        << "2024/05/06";
    QTest::newRow("two runs a second apart") << QList<qint64>{noon, noon + 1} << "HH:mm:ss"
                                             << "2024/05/06";
}

void CheckHistoryWindowTest::TheAxisLabelsFitTheSpan() {
    QFETCH(QList<qint64>, times);
    QFETCH(QString, format);
    QFETCH(QString, title);
    TempDir dir;
    const fs::path doc =
        MakeHistory(dir.path, std::vector<std::int64_t>(times.begin(), times.end()));
    CheckHistoryForm form(nullptr);
    // No partner is named. Only the trend chart, which covers every run, is checked.
    form.Load(doc, {}, {});
    auto* axis = qobject_cast<QDateTimeAxis*>(form.TrendChart()->chart()->axes(Qt::Horizontal)[0]);
    QVERIFY(axis);
    QCOMPARE(axis->format(), format);
    QCOMPARE(axis->titleText(), title);
    const QStringList ticks = TickLabels(form.TrendChart()->chart());
    // At least two ticks, and no label repeated.
    QVERIFY(ticks.size() >= 2);
    QCOMPARE(QSet<QString>(ticks.begin(), ticks.end()).size(), ticks.size());
}

void CheckHistoryWindowTest::TheLinkIsSeenWholeAtTheDefaultSize() {
    TempDir dir;
    const std::int64_t t0 = Local(2024, 5, 6, 12, 0, 5);
    const fs::path doc = MakeHistory(dir.path, {t0, t0 + 86400});
    CheckHistoryForm form(nullptr);
    // The form is shown and exposed before loading, so the columns are sized at the window's
    // default size. processEvents lets that layout finish.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Load(doc, "08AB0001", S("兎の庭"));
    QApplication::processEvents();
    QTableWidget* entry = form.EntryTable();
    // Column 7 holds the link URL.
    const int link = 7;
    QCOMPARE(entry->item(0, link)->text(), QString::fromLatin1(kLink));
    const int needed = entry->fontMetrics().horizontalAdvance(QString::fromLatin1(kLink));
    QVERIFY2(entry->columnWidth(link) > needed,
             qPrintable(QStringLiteral("%1 <= %2").arg(entry->columnWidth(link)).arg(needed)));
    // Whole inside the pane, without scrolling.
    const int right = entry->columnViewportPosition(link) + entry->columnWidth(link);
    QVERIFY2(right <= entry->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(right).arg(entry->viewport()->width())));
    QVERIFY(!entry->horizontalScrollBar()->isVisible());
    // A wider window gives the room to the link.
    form.resize(form.width() + 200, form.height());
    QApplication::processEvents();
    QCOMPARE(entry->columnViewportPosition(link) + entry->columnWidth(link),
             entry->viewport()->width());
}

void CheckHistoryWindowTest::AHistoryThatFailsToReadShowsNothingButWhy() {
    TempDir dir;
    const std::int64_t t0 = Local(2024, 5, 6, 12, 0, 5);
    std::vector<std::int64_t> times;
    // Four runs an hour apart. B misses in every one, so it is the single failing partner.
    for (int i = 0; i < 4; ++i) times.push_back(t0 + i * 3600);
    const fs::path doc = MakeHistory(dir.path, times);
    const fs::path history = CheckHistoryPath(doc);
    CheckHistoryForm form(nullptr);
    form.Load(doc, "08AB0002", S("兎の庭"));
    QVERIFY(form.NoticeLabel()->isHidden());
    QCOMPARE(form.FailingView()->model()->rowCount(), 1);

    // The partners' page overwritten: runs and checks read, the failing list does not.
    sqlite3* db = nullptr;
    sqlite3_open_v2(history.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'partners'", -1, &s,
                       nullptr);
    QCOMPARE(sqlite3_step(s), SQLITE_ROW);
    const qint64 root = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    {
        std::fstream f(history, std::ios::in | std::ios::out | std::ios::binary);
        // Page numbers start at 1, so page p starts at (p - 1) * 4096 when pages are 4096 bytes;
        // root 3 gives offset 8192. That whole page is overwritten with a single repeated byte.
        f.seekp((root - 1) * 4096);
        const std::string junk(4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    // After the reload, the notice is shown and nothing of the history appears: no entries, no
    // failing list and no series. This holds even though the runs and checks tables were not
    // touched.
    form.Load(doc, "08AB0002", S("兎の庭"));
    QVERIFY(!form.NoticeLabel()->isHidden());
    QVERIFY(form.NoticeLabel()->text().contains(QStringLiteral("読めません")));
    QCOMPARE(form.EntryTable()->rowCount(), 0);
    QCOMPARE(form.FailingView()->model()->rowCount(), 0);
    QVERIFY(form.TrendChart()->chart()->series().isEmpty());
    QCOMPARE(form.TrendChart()->chart()->title(), QStringLiteral("点検履歴を読めません"));
    // Asking for other partners or streaks shows no more of it.
    form.StreakSpin()->setValue(1);
    QCOMPARE(form.FailingView()->model()->rowCount(), 0);

    // A symbolic link is named.
    fs::remove(history);
    fs::create_symlink("/nonexistent/h.sqlite3", history);
    form.Load(doc, "08AB0002", S("兎の庭"));
    QVERIFY(form.NoticeLabel()->text().contains(QStringLiteral("シンボリックリンク")));
}

QTEST_MAIN(CheckHistoryWindowTest)
#include "check_history_window_test.moc"
