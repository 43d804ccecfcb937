#include "gui/contact/contact_browser.h"

#include "gui/util/shell.h"

namespace kestrel {

bool ShowTargetPage(ContactBrowser& browser, const QString& target) {
    if (!IsWebUrl(target)) return false;
    QUrl url(target.trimmed());
    // A browser shows "http://host" as "http://host/": the same page.
    if (url.path().isEmpty()) url.setPath(QStringLiteral("/"));
    if (browser.Location() == target || QUrl(browser.Location()) == url)
        browser.Reload();
    else
        browser.Navigate(url);
    return true;
}

}  // namespace kestrel
