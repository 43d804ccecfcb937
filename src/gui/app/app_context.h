#pragma once
// What the windows are given instead of reaching for globals: the services
// (prompts, clipboard, shell, credentials, the date), the program's folders and the screen's work
// area. The program fills it with the Qt services; tests with fakes.

#include <QDate>
#include <QRect>
#include <QString>

#include <functional>

namespace kestrel {

class Prompts;
class Clipboard;
class Shell;
class SessionCredentialStore;

struct AppContext {
    Prompts* prompts = nullptr;
    Clipboard* clipboard = nullptr;
    Shell* shell = nullptr;
    // Where the documents' login passwords are kept (may be null: nowhere).
    SessionCredentialStore* credentials = nullptr;

    // The program's data folder: the INI file, the basic-settings file and the
    // export preview live here.
    QString dataDir;
    // The folder of the executable (the help file is looked for here).
    QString programDir;
    // The INI file's name: the executable's name with ".ini".
    QString iniFileName = QStringLiteral("kestrel.ini");

    // The desktop's list of recently used files, where opened and saved
    // documents are added; empty for none.
    QString desktopRecentFiles;

    // The screen's work area (the screen without task bars and panels).
    std::function<QRect()> workArea;

    // Today's date (entry IDs take its year); the system date when empty.
    std::function<QDate()> today;

    QString IniPath() const;
    QRect WorkArea() const;
    QDate Today() const;
};

}  // namespace kestrel
