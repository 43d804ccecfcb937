#pragma once
// "エクスポートHTML": the range ("出力範囲": "全体" or "選択ﾚｺｰﾄﾞ"), the style
// ("スタイル名") and its three texts, which may be changed for this export
// only, and "コード作成", which opens the code window with the code made from
// the main list's rows. The window remembers the chosen style (by name and
// place) and the range for the rest of the run. Modal; centred on the main
// window when created.

#include <QDialog>

#include <functional>
#include <string>

#include "core/export/export_code.h"
#include "core/export/export_style_list.h"

class QComboBox;
class QPushButton;

namespace kestrel {

class ExportCreateHtmlForm;
class InsertBoxList;
class Prompts;
class RadioGroup;
class StyleTextsPanel;
class VadodedizGridRows;

class ExportForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWorkingTextBytes = 1024;

    // rows and boxes: the main list as shown and the open document's insert
    // boxes. The code window is asked for each time "コード作成" opens it.
    ExportForm(std::vector<CustomStyle>& customStyles, const VadodedizGridRows& rows,
               const InsertBoxList& boxes, Prompts& prompts, QWidget* mainWindow);

    void SetCodeWindow(std::function<ExportCreateHtmlForm*()> codeWindow) {
        m_codeWindow = std::move(codeWindow);
    }

    RadioGroup* SelectRadioGroup() const { return m_selectRadioGroup; }
    QComboBox* StyleComboBox() const { return m_styleComboBox; }
    StyleTextsPanel* Texts() const { return m_texts; }
    QPushButton* CreateCodeButton() const { return m_createCodeButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

    ExportRange Range() const;
    // The code for the rows of the chosen range in the working texts.
    std::string GenerateCode() const;

public slots:
    void FormShow();
    void StyleComboBoxChange();
    void CreateCodeButtonClick();
    void CancelButtonClick();
    void ClearTexts();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    ExportStyleList m_styles;
    const VadodedizGridRows& m_rows;
    const InsertBoxList& m_boxes;
    Prompts& m_prompts;
    std::function<ExportCreateHtmlForm*()> m_codeWindow;

    RadioGroup* m_selectRadioGroup = nullptr;
    QComboBox* m_styleComboBox = nullptr;
    StyleTextsPanel* m_texts = nullptr;
    QPushButton* m_createCodeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    QString m_rememberedName;
    int m_rememberedIndex = -1;
};

}  // namespace kestrel
