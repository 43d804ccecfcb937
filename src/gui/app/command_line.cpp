/*
 * Splits the program's arguments into the data-folder option, the help and version flags and the
 * rest, and derives from the rest the document to open; the data folder is made absolute and
 * created.
 */
#include "gui/app/command_line.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kestrel {

CommandLine ParseCommandLine(const QStringList& args) {
    CommandLine result;
    const QString kDataDir = QStringLiteral("--data-dir");
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // A trailing "--data-dir" with no value after it is kept in arguments rather than taken as
        // the option; when the option is given twice, the last one wins.
        if (arg == kDataDir && i + 1 < args.size()) {
            result.dataDir = args.at(++i);
        } else if (arg.startsWith(kDataDir + QLatin1Char('='))) {
            result.dataDir = arg.mid(kDataDir.size() + 1);
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            result.help = true;
        } else if (arg == QLatin1String("--version")) {
            result.version = true;
        } else {
            result.arguments.append(arg);
        }
    }
    return result;
}

QString CommandLineUsage() {
    return QStringLiteral(
        "Usage: kestrel [--data-dir DIR] [-f LIST.vaz]\n"
        "\n"
        "The mutual-link manager's window program.\n"
        "\n"
        "Options:\n"
        "  --data-dir DIR  the data folder (window positions, recent documents,\n"
        "                  basic settings); default ~/.config/Kestrel\n"
        "  -f LIST.vaz     open this list document; when Kestrel already runs\n"
        "                  with the same data folder, it opens the document there\n"
        "  -h, --help      show this help\n"
        "  --version       show the version\n");
}

QString VersionLine() {
    return QStringLiteral("kestrel " KESTREL_VERSION "\n");
}

bool HasVazExtension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder name, so "a.d/list" has no extension, while
    // "list.vaz" gives ".vaz".
    if (dot < 0 || dot < slash) return false;
    return path.mid(dot) == QLatin1String(".vaz");
}

QString CommandLineDocument(const QStringList& arguments) {
    // Only the first two positions are looked at, so a "-f" later in the list is ignored; the path
    // returned is absolute.
    if (arguments.size() < 2 || arguments.at(0) != QLatin1String("-f")) return {};
    const QString& path = arguments.at(1);
    if (!HasVazExtension(path)) return {};
    const QFileInfo info(path);
    if (!info.isFile()) return {};
    return info.absoluteFilePath();
}

QString ResolveDataFolder(const QString& dir) {
    QString folder = dir;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // A relative dir is made absolute against the current working folder; the folder is returned
    // whether or not mkpath succeeds.
    folder = QDir(folder).absolutePath();
    QDir().mkpath(folder);
    return folder;
}

}  // namespace kestrel
