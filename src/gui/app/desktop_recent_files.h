#pragma once
// The desktop's list of recently used files (the XBEL file that file
// choosers and launchers read, "recently-used.xbel" in the user's data
// folder): a document the program opened or saved is added to it with the
// program's name and the document's MIME type. A file the program cannot
// read as such a list is left as it is.

#include <QDateTime>
#include <QString>

namespace kestrel {

// $XDG_DATA_HOME/recently-used.xbel (~/.local/share/recently-used.xbel).
QString DesktopRecentFilesPath();

// Adds file (or updates its entry: times, the program's use count) in the
// list at xbelPath, written whole through a temporary file. False when the
// list was left unchanged (unreadable, not such a list, or not writable).
bool AddToDesktopRecentFiles(const QString& xbelPath, const QString& file, const QDateTime& when);

// The MIME type of list documents the desktop knows from the program's
// MIME package.
inline QString ListDocumentMimeType() {
    return QStringLiteral("application/x-kestrel-list");
}

}  // namespace kestrel
