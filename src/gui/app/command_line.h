#pragma once
// The program's command line: "--data-dir DIR" chooses the data folder and
// "-f PATH" names a list document to open at the first showing; "--help"
// and "--version" answer on standard output before anything needs a display.

#include <QString>
#include <QStringList>

namespace kestrel {

struct CommandLine {
    QString dataDir;        // from --data-dir; empty for the per-user folder
    QStringList arguments;  // the other arguments, program name removed
    bool help = false;      // "--help" or "-h" was given
    bool version = false;   // "--version" was given
};

// args as given to the program, args[0] being the program itself.
CommandLine ParseCommandLine(const QStringList& args);

// The text "--help" prints.
QString CommandLineUsage();
// The text "--version" prints.
QString VersionLine();

// True when path's extension (after the last dot of its file name) is exactly
// ".vaz", compared byte for byte: "a.VAZ" is refused.
bool HasVazExtension(const QString& path);

// The document to open from the arguments: the first is exactly "-f", the
// second has the extension ".vaz" and names an existing file. Empty otherwise.
QString CommandLineDocument(const QStringList& arguments);

// The data folder: dir when given, else the per-user configuration folder of
// the program. The folder is created when missing.
QString ResolveDataFolder(const QString& dir);

}  // namespace kestrel
