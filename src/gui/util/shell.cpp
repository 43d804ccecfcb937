/*
 * Checks URLs without opening them; leading and trailing spaces are ignored, and the scheme is
 * compared without regard to case.
 */
#include "gui/util/shell.h"

#include <QUrl>

namespace kestrel {

bool IsWebUrl(const QString& url) {
    const QUrl parsed(url.trimmed());
    if (!parsed.isValid()) return false;
    const QString scheme = parsed.scheme().toLower();
    // A web URL also needs a host, so "http:/path" is rejected.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

bool IsMailtoUrl(const QString& url) {
    const QUrl parsed(url.trimmed());
    return parsed.isValid() &&
           parsed.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
}

}  // namespace kestrel
