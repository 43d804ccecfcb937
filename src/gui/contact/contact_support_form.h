#pragma once
// What the four contact windows share: a web page in the embedded browser
// below, and above it a fixed document filled for the partner in hand (or
// unconverted when there is none) and the user site's values, each with a
// button that puts it on the clipboard for pasting into the page's form.
//
//   BBSWriteSupportForm    one partner's BBS or contact form
//   BBSWriteSupport2Form   a sequence of partners, stepped through
//   WebMailForm            the user's web mail, with its login
//   BBSUserForm            the user's own BBS, with its login
//
// A window remembers its fixed-document choice from one showing to the
// next. While it is shown, the page cannot close it.

#include <QDialog>
#include <QString>

#include <memory>

#include "gui/contact/contact_browser.h"
#include "gui/contact/mail_document.h"
#include "gui/contact/remembered_choice.h"
#include "gui/contact/user_site_copy_panel.h"

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

namespace kestrel {

class Clipboard;
class GridRow;

// The services the contact windows use.
struct ContactServices {
    Clipboard& clipboard;
    ContactBrowserFactory browserFactory;
};

class ContactSupportForm : public QDialog {
    Q_OBJECT
public:
    ~ContactSupportForm() override;

    // Shows the window modally (centred on the main window the first time); 1.
    int ShowModal();

    // The handlers, public so that tests can drive them.
    void TitleComboBoxChange(int index);
    void RefreshButtonClick();
    void ReturnButtonClick();
    void CopySubjectButtonClick();
    void CopyBodyButtonClick();

    QComboBox* TitleComboBox() const { return m_titleComboBox; }
    QLineEdit* SubjectEdit() const { return m_subjectEdit; }
    QPlainTextEdit* DocumentMemo() const { return m_documentMemo; }
    UserSiteCopyPanel* SitePanel() const { return m_sitePanel; }
    ContactBrowser& Browser() const { return *m_browser; }
    // The page the window shows and returns to on "更新".
    const QString& Target() const { return m_target; }

protected:
    struct Layout {
        const char* objectName;
        QString caption;
        int minimumHeight;
        bool targetFields;  // "サイト": the partner's site name and URL
        // The login of the user's service, first in the user-site box.
        const UserSiteCopyPanel::LoginNames* login = nullptr;
    };
    ContactSupportForm(const Layout& layout, MailDocument document, ContactServices services,
                       QWidget* mainWindow);

    // The main-list row whose partner the fixed document is filled for;
    // nullptr: none, the document is shown with its tags unconverted.
    virtual const GridRow* Partner() const = 0;
    // The showing: choice list and user site first; then the window's own
    // part (partner, target page).
    virtual void FormShow();
    // Before the window closes.
    virtual void FormClose() {}

    // Fills subject and body from the chosen item (edits are lost).
    void FillMessage();
    // The page to show; opened or reloaded at once.
    void ShowTarget(const QString& url);
    void SetTargetFields(const QString& siteName, const QString& url);

    MailDocument& Document() { return m_document; }
    const MailDocument& Document() const { return m_document; }
    // Room for a window's own controls: beside the user site, and in the
    // button row (before "閉じる").
    QHBoxLayout* UpperRow() const { return m_upperRow; }
    QHBoxLayout* ButtonRow() const { return m_buttonRow; }
    QPushButton* AddButton(const char* objectName, const QString& caption);

    void showEvent(QShowEvent* event) override;

public slots:
    void done(int result) override;

private:
    MailDocument m_document;
    Clipboard& m_clipboard;
    QWidget* m_mainWindow;
    RememberedChoice m_choice;
    QString m_target;
    bool m_placed = false;

    QComboBox* m_titleComboBox = nullptr;
    QLineEdit* m_subjectEdit = nullptr;
    QPlainTextEdit* m_documentMemo = nullptr;
    QLineEdit* m_targetSiteNameEdit = nullptr;
    QLineEdit* m_targetUrlEdit = nullptr;
    UserSiteCopyPanel* m_sitePanel = nullptr;
    QHBoxLayout* m_upperRow = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QSplitter* m_splitter = nullptr;
    std::unique_ptr<ContactBrowser> m_browser;
};

}  // namespace kestrel
