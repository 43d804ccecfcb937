/*
 * A modal support dialog that shows the program version, the data folder and the manual's path as
 * selectable plain text, with a close button. WindowPositions places it only once, on the first
 * ShowModal, and stores its position each time it hides.
 */
#include "gui/help/support_form.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/app/app_context.h"
#include "gui/app/window_positions.h"
#include "gui/help/manual_location.h"
#include "gui/help/version_text.h"
#include "gui/util/dialog_frame.h"

namespace kestrel {

SupportForm::SupportForm(AppContext& context, WindowPositions& positions, QWidget* mainWindow)
    : QDialog(mainWindow, DialogFrameFlags(DialogFrame::kCloseBox)),
      m_positions(positions),
      m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("SupportForm"));
    setWindowTitle(QStringLiteral("ユーザーサポート"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Kestrel ") + ProgramVersion(), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    // The manual is looked up only when the form is built. When none is found, the text says so in
    // place of an empty path.
    const QString manual = FindManual(context.programDir);
    const QString text =
        QStringLiteral(
            "ご質問・不具合の報告には、バージョンと次のフォルダの内容をお知らせください。\n\n"
            "データフォルダ（INIファイル・基本設定ファイル）:\n  ") +
        QDir::toNativeSeparators(context.dataDir) + QStringLiteral("\nマニュアル:\n  ") +
        (manual.isEmpty() ? QStringLiteral("（見付かりません）") : QDir::toNativeSeparators(manual));
    auto* info = new QLabel(text, this);
    info->setObjectName(QStringLiteral("SupportText"));
    info->setTextFormat(Qt::PlainText);
    info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(info);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("CloseButton"));
    // The Close button has the reject role, so it takes the same path as Escape and the frame's
    // close box.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SupportForm::ShowModal() {
    // adjustSize runs before Place so placing works with the size the fixed layout gives, not a
    // default size. m_placed keeps later calls from moving the form again.
    if (!m_placed) {
        adjustSize();
        m_positions.Place(this, PlacedWindow::SupportForm, m_mainWindow);
        m_placed = true;
    }
    // open() shows the dialog window-modal and returns at once, without the nested event loop of
    // exec().
    open();
}

void SupportForm::hideEvent(QHideEvent* event) {
    // Runs on every hide, whatever closed the form, and before the base class handling.
    m_positions.Remember(PlacedWindow::SupportForm, this);
    QDialog::hideEvent(event);
}

}  // namespace kestrel
