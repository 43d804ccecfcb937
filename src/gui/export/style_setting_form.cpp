/*
 * Edits the stored custom styles: an editable combo names the style, a text panel holds its three
 * texts, and a legend lists the conversion codes. SelectedIndex counts a style as chosen only
 * while the combo's text still equals the chosen item, so typing another name makes "登録" create a
 * style rather than overwrite one. FillNames rebuilds the list on construction and on each
 * non-spontaneous show, keeping the typed text. After that, only "登録" and "削除" change the list,
 * and the combo is updated to match.
 */
#include "gui/export/style_setting_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "gui/app/window_positions.h"
#include "gui/export/style_texts_panel.h"
#include "gui/util/fonts.h"
#include "gui/util/prompts.h"
#include "gui/util/readable_colour.h"
#include "gui/util/sjis_byte_validator.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {

// The legend: the code in red and its caption, two columns of four.
const char* const kLegend[8][2] = {
    {"##S", "…サイト名"},   {"##C", "…キャッチコピー"},
    {"##N", "…管理人名"},   {"##I", "…置き換え(S)"},
    {"##U", "…URL"},        {"##B", "…バナーURL"},
    {"##R", "…サイト概要"}, {"##J", "…置き換え(C)"},
};

}  // namespace

StyleSettingForm::StyleSettingForm(std::vector<CustomStyle>& customStyles, Prompts& prompts,
                                   QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint),
      m_styles(customStyles),
      m_prompts(prompts) {
    setObjectName(QStringLiteral("StyleSettingForm"));
    setWindowTitle(QStringLiteral("スタイルの設定"));
    setFont(UiFont());
    setModal(true);
    setMinimumSize(kMinWidth, kMinHeight);
    resize(640, 480);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(10, 8, 10, 10);
    columns->setSpacing(12);

    auto* left = new QVBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("スタイル名"), this);
    m_styleComboBox = new QComboBox(this);
    m_styleComboBox->setObjectName(QStringLiteral("StyleComboBox"));
    m_styleComboBox->setEditable(true);
    // NoInsert stops Enter from adding typed names; items are added only for a created style.
    m_styleComboBox->setInsertPolicy(QComboBox::NoInsert);
    m_styleComboBox->setMaxVisibleItems(20);
    // No completer, so a typed name is not completed to an existing one.
    m_styleComboBox->setCompleter(nullptr);
    // The name field is limited by ExportStyleList::kNameBytes, and the panel below it by
    // kTextBytes.
    LimitSjisBytes(m_styleComboBox->lineEdit(), ExportStyleList::kNameBytes);
    nameLabel->setBuddy(m_styleComboBox);
    left->addWidget(nameLabel);
    left->addWidget(m_styleComboBox);
    m_texts = new StyleTextsPanel(ExportStyleList::kTextBytes, this);
    left->addWidget(m_texts, 1);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    m_legend = new QGroupBox(QStringLiteral("変換文字"), this);
    m_legend->setObjectName(QStringLiteral("GroupBox1"));
    auto* legend = new QGridLayout(m_legend);
    legend->setHorizontalSpacing(4);
    // Eight legend rows, each with the code in red on the left and its caption on the right.
    for (int i = 0; i < 8; ++i) {
        auto* code = new QLabel(QString::fromLatin1(kLegend[i][0]), m_legend);
        SetTextColour(*code, QColor(0xFF, 0x00, 0x00));
        auto* caption = new QLabel(QString::fromUtf8(kLegend[i][1]), m_legend);
        legend->addWidget(code, i, 0);
        legend->addWidget(caption, i, 1);
    }
    right->addWidget(m_legend);
    right->addStretch(1);

    m_setButton = new QPushButton(QStringLiteral("登録"), this);
    m_setButton->setObjectName(QStringLiteral("SetButton"));
    m_deleteButton = new QPushButton(QStringLiteral("削除"), this);
    m_deleteButton->setObjectName(QStringLiteral("DeleteButton"));
    m_cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton* button : {m_setButton, m_deleteButton, m_cancelButton}) {
        button->setAutoDefault(false);
        right->addWidget(button);
    }
    columns->addLayout(right);

    // activated fires only for the user's picks, not for setCurrentIndex calls in code.
    connect(m_styleComboBox, &QComboBox::activated, this, &StyleSettingForm::StyleComboBoxChange);
    connect(m_setButton, &QPushButton::clicked, this, &StyleSettingForm::SetButtonClick);
    connect(m_deleteButton, &QPushButton::clicked, this, &StyleSettingForm::DeleteButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &StyleSettingForm::CancelButtonClick);

    FillNames();
    // The window opens with no style chosen.
    m_styleComboBox->setCurrentIndex(-1);
    // FormCreate: centred on the main window.
    if (mainWindow) move(CentredPlace(frameGeometry().size(), mainWindow->frameGeometry()));
}

void StyleSettingForm::FillNames() {
    // clear() empties the edit text, so the text is saved first and put back afterwards; the old
    // index is kept if it is still in range. Example: index 5 with only four names left becomes
    // -1, and SelectedIndex then gives -1 too.
    const QString text = m_styleComboBox->currentText();
    const int current = m_styleComboBox->currentIndex();
    m_styleComboBox->clear();
    for (const std::string& name : m_styles.Names()) m_styleComboBox->addItem(SjisToQString(name));
    m_styleComboBox->setCurrentIndex(current < m_styleComboBox->count() ? current : -1);
    m_styleComboBox->setEditText(text);
}

int StyleSettingForm::SelectedIndex() const {
    // Example: item 2 is "Blue" and the user types "Blue2": the index stays 2 but the texts
    // differ, so -1 is returned. An index at or past the style count also gives -1.
    const int index = m_styleComboBox->currentIndex();
    if (index < 0 || index >= m_styles.Count()) return -1;
    return m_styleComboBox->currentText() == m_styleComboBox->itemText(index) ? index : -1;
}

void StyleSettingForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void StyleSettingForm::FormShow() {
    FillNames();
    // The texts come from a selection that survived the rebuild; with none, the panel is cleared.
    const int selected = SelectedIndex();
    if (selected >= 0)
        m_texts->SetTexts(m_styles.At(selected));
    else
        m_texts->Clear();
}

void StyleSettingForm::StyleComboBoxChange() {
    const int selected = SelectedIndex();
    // Without a selection, the panel keeps what it holds.
    if (selected < 0) return;
    m_texts->Clear();
    m_texts->SetTexts(m_styles.At(selected));
}

void StyleSettingForm::Tell(const QString& text, bool information) {
    // information picks the Information look; otherwise the plain one is used.
    m_prompts.Message(this, information ? MessageLook::Information : MessageLook::Plain, text,
                      MessageButtons::Ok);
}

void StyleSettingForm::SetButtonClick() {
    const std::string name = QStringToSjis(m_styleComboBox->currentText());
    // Register decides from the name, the selection and the panel texts whether to overwrite,
    // create or refuse; the window only reports the result.
    switch (m_styles.Register(name, SelectedIndex(), m_texts->Texts())) {
        case StyleRegisterResult::kOverwritten:
            Tell(QStringLiteral("上書き設定しました。"));
            break;
        case StyleRegisterResult::kFixedStyle:
            Tell(QStringLiteral("固定スタイルは設定できません！"));
            break;
        case StyleRegisterResult::kListFull:
            Tell(QStringLiteral("これ以上登録できません！"), true);
            break;
        case StyleRegisterResult::kCreated:
            // Only a created style gets a combo item, appended at the end.
            m_styleComboBox->addItem(SjisToQString(name));
            Tell(QStringLiteral("新しいスタイルを作成しました。"));
            break;
        case StyleRegisterResult::kNoStyle:
            Tell(QStringLiteral("スタイルを選択して下さい！"));
            break;
    }
}

void StyleSettingForm::DeleteButtonClick() {
    const int selected = SelectedIndex();
    // CheckDelete only judges the selection: kDeleted means it may be deleted, and nothing is
    // removed until the user answers Yes.
    switch (m_styles.CheckDelete(selected)) {
        case StyleDeleteResult::kNoSelection:
            Tell(QStringLiteral("選択して下さい！"));
            return;
        case StyleDeleteResult::kFixedStyle:
            Tell(QStringLiteral("固定スタイルは削除できません！"));
            return;
        case StyleDeleteResult::kDeleted:
            break;
    }
    if (m_prompts.Message(this, MessageLook::Plain,
                          QStringLiteral("選択したスタイルを削除しますか？"),
                          MessageButtons::YesNo) != Answer::Yes)
        return;
    // The same index is removed from the store and from the combo; then the selection, the name
    // and the texts are cleared.
    m_styles.Delete(selected);
    m_styleComboBox->removeItem(selected);
    m_styleComboBox->setCurrentIndex(-1);
    m_styleComboBox->clearEditText();
    m_texts->Clear();
}

void StyleSettingForm::CancelButtonClick() {
    reject();
}

void StyleSettingForm::ClearTexts() {
    m_texts->Clear();
}

}  // namespace kestrel
