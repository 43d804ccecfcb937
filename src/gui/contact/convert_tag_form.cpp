/*
 * Builds the read-only tag list window and positions it once. The constructor fills a fixed-pitch,
 * unwrapped memo with ConvertTagListText as converted by SjisToMemo. ShowOrRaise centres the
 * window on the main window the first time it is shown, then shows, raises and activates it. The
 * close button only hides the window, so the same instance keeps its position and can be shown
 * again.
 */
#include "gui/contact/convert_tag_form.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/contact/convert_tags.h"
#include "gui/app/window_positions.h"
#include "gui/settings/memo_text.h"
#include "gui/util/fonts.h"

namespace kestrel {

ConvertTagForm::ConvertTagForm(QWidget* parent, QWidget* mainWindow)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("ConvertTagForm"));
    setWindowTitle(QStringLiteral("変換タグ一覧"));
    setFont(UiFont());
    setModal(false);
    // A fixed width of 270 leaves only the height adjustable, down to 160; resize starts the
    // window 400 high.
    setFixedWidth(kWidth);
    setMinimumHeight(kMinimumHeight);
    resize(kWidth, 400);

    auto* layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setFont(FixedFont());
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setPlainText(SjisToMemo(ConvertTagListText()));
    layout->addWidget(m_memo, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
}

void ConvertTagForm::ShowOrRaise() {
    // m_placed keeps later showings where the user last left the window; with a null main window
    // the window is never centred.
    if (!m_placed && m_mainWindow) {
        move(CentredPlace(frameGeometry().size(), m_mainWindow->frameGeometry()));
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

}  // namespace kestrel
