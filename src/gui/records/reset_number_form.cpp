/*
 * Modal dialog that edits DocumentSettings::NextEntryNumber. Each show the program requests
 * displays the current number and clears m_set. The set button checks the typed text in order:
 * decimal digits, then no more than EntryIdDigits characters, then within int32. Only when all
 * three pass does it write the number to the settings and close. Cancel, Escape and the close box
 * all pass through done, which returns kSet only when m_set is true. The shared m_set flag is what
 * ties the result to a successful write.
 */
#include "gui/records/reset_number_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "core/settings/document_settings.h"
#include "gui/app/app_context.h"
#include "gui/app/window_positions.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"
#include "gui/util/prompts.h"

namespace kestrel {
namespace {

// Accepts only ASCII 0 to 9, so full-width digits are refused. An empty string passes here, which
// is why the caller tests isEmpty separately.
bool IsDecimalDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

}  // namespace

ResetNumberForm::ResetNumberForm(AppContext& context, DocumentSettings& settings,
                                 QWidget* mainWindow)
    : QDialog(mainWindow, DialogFrameFlags(DialogFrame::kCloseBox)),
      m_context(context),
      m_settings(settings) {
    setObjectName(QStringLiteral("ResetNumberForm"));
    setWindowTitle(QStringLiteral("登録ＩＤ連番調整"));
    setFont(UiFont());
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(12);
    auto* intro = new QLabel(QStringLiteral("登録ＩＤの連続番号を再設定できます。"), this);
    intro->setObjectName(QStringLiteral("ResetNumberLabel"));
    layout->addWidget(intro);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    auto* beforeCaption = new QLabel(QStringLiteral("設定前のＩＤ番号"), this);
    beforeCaption->setObjectName(QStringLiteral("ResetNumberBeforeCaption"));
    m_beforeLabel = new QLabel(this);
    m_beforeLabel->setObjectName(QStringLiteral("ResetNumberBeforeLabel"));
    m_beforeLabel->setTextFormat(Qt::PlainText);
    auto* afterCaption = new QLabel(QStringLiteral("設定後のＩＤ番号"), this);
    afterCaption->setObjectName(QStringLiteral("ResetNumberAfterCaption"));
    m_afterEdit = new QLineEdit(QStringLiteral("0"), this);
    m_afterEdit->setObjectName(QStringLiteral("ResetNumberAfterEdit"));
    // Caps what can be typed at 7 characters; the EntryIdDigits limit is checked separately on
    // set.
    m_afterEdit->setMaxLength(kMaxInputLength);
    m_afterEdit->setFixedWidth(80);
    grid->addWidget(beforeCaption, 0, 0);
    grid->addWidget(m_beforeLabel, 0, 1);
    grid->addWidget(afterCaption, 1, 0);
    grid->addWidget(m_afterEdit, 1, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_setButton = new QPushButton(QStringLiteral("設定する"), this);
    m_setButton->setObjectName(QStringLiteral("ResetNumberSetButton"));
    m_cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancelButton->setObjectName(QStringLiteral("ResetNumberCancelButton"));
    for (QPushButton* button : {m_setButton, m_cancelButton}) {
        // With autoDefault off, neither button becomes the default just by gaining focus.
        button->setAutoDefault(false);
        button->setMinimumWidth(80);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_setButton, &QPushButton::clicked, this, &ResetNumberForm::ResetNumberSetButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this,
            &ResetNumberForm::ResetNumberCancelButtonClick);

    // FormCreate: centred on the main window.
    adjustSize();
    // Centring uses the frame size produced by adjustSize just above, so the final size is already
    // known.
    if (mainWindow) move(CentredPlace(frameGeometry().size(), mainWindow->frameGeometry()));
}

void ResetNumberForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    // Cleared on every shown instance, so a dialog reused after a successful set starts out
    // cancelled.
    m_set = false;
    // The edit keeps its own text, starting at "0", and is not refilled from the settings.
    m_beforeLabel->setText(QString::number(m_settings.NextEntryNumber));
}

void ResetNumberForm::ResetNumberSetButtonClick() {
    const QString text = m_afterEdit->text();
    // An empty box is refused like any other text that is not a number.
    if (text.isEmpty() || !IsDecimalDigits(text)) {
        m_context.prompts->Information(this, QStringLiteral("入力が範囲外です！"));
        return;
    }
    // Counts characters, so leading zeros count: with EntryIdDigits 5, "000001" is refused as too
    // long.
    if (text.size() > m_settings.EntryIdDigits) {
        m_context.prompts->Information(this, QStringLiteral("桁数が多すぎます！"));
        return;
    }
    const QByteArray digits = text.toLatin1();
    std::int64_t value = 0;
    // Parses into int64 so a value above the int32 range can be detected instead of being
    // truncated by the parse.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Any refusal leaves the settings untouched and the dialog open for another try.
    if (error != std::errc() || end != digits.data() + digits.size() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        m_context.prompts->Information(this, QStringLiteral("入力が範囲外です！"));
        return;
    }
    m_settings.NextEntryNumber = static_cast<std::int32_t>(value);
    m_set = true;
    // The argument is ignored by the overridden done; m_set, set just above, decides the result.
    done(kSet);
}

void ResetNumberForm::ResetNumberCancelButtonClick() {
    m_set = false;
    done(kCancelled);
}

void ResetNumberForm::done(int /*result*/) {
    // Escape and the close box reach here through reject with m_set false, so they end with
    // kCancelled.
    QDialog::done(m_set ? kSet : kCancelled);
}

}  // namespace kestrel
