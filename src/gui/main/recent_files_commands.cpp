/*
 * Adds a recent-files submenu to the File menu, just above Save, and keeps it in step with the INI
 * file. Fill rebuilds the submenu each time the File menu is about to show. Choose opens a chosen
 * path or, when the file is gone, drops it from the list and refills the menu. Remember adds each
 * document path the window reports through DocumentFileUsed. All list changes go through
 * RecentDocuments, which rereads the file each time.
 */
#include "gui/main/recent_files_commands.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include "gui/app/desktop_recent_files.h"
#include "gui/main/main_form.h"
#include "gui/main/recent_documents.h"
#include "gui/util/icons.h"
#include "gui/util/prompts.h"

namespace kestrel {

RecentFilesCommands::RecentFilesCommands(MainForm& form) : QObject(&form), m_form(form) {
    setObjectName(QStringLiteral("RecentFilesCommands"));
    QMenu* file = form.menuBar()->findChild<QMenu*>(QStringLiteral("MenuFile"));
    Q_ASSERT(file);
    m_menu = new QMenu(QStringLiteral("最近使ったファイル(&R)"), file);
    m_menu->setObjectName(QStringLiteral("MenuFileRecent"));
    m_menu->setIcon(CommandIcon(QStringLiteral("MenuFileRecent")));
    file->insertMenu(form.Command(QStringLiteral("MenuFileSave")), m_menu);
    connect(file, &QMenu::aboutToShow, this, &RecentFilesCommands::Fill);
    connect(&form, &MainForm::DocumentFileUsed, this, &RecentFilesCommands::Remember);
    Fill();
}

QString RecentFilesCommands::IniPath() const {
    return m_form.Context().IniPath();
}

QString RecentFilesCommands::MissingFileMessage(const QString& path) {
    return QStringLiteral("ファイルが見つかりません。最近使ったファイルの一覧から外します。\n%1")
        .arg(QDir::toNativeSeparators(path));
}

void RecentFilesCommands::Fill() {
    m_menu->clear();
    // A missing INI file gives an empty list instead of being read.
    const QStringList paths =
        QFileInfo::exists(IniPath()) ? RecentDocuments(IniPath()).Paths() : QStringList();
    for (int i = 0; i < paths.size(); ++i) {
        const QString& path = paths.at(i);
        QString text = QDir::toNativeSeparators(path);
        // Ampersands are doubled so they show as text, and the added &1 to &8 prefix makes the
        // number the item's mnemonic.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = m_menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(text));
        action->setObjectName(QStringLiteral("MenuFileRecent%1").arg(i + 1));
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { Choose(path); });
    }
    if (!paths.isEmpty()) {
        m_menu->addSeparator();
        QAction* clear = m_menu->addAction(QStringLiteral("一覧を消去(&C)"));
        clear->setObjectName(QStringLiteral("MenuFileRecentClear"));
        // Removes each path that was shown when the menu was filled; the submenu itself is rebuilt
        // the next time the File menu shows.
        connect(clear, &QAction::triggered, this, [this, paths] {
            RecentDocuments recent(IniPath());
            for (const QString& path : paths) recent.Remove(path);
        });
    }
    m_menu->menuAction()->setEnabled(!paths.isEmpty());
}

void RecentFilesCommands::Choose(const QString& path) {
    // A file that no longer exists is removed from the list and reported, and then the menu is
    // refilled.
    if (!QFileInfo(path).isFile()) {
        RecentDocuments(IniPath()).Remove(path);
        m_form.Context().prompts->Information(&m_form, MissingFileMessage(path));
        Fill();
        return;
    }
    m_form.OpenDocumentFromOutside(path);
}

void RecentFilesCommands::Remember(const QString& path) {
    RecentDocuments(IniPath()).Add(path);
    // The desktop's recent-files list is updated only when the context names one.
    const QString& desktopList = m_form.Context().desktopRecentFiles;
    if (!desktopList.isEmpty())
        AddToDesktopRecentFiles(desktopList, path, QDateTime::currentDateTimeUtc());
}

}  // namespace kestrel
