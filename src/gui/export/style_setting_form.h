#pragma once
// "スタイルの設定": the export styles. A name field with the list of all
// styles (StyleComboBox), the three texts of the chosen style, the legend of
// the placeholders ("変換文字"), and "登録" (register: overwrite a custom
// style of that name or create a new one), "削除" (delete the selected custom
// style, after asking) and "キャンセル". Changes take effect at once in the
// installation's style list. Modal; centred on the main window when created.

#include <QDialog>

#include "core/export/export_style_list.h"

class QComboBox;
class QGroupBox;
class QPushButton;

namespace kestrel {

class Prompts;
class StyleTextsPanel;

class StyleSettingForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 560;
    static constexpr int kMinHeight = 360;

    StyleSettingForm(std::vector<CustomStyle>& customStyles, Prompts& prompts, QWidget* mainWindow);

    QComboBox* StyleComboBox() const { return m_styleComboBox; }
    StyleTextsPanel* Texts() const { return m_texts; }
    QGroupBox* Legend() const { return m_legend; }
    QPushButton* SetButton() const { return m_setButton; }
    QPushButton* DeleteButton() const { return m_deleteButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

    // The index of the selected style: the list's current item when the name
    // field shows its name, else -1.
    int SelectedIndex() const;

public slots:
    void FormShow();
    void StyleComboBoxChange();
    void SetButtonClick();
    void DeleteButtonClick();
    void CancelButtonClick();
    // A new document was started: the three texts are emptied.
    void ClearTexts();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillNames();
    void Tell(const QString& text, bool information = false);

    ExportStyleList m_styles;
    Prompts& m_prompts;
    QComboBox* m_styleComboBox = nullptr;
    StyleTextsPanel* m_texts = nullptr;
    QGroupBox* m_legend = nullptr;
    QPushButton* m_setButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

}  // namespace kestrel
