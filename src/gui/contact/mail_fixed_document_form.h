#pragma once
// The fixed-document window (定型文の設定): picks a document by its title,
// edits its subject, body and signature flag, registers ("登録") and deletes
// ("削除") documents, and shows the tag list ("変換タグ"). It edits the
// installation's fixed-document list, which it does not own; the list
// document is never marked as changed.

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kestrel {

class ConvertTagForm;
class Prompts;
struct FixedDocument;

class MailFixedDocumentForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 540;
    static constexpr int kMinimumHeight = 240;

    MailFixedDocumentForm(std::vector<FixedDocument>& documents, Prompts& prompts,
                          QWidget* mainWindow);
    ~MailFixedDocumentForm() override;

    // Shows the window modally; always 1.
    int ShowModal();

    // The handlers, public so that tests can drive them.
    void FormShow();
    void TitleComboBoxChange(int index);
    void SetButtonClick();
    void DeleteButtonClick();
    void DisplayTagButtonClick();
    void ReturnButtonClick();

    QComboBox* TitleComboBox() const { return m_titleComboBox; }
    QLineEdit* SubjectEdit() const { return m_subjectEdit; }
    QPlainTextEdit* BodyMemo() const { return m_bodyMemo; }
    QCheckBox* AutoInsertCheckBox() const { return m_autoInsertCheckBox; }
    // The tag list window (null until first shown).
    ConvertTagForm* TagForm() const { return m_tagForm; }
    // The index of the selected title, -1 when none.
    int SelectedIndex() const { return m_selected; }

public slots:
    // Every way of closing ends here: the tag list closes too; the result is 1.
    void done(int result) override;

signals:
    // The text for the main window's status bar.
    void StatusText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The titles into the drop-down list; index becomes the selection.
    void FillTitles(int index);
    void LoadDocument(int index);
    void ClearFields();

    std::vector<FixedDocument>& m_documents;
    Prompts& m_prompts;
    QWidget* m_mainWindow;
    int m_selected = -1;
    bool m_placed = false;

    QComboBox* m_titleComboBox = nullptr;
    QLineEdit* m_subjectEdit = nullptr;
    QPlainTextEdit* m_bodyMemo = nullptr;
    QCheckBox* m_autoInsertCheckBox = nullptr;
    QPushButton* m_setButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_displayTagButton = nullptr;
    QPushButton* m_returnButton = nullptr;
    ConvertTagForm* m_tagForm = nullptr;
};

}  // namespace kestrel
