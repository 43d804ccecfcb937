#pragma once
// "インポートHTML": the HTML link import in three steps: 【１】 choose a link
// page, 【２】 list its blocks and choose one, 【３】 arrange the block's link
// information into the alignment grid and edit its cells; ">> 次へ" opens the
// assignment window that imports the rows. Reports kOk when the last return
// from the assignment window said that it imported.

#include <QDialog>

#include <memory>

#include "core/import/alignment_grid.h"
#include "gui/import/import_document.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kestrel {

class HtmlLinkImport;
class ImportHtml2Form;

class ImportHtmlForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOk = 1;
    static constexpr int kNo = 2;

    ImportHtmlForm(AppContext& context, VadodedizList& document, QWidget* mainWindow);
    ~ImportHtmlForm() override;

    // Whether an import of this opening added or completed a record.
    bool ChangedDocument() const;
    int DisplayRow() const;

    ImportHtml2Form* Assignment() const { return m_assignment; }
    const AlignmentGrid& Grid() const;
    QLineEdit* FilePathEdit() const { return m_filePath; }
    QComboBox* CharsetComboBox() const { return m_charset; }
    QCheckBox* BlockCheckBox() const { return m_separate; }
    QComboBox* PauseComboBox() const { return m_pause; }
    QTableWidget* BlockStringGrid() const { return m_blocks; }
    QTableWidget* AlignmentStringGrid() const { return m_alignment; }
    QPushButton* Button(const char* objectName) const;

    // Loads the link page chosen, as step 【１】 does after its dialog.
    void ChooseFile(const QString& chosen);

public slots:
    void LoadHtmlFileButtonClick();
    void DisplayBlockButtonClick();
    void DisplayLinkInfoButtonClick();
    void DeleteColButtonClick();
    void DeleteRowButtonClick();
    void InsertCellButtonClick();
    void DeleteCellButtonClick();
    void CombineCellButtonClick();
    void CopyCellButtonClick();
    void PasteCellButtonClick();
    void NextButtonClick();
    void CloseButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* BuildFileStep();
    QWidget* BuildBlockStep();
    QWidget* BuildArrangeStep();
    QPushButton* AddButton(const char* objectName, const QString& text, QWidget* parent);
    // Step states: which buttons are enabled.
    void EnableSteps(bool blocks, bool arrange, bool cells);
    void ShowBlocks();
    void ShowGrid();
    // The selected data cell (row, column 0-15); false for any other selection.
    bool SelectedCell(int& row, int& column) const;
    void SelectCell(int row, int column);
    void CellEdited(int row, int column);
    template <typename Op>
    void RunCellOperation(Op op);

    AppContext& m_context;
    VadodedizList& m_document;
    std::unique_ptr<HtmlLinkImport> m_import;
    CellClipboard m_clipboard;
    ImportHtml2Form* m_assignment = nullptr;
    bool m_imported = false;
    bool m_filling = false;

    QLineEdit* m_filePath = nullptr;
    QComboBox* m_charset = nullptr;
    QCheckBox* m_separate = nullptr;
    QComboBox* m_pause = nullptr;
    QTableWidget* m_blocks = nullptr;
    QTableWidget* m_alignment = nullptr;
};

}  // namespace kestrel
