#pragma once
// What the windows are given instead of reaching for globals: the services
// (prompts, clipboard, shell), the program's folders and the screen's work
// area. The program fills it with the Qt services; tests with fakes.

#include <QRect>
#include <QString>

#include <functional>

namespace kestrel {

class Prompts;
class Clipboard;
class Shell;

struct AppContext {
    Prompts* prompts = nullptr;
    Clipboard* clipboard = nullptr;
    Shell* shell = nullptr;

    // The program's data folder: the INI file, the basic-settings file and the
    // export preview live here.
    QString dataDir;
    // The folder of the executable (the help file is looked for here).
    QString programDir;
    // The INI file's name: the executable's name with ".ini".
    QString iniFileName = QStringLiteral("kestrel.ini");

    // The screen's work area (the screen without task bars and panels).
    std::function<QRect()> workArea;

    QString IniPath() const;
    QRect WorkArea() const;
};

}  // namespace kestrel
