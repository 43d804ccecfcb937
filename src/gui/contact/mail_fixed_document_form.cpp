/*
 * A modal editor of the fixed-document list, which it changes in place through a reference.
 * m_selected records which list entry the title box refers to: choosing an item sets it, typing a
 * title clears it to -1, and FillTitles rebuilds the items while keeping typed text when nothing
 * is selected. Every showing refills the titles and reloads the selected document. Registering and
 * deleting go through RegisterFixedDocument and DeleteFixedDocument and then refresh the list. The
 * tag list window is created on first request as a child and is closed whenever this dialog
 * finishes.
 */
#include "gui/contact/mail_fixed_document_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/contact/fixed_documents.h"
#include "core/document/basic_settings_file.h"
#include "gui/app/window_positions.h"
#include "gui/contact/convert_tag_form.h"
#include "gui/settings/memo_text.h"
#include "gui/util/fonts.h"
#include "gui/util/prompts.h"
#include "gui/util/sjis_byte_validator.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {
constexpr int kVisibleTitles = 20;
}

MailFixedDocumentForm::MailFixedDocumentForm(std::vector<FixedDocument>& documents,
                                             Prompts& prompts, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint),
      m_documents(documents),
      m_prompts(prompts),
      m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("MailFixedDocumentForm"));
    setWindowTitle(QStringLiteral("定型文の設定"));
    setFont(UiFont());
    setModal(true);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(600, 440);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_titleComboBox = new QComboBox(this);
    m_titleComboBox->setObjectName(QStringLiteral("TitleComboBox"));
    // Editable so a new title can be typed; NoInsert stops Enter from adding it as an item, and
    // with no completer a typed prefix of an existing title is not filled in.
    m_titleComboBox->setEditable(true);
    m_titleComboBox->setInsertPolicy(QComboBox::NoInsert);
    m_titleComboBox->setMaxVisibleItems(kVisibleTitles);
    m_titleComboBox->setCompleter(nullptr);
    // The byte limit goes on the combo box's line edit, which exists only because
    // setEditable(true) came first.
    LimitSjisBytes(m_titleComboBox->lineEdit(), static_cast<int>(kFixedTitleMaxBytes));
    form->addRow(QStringLiteral("タイトル"), m_titleComboBox);
    m_subjectEdit = new QLineEdit(this);
    m_subjectEdit->setObjectName(QStringLiteral("SubjectEdit"));
    LimitSjisBytes(m_subjectEdit, static_cast<int>(kFixedSubjectMaxBytes));
    form->addRow(QStringLiteral("件名"), m_subjectEdit);
    layout->addLayout(form);

    layout->addWidget(new QLabel(QStringLiteral("本文"), this));
    m_bodyMemo = new QPlainTextEdit(this);
    m_bodyMemo->setObjectName(QStringLiteral("BodyMemo"));
    m_bodyMemo->setFont(FixedFont());
    m_bodyMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_bodyMemo->setTabChangesFocus(true);
    LimitMemoBytes(m_bodyMemo, static_cast<int>(kFixedBodyMaxBytes));
    layout->addWidget(m_bodyMemo, 1);

    auto* buttons = new QHBoxLayout;
    m_autoInsertCheckBox = new QCheckBox(QStringLiteral("署名を自動挿入する"), this);
    m_autoInsertCheckBox->setObjectName(QStringLiteral("AutoInsertSubscriptionCheckBox"));
    buttons->addWidget(m_autoInsertCheckBox);
    buttons->addStretch(1);
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // With autoDefault off, focusing a button does not make it the default, so Enter in a
        // field presses none of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_setButton = button("SetButton", QStringLiteral("登録"));
    m_deleteButton = button("DeleteButton", QStringLiteral("削除"));
    m_displayTagButton = button("DisplayTagButton", QStringLiteral("変換タグ"));
    m_returnButton = button("ReturnButton", QStringLiteral("閉じる"));
    layout->addLayout(buttons);

    connect(m_titleComboBox, &QComboBox::activated, this,
            &MailFixedDocumentForm::TitleComboBoxChange);
    // Typing a title leaves no item selected.
    connect(m_titleComboBox->lineEdit(), &QLineEdit::textEdited, this, [this] { m_selected = -1; });
    connect(m_setButton, &QPushButton::clicked, this, &MailFixedDocumentForm::SetButtonClick);
    connect(m_deleteButton, &QPushButton::clicked, this, &MailFixedDocumentForm::DeleteButtonClick);
    connect(m_displayTagButton, &QPushButton::clicked, this,
            &MailFixedDocumentForm::DisplayTagButtonClick);
    connect(m_returnButton, &QPushButton::clicked, this, &MailFixedDocumentForm::ReturnButtonClick);
}

MailFixedDocumentForm::~MailFixedDocumentForm() = default;

int MailFixedDocumentForm::ShowModal() {
    if (!m_placed && m_mainWindow) {
        move(CentredPlace(frameGeometry().size(), m_mainWindow->frameGeometry()));
        m_placed = true;
    }
    exec();
    // done always finishes with 1, so the value exec returns is 1 as well.
    return 1;
}

void MailFixedDocumentForm::showEvent(QShowEvent* event) {
    // FormShow runs before the base showEvent, so the fields are refreshed from the list each time
    // the window appears.
    FormShow();
    QDialog::showEvent(event);
}

void MailFixedDocumentForm::done(int) {
    // The tag list is a separate, non-modal window, so it is closed here rather than left open
    // after the editor; the passed result is ignored.
    if (m_tagForm && m_tagForm->isVisible()) m_tagForm->close();
    QDialog::done(1);
}

void MailFixedDocumentForm::FillTitles(int index) {
    // The edit text is saved before clear() empties it and is put back only when no index ends up
    // selected, so a title being typed survives the refill; blocked signals keep the rebuild from
    // reporting index changes.
    const QString text = m_titleComboBox->currentText();
    m_titleComboBox->blockSignals(true);
    m_titleComboBox->clear();
    for (const FixedDocument& document : m_documents)
        m_titleComboBox->addItem(SjisToQString(document.Title));
    // Any index outside the list becomes -1; for example, index 3 with three documents leaves no
    // item selected.
    m_selected = index >= 0 && index < static_cast<int>(m_documents.size()) ? index : -1;
    m_titleComboBox->setCurrentIndex(m_selected);
    if (m_selected < 0) m_titleComboBox->setEditText(text);
    m_titleComboBox->blockSignals(false);
}

void MailFixedDocumentForm::ClearFields() {
    m_subjectEdit->clear();
    m_bodyMemo->clear();
}

void MailFixedDocumentForm::LoadDocument(int index) {
    // index must be in range; FormShow passes a selection FillTitles has just checked, and
    // TitleComboBoxChange checks before calling.
    const FixedDocument& document = m_documents[static_cast<std::size_t>(index)];
    m_bodyMemo->clear();
    m_bodyMemo->setPlainText(SjisToMemo(document.Body));
    m_subjectEdit->setText(SjisToQString(document.Subject));
    m_autoInsertCheckBox->setChecked(document.AutoSignature);
}

void MailFixedDocumentForm::FormShow() {
    // The list may have changed since the last showing, so the old selection is checked against it
    // before LoadDocument uses it.
    FillTitles(m_selected);
    ClearFields();
    if (m_selected >= 0) LoadDocument(m_selected);
    emit StatusText(QStringLiteral("定型文の設定"));
}

void MailFixedDocumentForm::TitleComboBoxChange(int index) {
    // Indices outside the list are ignored and leave the selection unchanged.
    if (index < 0 || index >= static_cast<int>(m_documents.size())) return;
    m_selected = index;
    // The selection is taken either way, but the fields are reloaded only when the edit text
    // matches the chosen item's title.
    if (m_titleComboBox->currentText() != m_titleComboBox->itemText(index)) return;
    LoadDocument(index);
}

void MailFixedDocumentForm::SetButtonClick() {
    const std::string title = QStringToSjis(m_titleComboBox->currentText());
    // selected is the stored title of the chosen entry, empty when none; it goes with the typed
    // title, SJIS subject, body and signature flag to RegisterFixedDocument, which decides the
    // outcome.
    const std::string selected =
        m_selected >= 0 ? m_documents[static_cast<std::size_t>(m_selected)].Title : std::string();
    const RegisterOutcome outcome = RegisterFixedDocument(
        m_documents, title, selected, QStringToSjis(m_subjectEdit->text()),
        MemoToSjis(m_bodyMemo->toPlainText()), m_autoInsertCheckBox->isChecked());
    switch (outcome.Result) {
        case RegisterResult::kOverwritten:
            // Overwriting leaves the titles and selection as they are, so no refill is needed.
            m_prompts.Message(this, MessageLook::Plain, QStringLiteral("上書き設定しました。"),
                              MessageButtons::Ok);
            break;
        case RegisterResult::kCreated:
            // A new entry adds a title, so the box is refilled with the new entry's index
            // selected.
            FillTitles(outcome.Index);
            m_prompts.Message(this, MessageLook::Plain,
                              QStringLiteral("新しい定型文を作成しました。"), MessageButtons::Ok);
            break;
        case RegisterResult::kListFull:
            m_prompts.Information(this, QStringLiteral("これ以上登録できません！"));
            break;
        case RegisterResult::kNoTitle:
            m_prompts.Message(this, MessageLook::Plain,
                              QStringLiteral("タイトルを選択して下さい！"), MessageButtons::Ok);
            break;
    }
}

void MailFixedDocumentForm::DeleteButtonClick() {
    if (m_selected < 0) {
        m_prompts.Message(this, MessageLook::Plain, QStringLiteral("選択して下さい！"),
                          MessageButtons::Ok);
        return;
    }
    const Answer answer =
        m_prompts.Message(this, MessageLook::Plain,
                          QStringLiteral("選択した定型文を削除しますか？"), MessageButtons::YesNo);
    if (answer != Answer::Yes) return;
    DeleteFixedDocument(m_documents, m_selected);
    // Nothing is selected after deletion; FillTitles(-1) puts the deleted title's text back in the
    // edit, which is then cleared only when the list is empty.
    FillTitles(-1);
    if (m_documents.empty()) m_titleComboBox->setEditText(QString());
    ClearFields();
    m_autoInsertCheckBox->setChecked(false);
}

void MailFixedDocumentForm::DisplayTagButtonClick() {
    // The tag list is a child of this dialog and centres on the main window, or on this dialog
    // when there is no main window.
    if (!m_tagForm) m_tagForm = new ConvertTagForm(this, m_mainWindow ? m_mainWindow : this);
    m_tagForm->ShowOrRaise();
}

void MailFixedDocumentForm::ReturnButtonClick() {
    close();
}

}  // namespace kestrel
