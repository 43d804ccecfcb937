/*
 * Lets the user pick an output range and a style, loads that style's texts into a working panel
 * that may be edited for this export, and hands the generated code to the code window. Each
 * non-spontaneous show rebuilds the style combo from the style list. It reselects the style
 * remembered by done() only if the same name is still at the same place. The code window is
 * fetched from the SetCodeWindow callback on every "コード作成" and run modally, so that callback must
 * be set before the button does anything.
 */
#include "gui/export/export_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "gui/app/window_positions.h"
#include "gui/export/export_create_html_form.h"
#include "gui/export/style_texts_panel.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/util/fonts.h"
#include "gui/util/prompts.h"
#include "gui/util/radio_group.h"
#include "gui/util/sjis_qstring.h"
#include "gui/util/wait_cursor.h"

namespace kestrel {

ExportForm::ExportForm(std::vector<CustomStyle>& customStyles, const VadodedizGridRows& rows,
                       const InsertBoxList& boxes, Prompts& prompts, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_styles(customStyles),
      m_rows(rows),
      m_boxes(boxes),
      m_prompts(prompts) {
    setObjectName(QStringLiteral("ExportForm"));
    setWindowTitle(QStringLiteral("エクスポートHTML"));
    setFont(UiFont());
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 10);
    auto* top = new QHBoxLayout;
    m_selectRadioGroup = new RadioGroup(this);
    m_selectRadioGroup->setObjectName(QStringLiteral("SelectRadioGroup"));
    m_selectRadioGroup->setTitle(QStringLiteral("出力範囲"));
    m_selectRadioGroup->SetItems({QStringLiteral("全体"), QStringLiteral("選択ﾚｺｰﾄﾞ")}, 2);
    // Radio item indexes are the ExportRange values, and the window opens on the whole range.
    m_selectRadioGroup->SetItemIndex(static_cast<int>(ExportRange::kWhole));
    top->addWidget(m_selectRadioGroup);

    auto* styleColumn = new QVBoxLayout;
    auto* styleLabel = new QLabel(QStringLiteral("スタイル名"), this);
    m_styleComboBox = new QComboBox(this);
    m_styleComboBox->setObjectName(QStringLiteral("StyleComboBox"));
    m_styleComboBox->setMaxVisibleItems(20);
    m_styleComboBox->setMinimumWidth(260);
    styleLabel->setBuddy(m_styleComboBox);
    styleColumn->addWidget(styleLabel);
    styleColumn->addWidget(m_styleComboBox);
    styleColumn->addStretch(1);
    top->addLayout(styleColumn, 1);
    layout->addLayout(top);

    m_texts = new StyleTextsPanel(kWorkingTextBytes, this);
    layout->addWidget(m_texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_createCodeButton = new QPushButton(QStringLiteral("コード作成"), this);
    m_createCodeButton->setObjectName(QStringLiteral("CreateCodeButton"));
    m_cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton* button : {m_createCodeButton, m_cancelButton}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(m_styleComboBox, &QComboBox::currentIndexChanged, this,
            &ExportForm::StyleComboBoxChange);
    connect(m_createCodeButton, &QPushButton::clicked, this, &ExportForm::CreateCodeButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &ExportForm::CancelButtonClick);

    // A fixed dialog border.
    setFixedSize(560, 520);
    if (mainWindow) move(CentredPlace(frameGeometry().size(), mainWindow->frameGeometry()));
}

ExportRange ExportForm::Range() const {
    // Only the kSelected index gives kSelected; any other index, including no choice, counts as
    // the whole list.
    return m_selectRadioGroup->ItemIndex() == static_cast<int>(ExportRange::kSelected)
               ? ExportRange::kSelected
               : ExportRange::kWhole;
}

void ExportForm::showEvent(QShowEvent* event) {
    // Spontaneous shows, such as a restore from minimised, skip FormShow, so the working texts
    // keep their edits.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void ExportForm::FormShow() {
    {
        // Signals are blocked so that clearing and refilling do not call StyleComboBoxChange at
        // each step; it runs once below.
        const QSignalBlocker blocker(m_styleComboBox);
        m_styleComboBox->clear();
        for (const std::string& name : m_styles.Names())
            m_styleComboBox->addItem(SjisToQString(name));
        // Example: "A" remembered at index 2; if the list now has "B" at 2, nothing is chosen and
        // the texts are cleared, even when "A" still exists at another place.
        const bool same = m_rememberedIndex >= 0 && m_rememberedIndex < m_styleComboBox->count() &&
                          m_styleComboBox->itemText(m_rememberedIndex) == m_rememberedName;
        m_styleComboBox->setCurrentIndex(same ? m_rememberedIndex : -1);
    }
    StyleComboBoxChange();
}

void ExportForm::StyleComboBoxChange() {
    const int index = m_styleComboBox->currentIndex();
    // Switching styles throws away edits to the working texts; index -1 leaves the panel empty.
    m_texts->Clear();
    if (index >= 0 && index < m_styles.Count()) m_texts->SetTexts(m_styles.At(index));
}

std::string ExportForm::GenerateCode() const {
    // Uses the panel's texts, edits included, not the stored style.
    return GenerateExportCode(m_rows.Store(), m_rows.Order(), m_boxes, Range(), m_texts->Texts());
}

void ExportForm::CreateCodeButtonClick() {
    // Without a chosen style nothing is generated; without a code-window callback the button does
    // nothing.
    if (m_styleComboBox->currentIndex() < 0) {
        m_prompts.Message(this, MessageLook::Plain, QStringLiteral("スタイルを選択して下さい！"),
                          MessageButtons::Ok);
        return;
    }
    if (!m_codeWindow) return;
    ExportCreateHtmlForm* codeWindow = m_codeWindow();
    {
        // The wait cursor covers only generation and SetCode, and is gone before the code window
        // runs.
        const WaitCursor wait;
        codeWindow->SetCode(GenerateCode());
    }
    // Blocks until the code window closes.
    codeWindow->exec();
}

void ExportForm::CancelButtonClick() {
    reject();
}

void ExportForm::done(int result) {
    // Every close path (accept, reject, the close button) goes through done, so the choice is kept
    // for FormShow's next rebuild.
    m_rememberedName = m_styleComboBox->currentText();
    m_rememberedIndex = m_styleComboBox->currentIndex();
    QDialog::done(result);
}

void ExportForm::ClearTexts() {
    m_texts->Clear();
}

}  // namespace kestrel
