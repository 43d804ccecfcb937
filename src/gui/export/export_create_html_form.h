#pragma once
// "コード作成": the generated HTML code ("【HTMLコード】", Memo1, which the
// user may edit), its preview as a page ("【画面】", CppWebBrowser1, through the
// preview file), and the outputs: "HTMLコード取得" copies the code to the
// clipboard, "ファイルへ出力" writes it to a text file (CR LF lines,
// Shift_JIS) and closes the window. No title-bar buttons; minimum 550 × 320.
// The owner (the export window) is no parent: the window stands over it as a
// transient window (see gui/util/owner_link.h), and whoever makes it deletes it.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "gui/export/preview_browser.h"

class QPlainTextEdit;
class QPushButton;

namespace kestrel {

class Clipboard;
class ExportPreviewFile;
class Prompts;

// What the file output needs from the main window.
struct ExportOutputHooks {
    // True when the main list shows at least one record.
    std::function<bool()> hasRecords;
    // The start folder of the save dialog (the document's work directory).
    std::function<QString()> workDirectory;
    // The main window's status bar.
    std::function<void(const QString&)> setStatus;
};

class ExportCreateHtmlForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 550;
    static constexpr int kMinHeight = 320;

    ExportCreateHtmlForm(Prompts& prompts, Clipboard& clipboard, ExportPreviewFile& previewFile,
                         const PreviewBrowserFactory& browserFactory, ExportOutputHooks hooks,
                         QWidget* owner);
    ~ExportCreateHtmlForm() override;

    // The code field is filled in pieces of this many bytes; window events
    // run between two pieces, so that a long code keeps the window alive.
    static constexpr std::size_t kFillPieceBytes = 256 * 1024;

    // Puts a code text (Shift_JIS, CR LF) into the code field: at once when
    // it is short, else piece by piece once the window is shown, with the
    // buttons disabled until the field is complete.
    void SetCode(std::string code);
    // True while a long code is still being put into the field.
    bool IsFilling() const { return m_filling; }
    // The code field's text as Shift_JIS with CR LF line breaks.
    std::string CodeText() const;

    QPlainTextEdit* Memo1() const { return m_memo; }
    PreviewBrowser& Browser() const { return *m_browser; }
    QPushButton* DisplayButton() const { return m_displayButton; }
    QPushButton* OutpuButton() const { return m_outpuButton; }
    QPushButton* GetCodeButton() const { return m_getCodeButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

public slots:
    void DisplayButtonClick();
    void OutpuButtonClick();
    void GetCodeButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Puts the pending code into the field piece by piece.
    void FillPending();
    // Appends the next piece; false when nothing is left.
    bool FillNextPiece();
    void SetButtonsEnabled(bool enabled);
    // Writes the code to path in the writing window; true on success.
    bool WriteInWritingWindow(const QString& path);

    Prompts& m_prompts;
    Clipboard& m_clipboard;
    ExportPreviewFile& m_previewFile;
    ExportOutputHooks m_hooks;
    QWidget* m_owner;
    std::unique_ptr<PreviewBrowser> m_browser;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_displayButton = nullptr;
    QPushButton* m_outpuButton = nullptr;
    QPushButton* m_getCodeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    // The code as made; the field shows it until the user edits it.
    std::string m_code;
    std::size_t m_fillAt = 0;
    bool m_filling = false;
    bool m_putting = false;  // the window itself is changing the field
    bool m_edited = false;   // the user changed the field since SetCode
    bool m_fillRunning = false;
};

}  // namespace kestrel
