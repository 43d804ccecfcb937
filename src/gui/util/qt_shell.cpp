#include "gui/util/qt_shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kestrel {
namespace {

// False when the desktop names no application for the file's type (asked
// through xdg-mime); true when it names one or cannot be asked.
bool DesktopHasHandlerFor(const QString& path) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) return true;
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return true;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

bool QtShell::OpenUrl(const QString& url) {
    if (!IsWebUrl(url)) return false;
    return QDesktopServices::openUrl(QUrl(url.trimmed()));
}

bool QtShell::OpenMail(const QString& mailtoUrl) {
    if (!IsMailtoUrl(mailtoUrl)) return false;
    return QDesktopServices::openUrl(QUrl(mailtoUrl.trimmed()));
}

bool QtShell::OpenFile(const QString& path) {
    if (!QFileInfo(path).isFile() || !DesktopHasHandlerFor(path)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace kestrel
