#pragma once
// The assignment window of the HTML link import ("インポートHTML"): gives
// each of the 16 columns of the alignment grid a field, chooses the settings
// for all and imports the rows into the open document. Closing by the title
// bar acts like "<<前へ".

#include <QDialog>

#include "gui/import/import_document.h"

class QPushButton;

namespace kestrel {

class AlignmentGrid;
class ImportColumnsPanel;

class ImportHtml2Form final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kBack = 1;   // "<<前へ": the import window stays open
    static constexpr int kClose = 2;  // "閉じる": the import window closes as well

    ImportHtml2Form(AppContext& context, VadodedizList& document, QWidget* parent);

    // The rows to preview and import (kept by the caller while the window is open).
    void SetRows(const AlignmentGrid* grid) { m_grid = grid; }
    // Whether the last import of the last visit ended as all processed or full.
    bool Imported() const { return m_imported; }
    bool ChangedDocument() const { return m_changed; }
    void ForgetChanges() { m_changed = false; }
    int DisplayRow() const { return m_displayRow; }

    ImportColumnsPanel* Columns() const { return m_columns; }
    QPushButton* StartImportHtmlButton() const { return m_startButton; }
    QPushButton* BeforeButton() const { return m_beforeButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

public slots:
    void StartImportHtmlButtonClick();
    void BeforeButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    AppContext& m_context;
    VadodedizList& m_document;
    const AlignmentGrid* m_grid = nullptr;
    ImportColumnsPanel* m_columns = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_beforeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_imported = false;
    bool m_changed = false;
    int m_displayRow = 0;
};

}  // namespace kestrel
