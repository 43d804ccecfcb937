/*
 * Modal dialog that reports whether a site URL is already registered in the store. Check saves the
 * URL and blocks in exec until OK is pressed. Each show the program requests centres the window on
 * its owner, shows a waiting message and starts a one-shot timer. When the timer fires,
 * Timer1Timer runs the store lookup and recolours the label with the answer. hideEvent stops the
 * timer, so a window closed before the timer fires never searches.
 */
#include "gui/records/regist_check_form.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "core/list/vadodediz_data_source.h"
#include "gui/app/window_positions.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"
#include "gui/util/readable_colour.h"
#include "gui/util/wait_cursor.h"

namespace kestrel {
namespace {

// The label spans the full client width, and the OK button is centred within it.
constexpr int kClientWidth = 185;
constexpr int kClientHeight = 74;

// The hourglass cursor for the life of the search.
}  // namespace

RegistCheckForm::RegistCheckForm(VadodedizDataSource& store, QWidget* owner)
    : QDialog(owner, DialogFrameFlags(DialogFrame::kTitleOnly)), m_store(store), m_owner(owner) {
    setObjectName(QStringLiteral("RegistCheckForm"));
    setWindowTitle(QStringLiteral("登録チェック"));
    setFont(UiFont());
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_label->setGeometry(0, 12, kClientWidth, 16);

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("OkButton"));
    // (185 - 75) / 2 = 55, so the 75-pixel button sits centred.
    m_okButton->setGeometry((kClientWidth - 75) / 2, 40, 75, 25);
    connect(m_okButton, &QPushButton::clicked, this, &RegistCheckForm::OkButtonClick);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // Single-shot means one search per showing; showEvent starts it again for the next one.
    m_timer->setSingleShot(true);
    m_timer->setInterval(kTimerMs);
    connect(m_timer, &QTimer::timeout, this, &RegistCheckForm::Timer1Timer);
}

void RegistCheckForm::Check(const std::string& siteUrl) {
    m_siteUrl = siteUrl;
    // The URL has to be stored before exec, because the timer that exec's show starts reads
    // m_siteUrl.
    exec();
}

void RegistCheckForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows raised by the window system skip the rest, so only a show the program asks for
    // restarts the check.
    if (event->spontaneous()) return;
    if (m_owner) move(CentredPlace(frameGeometry().size(), m_owner->frameGeometry()));
    // Uses the palette's normal text colour, which clears the red or blue left by an earlier
    // check.
    SetLabel(QStringLiteral("登録チェックしています．"), palette().color(QPalette::WindowText));
    m_timer->start();
}

void RegistCheckForm::hideEvent(QHideEvent* event) {
    m_timer->stop();
    QDialog::hideEvent(event);
}

void RegistCheckForm::Timer1Timer() {
    m_timer->stop();
    int result = kNotFound;
    {
        WaitCursor wait;
        // The condition is initialised before SiteUrl is assigned, so the initialisation cannot
        // overwrite the URL.
        m_store.InitializeSearchCondition();
        m_store.SearchCondition.SiteUrl = m_siteUrl;
        result = m_store.FindBySiteUrlFirst();
    }
    // Any result other than kFound is reported as not registered, in blue.
    if (result == kFound)
        SetLabel(QStringLiteral("既に登録されています！"), QColor(0xFF, 0x00, 0x00));
    else
        SetLabel(QStringLiteral("登録はありません．"), QColor(0x00, 0x00, 0xFF));
}

void RegistCheckForm::OkButtonClick() {
    accept();
}

void RegistCheckForm::SetLabel(const QString& text, const QColor& colour) {
    SetTextColour(*m_label, colour);
    m_label->setText(text);
}

}  // namespace kestrel
