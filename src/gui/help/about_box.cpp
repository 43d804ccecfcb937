/*
 * A modal version box with only a close box in its frame: a bold 20-pixel program name, a label of
 * versions the mouse can select, and an OK button that accepts. The fixed-size layout constraint
 * makes the dialog take exactly the size of its contents, so the user cannot resize it.
 */
#include "gui/help/about_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/help/version_text.h"
#include "gui/util/dialog_frame.h"

namespace kestrel {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent, DialogFrameFlags(DialogFrame::kCloseBox)) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral("Kestrel"), this);
    name->setObjectName(QStringLiteral("ProductName"));
    QFont big = name->font();
    big.setPixelSize(20);
    big.setBold(true);
    name->setFont(big);
    layout->addWidget(name);

    auto* versions = new QLabel(VersionText(), this);
    versions->setObjectName(QStringLiteral("VersionLabel"));
    // Plain text keeps the newlines from VersionText as line breaks and shows the version strings
    // as they are, with no rich-text reading.
    versions->setTextFormat(Qt::PlainText);
    versions->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(versions);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Builds three lines, each after its label: the program version, the Qt version and the libcurl
// version. The label shows this same string, so the shown text and the returned text cannot drift
// apart.
QString AboutBox::VersionText() const {
    return QStringLiteral("バージョン ") + ProgramVersion() + QStringLiteral("\nQt ") +
           QtVersionText() + QStringLiteral("\nlibcurl ") + CurlVersionText();
}

}  // namespace kestrel
