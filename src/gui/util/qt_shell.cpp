#include "gui/util/qt_shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace kestrel {

bool QtShell::OpenUrl(const QString& url) {
    if (!IsWebUrl(url)) return false;
    return QDesktopServices::openUrl(QUrl(url.trimmed()));
}

bool QtShell::OpenMail(const QString& mailtoUrl) {
    if (!IsMailtoUrl(mailtoUrl)) return false;
    return QDesktopServices::openUrl(QUrl(mailtoUrl.trimmed()));
}

bool QtShell::OpenFile(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace kestrel
