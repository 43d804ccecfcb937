#pragma once
// The tag list window (変換タグ一覧): every conversion tag with its caption,
// read-only. Shown without being modal beside the fixed-document window; one
// instance, brought to the front when shown again.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kestrel {

class ConvertTagForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 270;
    static constexpr int kMinimumHeight = 160;

    // parent owns the window; it is centred on mainWindow when first shown.
    ConvertTagForm(QWidget* parent, QWidget* mainWindow);

    // Shows the window, or brings it to the front when it is shown.
    void ShowOrRaise();

    QPlainTextEdit* Memo() const { return m_memo; }

private:
    QWidget* m_mainWindow;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_closeButton = nullptr;
    bool m_placed = false;
};

}  // namespace kestrel
