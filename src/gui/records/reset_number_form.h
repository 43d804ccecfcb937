#pragma once
// "登録ＩＤ連番調整": sets the number the next created entry ID carries.
// Existing entry IDs keep their text; only IDs created afterwards continue
// from the new number. Returns 1 when the number was set, 2 otherwise.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel {

struct AppContext;
struct DocumentSettings;

class ResetNumberForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSet = 1;
    static constexpr int kCancelled = 2;
    static constexpr int kMaxInputLength = 7;

    // Centres itself on mainWindow (a left or top below 0 becomes 0).
    // settings must outlive the window.
    ResetNumberForm(AppContext& context, DocumentSettings& settings, QWidget* mainWindow);

    QLabel* ResetNumberBeforeLabel() const { return m_beforeLabel; }
    QLineEdit* ResetNumberAfterEdit() const { return m_afterEdit; }
    QPushButton* ResetNumberSetButton() const { return m_setButton; }
    QPushButton* ResetNumberCancelButton() const { return m_cancelButton; }

public slots:
    void ResetNumberSetButtonClick();
    void ResetNumberCancelButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Every way of closing other than "設定する" ends with 2.
    void done(int result) override;

private:
    AppContext& m_context;
    DocumentSettings& m_settings;
    QLabel* m_beforeLabel = nullptr;
    QLineEdit* m_afterEdit = nullptr;
    QPushButton* m_setButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_set = false;
};

}  // namespace kestrel
