/*
 * Lists the manual's possible start pages relative to the program's folder, in order, and picks
 * the first one that exists as a file.
 */
#include "gui/help/manual_location.h"

#include <QDir>
#include <QFileInfo>

namespace kestrel {

QStringList ManualCandidates(const QString& programDir) {
    const QDir dir(programDir);
    return {
        QDir::cleanPath(dir.filePath(QStringLiteral(KESTREL_MANUAL_FROM_BINDIR "/index.html"))),
        dir.filePath(QStringLiteral("manual/index.html")),
    };
}

QString FindManual(const QString& programDir) {
    for (const QString& path : ManualCandidates(programDir)) {
        if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

}  // namespace kestrel
