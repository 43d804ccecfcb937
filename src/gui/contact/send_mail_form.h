#pragma once
// The send-mail window (メール送信): writes one mail to the partner of the
// main list's current row from a fixed document and sends it over SMTP, or,
// in the mail-button mode "Ｏｕｔｌｏｏｋを起動する", hands it to the mail
// program as a "mailto:" link. The SMTP session runs off the window's thread;
// the wait cursor and the status line show it.

#include <QString>

#include <string>
#include <string_view>

#include "gui/contact/mail_document.h"
#include "gui/contact/mail_sending_dialog.h"
#include "gui/contact/remembered_choice.h"
#include "gui/grid/grid_row.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kestrel {

class Prompts;
class Shell;

class SendMailForm final : public MailSendingDialog {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 360;

    SendMailForm(MailDocument document, Prompts& prompts, Shell& shell, QWidget* mainWindow);

    // Shows the window modally for the partner whose row texts are row; 1.
    int ShowModal(const GridRow& row);
    // The partner the window writes to (ShowModal sets it).
    void SetRow(const GridRow& row) { m_row = row; }

    // The handlers, public so that tests can drive them.
    void FormShow() override;
    void TitleComboBoxChange(int index);
    void SendButtonClick();
    void ReturnButtonClick();

    QComboBox* TitleComboBox() const { return m_titleComboBox; }
    QLineEdit* SubjectEdit() const { return m_subjectEdit; }
    QPlainTextEdit* DocumentMemo() const { return m_documentMemo; }
    QLineEdit* ToSiteNameEdit() const { return m_toSiteNameEdit; }
    QLineEdit* ToAddressEdit() const { return m_toAddressEdit; }
    QPushButton* SendButton() const { return m_sendButton; }

protected:
    void SendEnded(const SmtpOutcome& outcome) override;
    void Closing() override;

private:
    void OpenMailProgram();
    // An address that may not go into a mail: the status and a message box
    // say so (whose: "宛先" or "送信元"), and true.
    bool RefuseAddress(std::string_view address, const QString& whose);

    MailDocument m_document;
    Prompts& m_prompts;
    Shell& m_shell;
    QWidget* m_mainWindow;
    GridRow m_row;
    RememberedChoice m_choice;
    bool m_placed = false;

    QComboBox* m_titleComboBox = nullptr;
    QLineEdit* m_subjectEdit = nullptr;
    QPlainTextEdit* m_documentMemo = nullptr;
    QLineEdit* m_toSiteNameEdit = nullptr;
    QLineEdit* m_toAddressEdit = nullptr;
    QPushButton* m_sendButton = nullptr;
    QPushButton* m_returnButton = nullptr;
};

}  // namespace kestrel
