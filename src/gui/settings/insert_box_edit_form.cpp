/*
 * Builds the modal editor of one insert box, a name field and a URL field with Ok and キャンセル
 * buttons, and maps every way of closing to one of two results. ShowModal focuses the name and
 * runs exec; OkButtonClick closes with kOk only when the name is non-empty, showing a message
 * through the prompts when they were set. reject, reached by Escape or the close box, goes through
 * done(kCancelled) just like the cancel button.
 */
#include "gui/settings/insert_box_edit_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"
#include "gui/util/prompts.h"

namespace kestrel {

InsertBoxEditForm::InsertBoxEditForm(QWidget* parent)
    : QDialog(parent, DialogFrameFlags(DialogFrame::kTitleOnly)) {
    setObjectName(QStringLiteral("InsertBoxEditForm"));
    setWindowTitle(QStringLiteral("掲載場所の編集"));
    setFont(UiFont());
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("NameEdit"));
    m_urlEdit = new QLineEdit(this);
    m_urlEdit->setObjectName(QStringLiteral("UrlEdit"));
    m_urlEdit->setMinimumWidth(300);
    form->addRow(QStringLiteral("掲載場所名"), m_nameEdit);
    form->addRow(QStringLiteral("URL"), m_urlEdit);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    // Default button, so Enter in either field runs OkButtonClick and its empty-name check.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The window takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &InsertBoxEditForm::OkButtonClick);
    connect(cancel, &QPushButton::clicked, this, &InsertBoxEditForm::CancelButtonClick);
}

void InsertBoxEditForm::SetTexts(const QString& name, const QString& url) {
    m_nameEdit->setText(name);
    m_urlEdit->setText(url);
}

QString InsertBoxEditForm::Name() const {
    return m_nameEdit->text();
}

QString InsertBoxEditForm::Url() const {
    return m_urlEdit->text();
}

int InsertBoxEditForm::ShowModal() {
    // Preset so the result reads kCancelled until done sets another value.
    setResult(kCancelled);
    m_nameEdit->setFocus();
    return exec();
}

void InsertBoxEditForm::OkButtonClick() {
    if (m_nameEdit->text().isEmpty()) {
        // Without prompts an empty name is still refused, only without a message.
        if (m_prompts)
            m_prompts->Message(this, MessageLook::Plain,
                               QStringLiteral("掲載場所名を入力して下さい！"), MessageButtons::Ok);
        return;
    }
    done(kOk);
}

void InsertBoxEditForm::CancelButtonClick() {
    done(kCancelled);
}

// Overridden so Escape and the close box give kCancelled (2) rather than QDialog's Rejected (0).
void InsertBoxEditForm::reject() {
    done(kCancelled);
}

}  // namespace kestrel
