#include "gui/contact/contact_browser.h"

#include "gui/util/shell.h"

namespace kestrel {

bool ShowTargetPage(ContactBrowser& browser, const QString& target) {
    if (!IsWebUrl(target)) return false;
    if (browser.Location() == target)
        browser.Reload();
    else
        browser.Navigate(QUrl(target.trimmed()));
    return true;
}

}  // namespace kestrel
