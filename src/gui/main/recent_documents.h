#pragma once
// The recent documents of the File menu: at most eight absolute paths, the
// newest first, each once. They live in the INI file's section
// "RecentFiles" (File1 ... File8) beside the window positions and are read
// from it anew each time, so the list is what the file says.

#include <QString>
#include <QStringList>

namespace kestrel {

class RecentDocuments final {
public:
    static constexpr int kLimit = 8;

    explicit RecentDocuments(QString iniPath) : m_iniPath(std::move(iniPath)) {}

    // The paths, the newest first (at most kLimit; empty and repeated
    // entries of a hand-edited file are skipped).
    QStringList Paths() const;
    // Puts path first (an entry of the same file moves there), keeps the
    // newest kLimit and writes the file. False when it could not be written.
    bool Add(const QString& path);
    // Removes path from the list and writes the file.
    bool Remove(const QString& path);

    static QString Group() { return QStringLiteral("RecentFiles"); }

private:
    bool Write(const QStringList& paths);

    QString m_iniPath;
};

}  // namespace kestrel
