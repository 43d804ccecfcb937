/*
 * Counts the grid's shown rows by link state and shows the counts in a fixed-size modal summary.
 * The constructor lays out six caption and value label pairs from kCountRows. Each show the
 * program itself triggers recounts through CountLinkStates, so the figures match the grid at the
 * moment of opening. Every way of closing ends in done, which always returns kClosed. The optional
 * history button closes the summary and then calls its handler.
 */
#include "gui/linkcheck/link_condition_form.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "gui/app/window_positions.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"

namespace kestrel {
namespace {

constexpr int kClientWidth = 310;
constexpr int kClientHeight = 191;

struct CountRow {
    const char* caption;
    const char* captionName;
    const char* valueName;
};

// The order matters: entry 0 is the total and entries 1..5 follow link states 0..4, matching
// m_values and StateLabel.
const CountRow kCountRows[6] = {
    {"レコード数：", "RecordCountCaption", "RecordCountLabel"},
    {"新規：", "NewCaption", "NewLabel"},
    {"申請中：", "AskCaption", "AskLabel"},
    {"掲載：", "InsertCaption", "InsertLabel"},
    {"非掲載：", "DisinsertCaption", "DisinsertLabel"},
    {"不明：", "UnknownCaption", "UnknownLabel"},
};

// Pads the number to six characters, right-aligned, so that 42 gives "    42"; with the fixed font
// the digits line up.
QString CountText(int count) {
    return QString::asprintf("%6d", count);
}

}  // namespace

LinkStateCounts CountLinkStates(const VadodedizGridRows& rows) {
    LinkStateCounts counts;
    // A negative shown count is taken as zero, and the loop then does not run. Rows are numbered
    // from 1.
    counts.total = std::max(0, rows.ShownRecordCount());
    for (int row = 1; row <= counts.total; ++row) {
        const std::int32_t state = rows.NumberCell(kColLinkState, row);
        // The range check keeps the index within byState's five slots; any other state counts only
        // in the total.
        if (state >= kLinkStateNew && state <= kLinkStateUnclear) ++counts.byState[state];
    }
    return counts;
}

LinkConditionForm::LinkConditionForm(const VadodedizGridRows& rows, QWidget* mainWindow)
    : QDialog(mainWindow, DialogFrameFlags(DialogFrame::kTitleOnly)), m_rows(rows) {
    setObjectName(QStringLiteral("LinkConditionForm"));
    setWindowTitle(QStringLiteral("リンクの状況"));
    setFont(UiFont());
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    auto* heading = new QLabel(QStringLiteral("zevoリスト表示中のリンク状況です。"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setGeometry(16, 10, 278, 20);

    // Two columns of three: caption, then the value in a lowered panel.
    for (int i = 0; i < 6; ++i) {
        // For example, i = 4 gives x = 163 and y = 40 + 1 * 32 = 72: the second row of the right
        // column.
        const int x = i < 3 ? 16 : 163;
        const int y = 40 + (i % 3) * 32;
        auto* caption = new QLabel(QString::fromUtf8(kCountRows[i].caption), this);
        caption->setObjectName(QString::fromLatin1(kCountRows[i].captionName));
        caption->setGeometry(x, y, 70, 22);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(kCountRows[i].valueName));
        value->setGeometry(x + 72, y, 60, 22);
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextFormat(Qt::PlainText);
        value->setFont(FixedFont());
        m_values[i] = value;
    }

    m_button = new QPushButton(QStringLiteral("閉じる"), this);
    m_button->setObjectName(QStringLiteral("Button1"));
    m_button->setGeometry(113, 148, 84, 28);
    m_button->setDefault(true);
    connect(m_button, &QPushButton::clicked, this, &LinkConditionForm::Button1Click);
    m_historyButton = new QPushButton(QStringLiteral("点検履歴(&H)"), this);
    m_historyButton->setObjectName(QStringLiteral("HistoryButton"));
    m_historyButton->setGeometry(210, 148, 90, 28);
    m_historyButton->hide();
    connect(m_historyButton, &QPushButton::clicked, this, [this] {
        // The summary closes first: the history window is not modal.
        done(kClosed);
        if (m_historyHandler) m_historyHandler();
    });

    // FormCreate: centred on the main window.
    if (mainWindow) move(CentredPlace(frameGeometry().size(), mainWindow->frameGeometry()));
}

void LinkConditionForm::SetHistoryHandler(std::function<void()> handler) {
    m_historyHandler = std::move(handler);
    // The button is shown exactly when a non-empty handler is set; an empty handler hides it
    // again.
    m_historyButton->setVisible(static_cast<bool>(m_historyHandler));
}

void LinkConditionForm::showEvent(QShowEvent* event) {
    // Spontaneous show events, such as the window system restoring the window, do not recount.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void LinkConditionForm::FormShow() {
    for (QLabel* value : m_values) value->clear();
    const LinkStateCounts counts = CountLinkStates(m_rows);
    m_values[0]->setText(CountText(counts.total));
    for (int state = 0; state < 5; ++state)
        m_values[state + 1]->setText(CountText(counts.byState[state]));
}

void LinkConditionForm::Button1Click() {
    done(kClosed);
}

// Whatever result is asked for, the modal result is kClosed.
void LinkConditionForm::done(int /*result*/) {
    QDialog::done(kClosed);
}

}  // namespace kestrel
