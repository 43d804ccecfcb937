#pragma once
// "インポートＣＳＶ": shows a CSV file, lets the user give each of its first
// 16 columns a field and choose the settings every partner receives, and
// imports the file into the open document. Reports kOk when the last import
// of this opening ended with every line processed or at a full list.

#include <QDialog>

#include <filesystem>

#include "gui/import/import_document.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kestrel {

class ImportColumnsPanel;

class ImportCSVForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOk = 1;
    static constexpr int kNo = 2;

    ImportCSVForm(AppContext& context, VadodedizList& document, QWidget* mainWindow);

    // Whether a pass of this opening added or completed a record.
    bool ChangedDocument() const { return m_changed; }
    // The insert-box row the main list shows after an OK result.
    int DisplayRow() const { return m_displayRow; }

    ImportColumnsPanel* Columns() const { return m_columns; }
    QCheckBox* HeaderCheckBox() const { return m_header; }
    QPushButton* DisplayCSVFileButton() const { return m_displayButton; }
    QPushButton* StartImportCSVButton() const { return m_startButton; }
    QPushButton* ClearButton() const { return m_clearButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

    // Shows the file chosen, as the file button does after its dialog.
    void ChooseFile(const QString& chosen);

public slots:
    void DisplayCSVFileButtonClick();
    void StartImportCSVButtonClick();
    void ClearButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    AppContext& m_context;
    VadodedizList& m_document;
    ImportColumnsPanel* m_columns = nullptr;
    QCheckBox* m_header = nullptr;
    QLabel* m_fileLabel = nullptr;
    QPushButton* m_displayButton = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::filesystem::path m_file;
    bool m_imported = false;
    bool m_changed = false;
    int m_displayRow = 0;
};

}  // namespace kestrel
