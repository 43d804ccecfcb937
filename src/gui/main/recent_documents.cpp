/*
 * Keeps the recent-document list in the INI file and rereads it on every call, so no list is held
 * between calls. Add and Remove read through Paths, and every change rewrites the whole section
 * through Write.
 */
#include "gui/main/recent_documents.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kestrel {
namespace {

// Maps index 0 to File1 and index 7 to File8.
QString Key(int index) {
    return QStringLiteral("File%1").arg(index + 1);
}

QString Normal(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

QStringList RecentDocuments::Paths() const {
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.beginGroup(Group());
    QStringList paths;
    for (int i = 0; i < kLimit; ++i) {
        const QString path = settings.value(Key(i)).toString();
        if (path.isEmpty() || paths.contains(path)) continue;
        paths.append(path);
    }
    return paths;
}

bool RecentDocuments::Add(const QString& path) {
    // For example, with A, B and C stored, adding B gives B, A, C, and a ninth distinct path
    // pushes the oldest one out.
    const QString added = Normal(path);
    QStringList paths = Paths();
    paths.removeAll(added);
    paths.prepend(added);
    return Write(paths.mid(0, kLimit));
}

bool RecentDocuments::Remove(const QString& path) {
    QStringList paths = Paths();
    paths.removeAll(path);
    paths.removeAll(Normal(path));
    return Write(paths);
}

bool RecentDocuments::Write(const QStringList& paths) {
    QSettings settings(m_iniPath, QSettings::IniFormat);
    // The group is cleared first so that keys above the new count, such as File5 after the list
    // shrinks to four entries, do not stay behind.
    settings.remove(Group());
    settings.beginGroup(Group());
    for (int i = 0; i < paths.size(); ++i) settings.setValue(Key(i), paths.at(i));
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace kestrel
