#pragma once
// The work the main window hands to other parts of the program at start and
// end: the basic-settings file, opening a document named on the command line,
// and saving a changed document when the window closes. A hook left empty
// does nothing.

#include <QString>

#include <functional>

namespace kestrel {

struct MainFormHooks {
    // First showing, when the basic-settings file exists: load it.
    std::function<void(const QString& path)> loadBasicSettings;
    // Closing: save the basic-settings file.
    std::function<void(const QString& path)> saveBasicSettings;
    // First showing with "-f PATH": open the document; true on success.
    std::function<bool(const QString& path)> openDocument;
    // After a failed open from the command line: reset to an empty document.
    std::function<void()> resetDocument;
    // Closing a changed document, answer Yes: the save command (save-as for a
    // new document). The window closes afterwards whether or not it saved.
    std::function<void()> saveDocument;
};

}  // namespace kestrel
