/*
 * Builds and fills the check-history dialog from a CheckHistoryStore, opened read-only on each
 * Load. Load clears everything and opens the store, then fills, in order, the notice, the
 * partner's check table, the trend chart, the failing-partner list and the run-changes panel. Each
 * step reads the store and then calls ReadFailed, which, once any read has failed, empties the
 * window and leaves only the notice until the next Load. The entry table's rows index
 * m_entryChecks, so the current row picks the check the facts panel shows. TrendTimeLabels picks
 * the time-axis label format from the spacing of the ticks.
 */
#include "gui/history/check_history_form.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

#include "core/check/follow_flags.h"
#include "core/history/history_texts.h"
#include "gui/app/window_positions.h"
#include "gui/history/check_facts_panel.h"
#include "gui/history/failing_partners_model.h"
#include "gui/history/run_changes_panel.h"
#include "gui/schedule/schedule_form.h"
#include "gui/util/fonts.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {

// The dialog's starting size; kWidth also splits the top splitter with kEntryWidth.
constexpr int kWidth = 1180;
constexpr int kHeight = 720;
// The share of the width the partner's checks take beside the chart.
constexpr int kEntryWidth = 700;

QString S(const std::string& sjis) {
    return SjisToQString(sjis);
}

// Cells are enabled and selectable but never editable, since ItemIsEditable is left out. right
// aligns numbers to the right.
QTableWidgetItem* Item(const QString& text, bool right = false) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QGroupBox* Group(const QString& title, const char* name, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

// Example: a one-hour span within one day over 2 ticks gives a step of 3600 s, so the labels are
// "HH:mm" with the day as title. Six ticks over 10 s give a step of 2 s, so "HH:mm:ss". A span
// crossing midnight with steps of a minute or more gives "MM/dd HH:mm" with the year(s) as title.
TimeAxisLabels TrendTimeLabels(const QDateTime& from, const QDateTime& to, int ticks) {
    // A reversed range counts as zero seconds instead of a negative step.
    const qint64 span = std::max<qint64>(0, from.secsTo(to));
    // ticks ticks leave ticks - 1 gaps. The floor of 1 keeps a count of 0 or 1 from dividing by
    // zero.
    const qint64 step = span / std::max(1, ticks - 1);
    const bool oneDay = from.date() == to.date();
    const bool oneYear = from.date().year() == to.date().year();
    const QString years =
        oneYear ? QStringLiteral("%1年").arg(from.date().year())
                : QStringLiteral("%1年～%2年").arg(from.date().year()).arg(to.date().year());
    const QString day = from.toString(QStringLiteral("yyyy/MM/dd"));
    // Ticks a day or more apart differ in the date, a minute or more apart
    // in the minute, else in the second.
    if (step >= 24 * 60 * 60) return {QStringLiteral("MM/dd"), years};
    if (step >= 60) {
        if (oneDay) return {QStringLiteral("HH:mm"), day};
        return {QStringLiteral("MM/dd HH:mm"), years};
    }
    if (oneDay) return {QStringLiteral("HH:mm:ss"), day};
    return {QStringLiteral("MM/dd HH:mm:ss"), years};
}

// The window flags give a title bar with only a close button.
CheckHistoryForm::CheckHistoryForm(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("CheckHistoryForm"));
    setWindowTitle(QStringLiteral("点検履歴"));
    setFont(UiFont());
    resize(kWidth, kHeight);

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("NoticeLabel"));
    m_notice->setTextFormat(Qt::PlainText);
    // The notice is plain text in red. ShowNotice hides it whenever the history opened without
    // trouble.
    m_notice->setStyleSheet(QStringLiteral("color: #b22222;"));

    // The current partner.
    QGroupBox* entryBox = Group(QStringLiteral("この相手の点検"), "EntryGroup", this);
    m_partner = new QLabel(entryBox);
    m_partner->setObjectName(QStringLiteral("PartnerLabel"));
    m_partner->setTextFormat(Qt::PlainText);
    // Eight columns, one per header label below. ShowEntry fills them by the same indexes.
    m_entryTable = new QTableWidget(0, 8, entryBox);
    m_entryTable->setObjectName(QStringLiteral("EntryTable"));
    m_entryTable->setHorizontalHeaderLabels(
        {"日時", "状態", "種類", "結果", "HTTP", "ページ", "フラグ", "リンク"});
    m_entryTable->verticalHeader()->hide();
    m_entryTable->verticalHeader()->setDefaultSectionSize(22);
    m_entryTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every column as wide as its texts, the link too (scrolled to when the
    // pane is narrower); a wider pane gives the rest to the link.
    m_entryTable->horizontalHeader()->setStretchLastSection(false);
    m_entryTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The viewport's resizes reach eventFilter, which refits the columns so the link column keeps
    // taking the spare width.
    m_entryTable->viewport()->installEventFilter(this);
    m_facts = new CheckFactsPanel(entryBox);
    // Clearing the table reports row -1, and a row past m_entryChecks is also refused; both empty
    // the facts panel instead of indexing out of range.
    connect(m_entryTable, &QTableWidget::currentCellChanged, this, [this](int row) {
        const bool shown = row >= 0 && row < static_cast<int>(m_entryChecks.size());
        m_facts->Show(shown ? &m_entryChecks[static_cast<std::size_t>(row)] : nullptr);
    });
    auto* entryLayout = new QVBoxLayout(entryBox);
    entryLayout->addWidget(m_partner);
    entryLayout->addWidget(m_entryTable);
    entryLayout->addWidget(m_facts);

    // The whole list over the runs.
    QGroupBox* trendBox = Group(QStringLiteral("リンク状況の推移"), "TrendGroup", this);
    m_chart = new QChart();
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_chartView = new QChartView(m_chart, trendBox);
    m_chartView->setObjectName(QStringLiteral("TrendChart"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    auto* trendLayout = new QVBoxLayout(trendBox);
    trendLayout->addWidget(m_chartView);

    QGroupBox* failingBox =
        Group(QStringLiteral("続けてリンクが見付からない相手"), "FailingGroup", this);
    m_streak = new QSpinBox(failingBox);
    m_streak->setObjectName(QStringLiteral("StreakSpin"));
    // From 1 to 99 checks in a row. Each change queries the store again through StreakSpinChange.
    m_streak->setRange(1, 99);
    m_streak->setValue(kDefaultStreak);
    m_failingModel = new FailingPartnersModel(this);
    m_failingView = new QTableView(failingBox);
    m_failingView->setObjectName(QStringLiteral("FailingView"));
    m_failingView->setModel(m_failingModel);
    m_failingView->verticalHeader()->hide();
    m_failingView->verticalHeader()->setDefaultSectionSize(22);
    m_failingView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_failingView->horizontalHeader()->setStretchLastSection(true);
    // "消えた点検" holds a time to the second.
    const int timeWidth =
        m_failingView->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + 16;
    // Widths for the first five columns only. The sixth, "最後の掲載", stretches to the view's edge.
    const int failingWidths[] = {90, 150, 300, 50, timeWidth};
    for (int column = 0; column < 5; ++column)
        m_failingView->setColumnWidth(column, failingWidths[column]);
    auto* streakRow = new QHBoxLayout();
    streakRow->addWidget(new QLabel(QStringLiteral("最近"), failingBox));
    streakRow->addWidget(m_streak);
    streakRow->addWidget(
        new QLabel(QStringLiteral("回の点検でずっと見付からない相手"), failingBox));
    streakRow->addStretch();
    auto* failingLayout = new QVBoxLayout(failingBox);
    failingLayout->addLayout(streakRow);
    failingLayout->addWidget(m_failingView);
    connect(m_streak, &QSpinBox::valueChanged, this, &CheckHistoryForm::StreakSpinChange);

    auto* top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(entryBox);
    top->addWidget(trendBox);
    top->setStretchFactor(0, 1);
    top->setStretchFactor(1, 1);
    top->setSizes({kEntryWidth, kWidth - kEntryWidth});
    m_changes = new RunChangesPanel(this);
    // The returned bool is dropped: the call is made for its side effect of emptying the window
    // when a read made by the changes panel has failed.
    connect(m_changes, &RunChangesPanel::ReadFailed, this, [this] { ReadFailed(); });
    auto* bottom = new QSplitter(Qt::Horizontal, this);
    bottom->addWidget(failingBox);
    bottom->addWidget(m_changes);
    auto* both = new QSplitter(Qt::Vertical, this);
    both->addWidget(top);
    both->addWidget(bottom);
    both->setStretchFactor(0, 3);
    both->setStretchFactor(1, 2);

    m_close = new QPushButton(QStringLiteral("閉じる"), this);
    m_close->setObjectName(QStringLiteral("CloseButton"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    m_scheduleButton = new QPushButton(QStringLiteral("定期点検..."), this);
    m_scheduleButton->setObjectName(QStringLiteral("ScheduleButton"));
    connect(m_scheduleButton, &QPushButton::clicked, this, [this] {
        // Loaded before every exec, so the schedule shown belongs to the document last passed to
        // Load.
        Schedule()->Load(m_documentPath);
        Schedule()->exec();
    });
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_scheduleButton);
    buttons->addStretch();
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_notice);
    layout->addWidget(both, 1);
    layout->addLayout(buttons);

    // Centred on the main window using the frame size before the dialog is shown.
    if (mainWindow) move(CentredPlace(frameGeometry().size(), mainWindow->frameGeometry()));
}

CheckHistoryForm::~CheckHistoryForm() = default;

ScheduleForm* CheckHistoryForm::Schedule() {
    // Made once, as a child of this dialog, so it is deleted with it.
    if (!m_schedule) m_schedule = new ScheduleForm(this);
    return m_schedule;
}

void CheckHistoryForm::Clear() {
    m_store.reset();
    m_entryChecks.clear();
    m_entryTable->setRowCount(0);
    m_facts->Show(nullptr);
    m_failingModel->SetPartners({});
    m_changes->Clear();
    m_chart->removeAllSeries();
    // Removing an axis hands it back to the caller, so each one is deleted here. Otherwise every
    // Load would leave two orphaned axes behind.
    for (QAbstractAxis* axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }
    m_chart->setTitle(QString());
}

void CheckHistoryForm::Load(const std::filesystem::path& documentPath, const std::string& entryId,
                            const std::string& siteName) {
    // Clear drops the previous store and every view before the new read.
    Clear();
    m_documentPath = documentPath;
    // Reset after Clear; otherwise a failure from the last document would keep this one blank.
    m_readFailed = false;
    HistoryOpenResult result = HistoryOpenResult::kNoHistory;
    // An unsaved document (empty path) keeps kNoHistory and no store, and every later step shows
    // empty data.
    if (!documentPath.empty())
        result = CheckHistoryStore::Open(documentPath, CheckHistoryStore::Mode::kRead, m_store);
    ShowNotice(result);
    ShowEntry(entryId, siteName);
    ShowTrend();
    StreakSpinChange(m_streak->value());
    // The changes panel gets the store as a raw pointer and is only loaded when no earlier step
    // failed.
    if (!m_readFailed) m_changes->Load(m_store.get());
    // Catches a failure from the changes panel's own reads of the shared store.
    ReadFailed();
}

void CheckHistoryForm::ShowNotice(HistoryOpenResult result) {
    m_notice->setText(S(HistoryReadNotice(result)));
    // Any result other than kOk shows the notice, kNoHistory included.
    m_notice->setVisible(result != HistoryOpenResult::kOk);
}

bool CheckHistoryForm::ReadFailed() {
    // Once set, the flag holds until the next Load, even though Clear has dropped m_store.
    if (m_readFailed) return true;
    if (!m_store || m_store->ReadResult() == HistoryOpenResult::kOk) return false;
    // Nothing of a history that could not be read to the end is shown.
    const HistoryOpenResult why = m_store->ReadResult();
    Clear();
    m_readFailed = true;
    m_chart->setTitle(QStringLiteral("点検履歴を読めません"));
    ShowNotice(why);
    return true;
}

void CheckHistoryForm::ShowEntry(const std::string& entryId, const std::string& siteName) {
    if (entryId.empty()) {
        m_partner->setText(QStringLiteral("相手が選ばれていません．"));
        return;
    }
    m_partner->setText(QStringLiteral("(%1) %2").arg(S(entryId), S(siteName)));
    // No store: only the partner label is set, and the table stays empty.
    if (!m_store) return;
    const std::vector<HistoryEntryCheck> checks = m_store->ChecksOfEntry(entryId);
    // The store reports a failed read through ReadResult, so the result is checked after the query
    // and before any row is shown.
    if (ReadFailed()) return;
    m_entryChecks.clear();
    // Copied in the same order as the rows, so row r's facts are m_entryChecks[r].
    for (const HistoryEntryCheck& e : checks) m_entryChecks.push_back(e.check);
    m_entryTable->setRowCount(static_cast<int>(checks.size()));
    for (int row = 0; row < static_cast<int>(checks.size()); ++row) {
        const HistoryEntryCheck& e = checks[static_cast<std::size_t>(row)];
        const HistoryCheck& c = e.check;
        m_entryTable->setItem(row, 0, Item(QString::fromStdString(HistoryTimeText(e.started))));
        m_entryTable->setItem(row, 1, Item(S(HistoryStateText(c.state))));
        m_entryTable->setItem(row, 2, Item(S(HistoryKindText(c.kind))));
        m_entryTable->setItem(row, 3, Item(S(HistoryFoundText(c.found))));
        m_entryTable->setItem(row, 4,
                              Item(c.httpStatus ? QString::number(c.httpStatus) : QString(), true));
        m_entryTable->setItem(row, 5, Item(S(HistoryPageText(c.topSub))));
        m_entryTable->setItem(row, 6, Item(QString::fromStdString(FollowFlagsText(c.flags))));
        QTableWidgetItem* link = Item(S(c.linkUrl));
        link->setToolTip(link->text());
        m_entryTable->setItem(row, 7, link);
    }
    FitEntryColumns();
    // The newest check's facts until another row is chosen.
    if (!checks.empty()) {
        m_entryTable->setCurrentCell(0, 0);
        // Set directly as well as through currentCellChanged, so the facts do not depend on that
        // signal firing.
        m_facts->Show(&m_entryChecks.front());
    }
}

// Example: a viewport 800 px wide with the first seven columns summing to 500 and the link at 200
// widens the link to 300. A link already 400 wide stays, and the table scrolls horizontally.
void CheckHistoryForm::FitEntryColumns() {
    m_entryTable->resizeColumnsToContents();
    const int last = m_entryTable->columnCount() - 1;
    int others = 0;
    for (int column = 0; column < last; ++column) others += m_entryTable->columnWidth(column);
    const int rest = m_entryTable->viewport()->width() - others;
    if (rest > m_entryTable->columnWidth(last)) m_entryTable->setColumnWidth(last, rest);
}

bool CheckHistoryForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_entryTable->viewport() && event->type() == QEvent::Resize) FitEntryColumns();
    // The event is still passed on, so the viewport handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void CheckHistoryForm::ShowTrend() {
    // The store is read before ReadFailed is asked, so a failure in Runs empties the window and no
    // chart is built.
    const std::vector<HistoryRun> runs = m_store ? m_store->Runs() : std::vector<HistoryRun>{};
    if (ReadFailed()) return;
    if (runs.empty()) {
        m_chart->setTitle(QStringLiteral("点検の記録がありません"));
        return;
    }
    static const char* const kNames[5] = {"新規", "申請中", "掲載", "非掲載", "不明"};
    static const QColor kColors[5] = {QColor(0x70, 0x80, 0x90), QColor(0xda, 0xa5, 0x20),
                                      QColor(0x22, 0x8b, 0x22), QColor(0xb2, 0x22, 0x22),
                                      QColor(0x6a, 0x5a, 0xcd)};
    auto* time = new QDateTimeAxis();
    time->setObjectName(QStringLiteral("TimeAxis"));
    auto* count = new QValueAxis();
    count->setLabelFormat(QStringLiteral("%d"));
    m_chart->addAxis(time, Qt::AlignBottom);
    m_chart->addAxis(count, Qt::AlignLeft);
    int top = 0;
    // Five series, one per name and colour in kNames and kColors.
    for (int state = 0; state < 5; ++state) {
        auto* series = new QLineSeries();
        series->setName(QString::fromUtf8(kNames[state]));
        series->setColor(kColors[state]);
        series->setPointsVisible(true);
        for (const HistoryRun& run : runs) {
            // Series state reads stateCounts[state + 1], so index 0 of stateCounts is never
            // charted.
            const int n = run.stateCounts[static_cast<std::size_t>(state + 1)];
            // run.started is taken as seconds and turned into the milliseconds QDateTimeAxis
            // expects.
            series->append(static_cast<qreal>(run.started) * 1000.0, n);
            top = std::max(top, n);
        }
        m_chart->addSeries(series);
        series->attachAxis(time);
        series->attachAxis(count);
    }
    const qint64 first = runs.front().started * 1000;
    const qint64 last = runs.back().started * 1000;
    // A single run still gets an axis an hour wide.
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(first - (first == last ? 1800000 : 0));
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(last + (first == last ? 1800000 : 0));
    time->setRange(from, to);
    // At most 6 ticks, and never closer than a second (the finest label).
    const int ticks = static_cast<int>(std::min<qint64>(
        {6, std::max<qint64>(2, static_cast<qint64>(runs.size())), from.secsTo(to) + 1}));
    time->setTickCount(std::max(2, ticks));
    const TimeAxisLabels labels = TrendTimeLabels(from, to, time->tickCount());
    time->setFormat(labels.format);
    time->setTitleText(labels.title);
    // Headroom of a tenth plus one: top 25 gives 28, and top 0 gives 1, so an all-zero chart still
    // has a range.
    count->setRange(0, std::max(1, top + top / 10 + 1));
    count->applyNiceNumbers();
    m_chart->setTitle(QStringLiteral("点検 %1 回").arg(runs.size()));
}

void CheckHistoryForm::StreakSpinChange(int n) {
    std::vector<HistoryFailingPartner> partners =
        m_store ? m_store->FailingPartners(n) : std::vector<HistoryFailingPartner>{};
    if (ReadFailed()) return;
    m_failingModel->SetPartners(std::move(partners));
}

}  // namespace kestrel
