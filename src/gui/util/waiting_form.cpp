/*
 * Builds the borderless waiting dialog and runs a piece of work inside its modal loop. Run stores
 * the work and calls exec, and showEvent starts the one-shot timer once the window is on screen.
 * The timer's slot then runs the work and accepts the dialog, or on an exception rejects it before
 * rethrowing.
 */
#include "gui/util/waiting_form.h"

#include "gui/util/dialog_frame.h"
#include "gui/util/readable_colour.h"

#include <QFrame>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace kestrel {

QLabel* MakeWaitingLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Label1"));
    QFont font = label->font();
    font.setPixelSize(24);
    label->setFont(font);
    SetTextColour(*label, QColor(0xFF, 0x00, 0x00));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

WaitingForm::WaitingForm(const Look& look, QWidget* owner)
    : QDialog(owner, DialogFrameFlags(DialogFrame::kBorderless)), m_owner(owner) {
    setObjectName(look.objectName);
    setWindowTitle(look.caption);
    setModal(true);
    // Without a title bar the window draws its own raised edge.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(2);
    outer->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(32, 20, 32, 20);
    m_label = MakeWaitingLabel(look.label, panel);
    layout->addWidget(m_label);
    // Fixed at the laid-out size of the label plus its margins.
    setFixedSize(sizeHint());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(look.delayMs);
    connect(m_timer, &QTimer::timeout, this, &WaitingForm::Timer1Timer);
}

void WaitingForm::Run(std::function<void()> work) {
    m_work = std::move(work);
    if (m_owner) {
        const QRect owner = m_owner->frameGeometry();
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
    exec();
    // Cleared in case exec ended before the timer ran the work.
    m_work = nullptr;
}

void WaitingForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_work) m_timer->start();
}

void WaitingForm::Timer1Timer() {
    m_timer->stop();
    // The work is moved out first, so that a show event during the work, which may let events run,
    // finds no work and does not start the timer again.
    std::function<void()> work = std::move(m_work);
    m_work = nullptr;
    try {
        if (work) work();
    } catch (...) {
        reject();
        throw;
    }
    accept();
}

}  // namespace kestrel
