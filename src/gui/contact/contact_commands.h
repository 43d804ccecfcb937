#pragma once
// The main window's contact commands: the mail button (what it does follows
// the document's mail-button mode), the BBS/form button, the sequence
// commands "BBS・フォーム連続書き込み（全体）(&W)" / "（選択範囲）(&X)", and
// "Webメール(&E)" / "ユーザーBBS(&B)", each with its tool button. Owns the
// four browser windows, created on first use, and the browser profile they
// share (kept in the data folder, so that logins survive a restart).

#include <QObject>

#include "gui/contact/contact_browser.h"

namespace kestrel {

class BBSUserForm;
class BBSWriteSupport2Form;
class BBSWriteSupportForm;
class MainHost;
class WebMailForm;
struct ContactServices;

class ContactCommands final : public QObject {
    Q_OBJECT
public:
    explicit ContactCommands(MainHost& host);
    ~ContactCommands() override;

    // The windows' browser: a Qt WebEngine view unless replaced (before the
    // first window is made).
    void SetBrowserFactory(ContactBrowserFactory factory) { m_browserFactory = std::move(factory); }

    void MailButtonClick();
    void ContactButtonClick();
    void MenuOptionSequenceWriteBBSClick();
    void MenuOptionSelectWriteBBSClick();
    void MenuOptionWebMailClick();
    void MenuOptionUserBBSClick();

    BBSWriteSupportForm* WriteSupport();
    BBSWriteSupport2Form* WriteSupport2();
    WebMailForm* WebMail();
    BBSUserForm* UserBBS();

private:
    ContactServices Services();
    // The stepping window over grid rows first..last.
    void RunSequence(int first, int last, const QString& status, const QString& caption);

    MainHost& m_host;
    ContactBrowserFactory m_browserFactory;
    QObject* m_profile = nullptr;  // the pages' profile, made with the first browser
    BBSWriteSupportForm* m_writeSupport = nullptr;
    BBSWriteSupport2Form* m_writeSupport2 = nullptr;
    WebMailForm* m_webMail = nullptr;
    BBSUserForm* m_userBBS = nullptr;
};

}  // namespace kestrel
