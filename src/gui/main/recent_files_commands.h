#pragma once
// "最近使ったファイル" in the File menu: the recent documents, newest first.
// Choosing one opens it (after the unsaved-changes question); a file that no
// longer exists is removed from the list with a message. Every document the
// window opens from a file or saves is added to the list and to the
// desktop's list of recently used files.

#include <QObject>

class QMenu;

namespace kestrel {

class MainForm;

class RecentFilesCommands final : public QObject {
    Q_OBJECT
public:
    // Adds the submenu after the open command; the main window owns the object.
    explicit RecentFilesCommands(MainForm& form);

    QMenu* Menu() const { return m_menu; }

    static QString MissingFileMessage(const QString& path);

private:
    QString IniPath() const;
    // Fills the submenu from the INI file (when the File menu opens).
    void Fill();
    void Choose(const QString& path);
    void Remember(const QString& path);

    MainForm& m_form;
    QMenu* m_menu = nullptr;
};

}  // namespace kestrel
