#pragma once
// The embedded browser of the contact windows (a partner's BBS or contact
// form, the user's web mail and BBS). The windows need little from it: open
// an URL, reload, tell where it is and whether it is loading, and keep the
// page from closing the window it lives in. The program uses a Qt WebEngine
// view (WebContactBrowser); window tests that run without a display hand in
// their own.

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace kestrel {

class ContactBrowser {
public:
    virtual ~ContactBrowser() = default;
    // The view's widget; the window puts it into its layout and owns it.
    virtual QWidget* Widget() = 0;
    // The page shown now, as text ("" before the first page).
    virtual QString Location() const = 0;
    virtual void Navigate(const QUrl& url) = 0;
    virtual void Reload() = 0;
    // True while a page is loading.
    virtual bool IsBusy() const = 0;
    // While on, the page's requests to close its window are ignored; while
    // off they reach the handler given to SetCloseHandler (if any).
    virtual void SetCloseGuard(bool on) = 0;
    virtual void SetCloseHandler(std::function<void()> handler) = 0;
};

using ContactBrowserFactory = std::function<std::unique_ptr<ContactBrowser>(QWidget* parent)>;

// Shows the target page: a reload when the browser shows exactly target,
// else target is opened. Only http and https addresses are opened; false
// (nothing done) for anything else.
bool ShowTargetPage(ContactBrowser& browser, const QString& target);

}  // namespace kestrel
