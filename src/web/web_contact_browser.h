#pragma once
// The contact windows' browser as a Qt WebEngine view ("CppWebBrowser1", in
// a frame of its own: Widget()). Pages that open a new window (window.open,
// target="_blank") open in the same view; Enter and the usual Ctrl shortcuts
// typed into a page act in the page, never as shortcuts, default button or
// Enter handling of the window around it.
//
// The view's pages live in a profile: MakeContactProfile gives the one kept
// on disk, so that a login to the user's web mail survives a restart. The
// profile must outlive every view made with it: delete the windows holding
// the browsers before the profile (QWebEngine warns and leaks otherwise).

#include "gui/contact/contact_browser.h"

class QObject;
class QWebEngineProfile;
class QWebEngineView;

namespace kestrel {

class ContactWebPage;

class WebContactBrowser final : public ContactBrowser {
public:
    // profile: the pages' profile; null for the default (off the record) one.
    WebContactBrowser(QWidget* parent, QWebEngineProfile* profile);

    QWidget* Widget() override;
    QString Location() const override;
    void Navigate(const QUrl& url) override;
    void Reload() override;
    bool IsBusy() const override;
    void SetCloseGuard(bool on) override;
    void SetCloseHandler(std::function<void()> handler) override;

    QWebEngineView* View() const { return m_view; }

private:
    QWidget* m_frame;  // Widget(): the view in a frame of its own
    QWebEngineView* m_view;
    ContactWebPage* m_page;
};

// The profile "contact", with its storage and cache below dataDir/browser and
// persistent cookies allowed.
QWebEngineProfile* MakeContactProfile(const QString& dataDir, QObject* parent);

// Makes WebContactBrowsers whose pages live in profile (null: the default).
ContactBrowserFactory WebContactBrowserFactory(QWebEngineProfile* profile);

}  // namespace kestrel
