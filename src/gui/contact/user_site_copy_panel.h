#pragma once
// The scroll box "ユーザーサイト情報" of the contact windows: the user site's
// values in read-only fields, each with a button that selects the field's
// whole text and puts it on the clipboard, so that it can be pasted into a
// web form. The web-mail and user-BBS windows add the login of their
// service: the ID (copied like the other fields) and the password, shown as
// "*" and put on the clipboard from the document's settings, never from the
// field.

#include <QScrollArea>
#include <QString>

#include <functional>
#include <string>

class QLineEdit;
class QGridLayout;
class QPushButton;

namespace kestrel {

class Clipboard;
struct UserSite;

class UserSiteCopyPanel final : public QScrollArea {
    Q_OBJECT
public:
    // The login rows' object names: the ID field, the password field, the
    // ID button and the password button.
    struct LoginNames {
        const char* idEdit;
        const char* passwordEdit;
        const char* idButton;
        const char* passwordButton;
    };

    // login: the service's login rows, shown first (null: none).
    UserSiteCopyPanel(Clipboard& clipboard, const LoginNames* login, QWidget* parent);

    // What the password button puts on the clipboard, asked for each press.
    void SetPasswordSource(std::function<std::string()> password) {
        m_password = std::move(password);
    }

    // Puts the user site's values into their fields.
    void ShowSite(const UserSite& site);
    // Puts the login ID into its field and one "*" per character of the
    // password into the password field.
    void ShowLogin(const std::string& id, const std::string& password);

    // Selects the field's whole text and copies it to the clipboard.
    void CopyField(QLineEdit* field);
    void CopyPassword();

private:
    // What a row's button puts on the clipboard.
    enum class Copies { kField, kPassword };
    QLineEdit* AddRow(const char* buttonName, const QString& caption, const char* editName,
                      Copies copies = Copies::kField);

    Clipboard& m_clipboard;
    QGridLayout* m_grid = nullptr;
    int m_rows = 0;
    std::function<std::string()> m_password;
    QLineEdit* m_idEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
};

}  // namespace kestrel
