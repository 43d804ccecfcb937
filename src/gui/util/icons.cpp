/*
 * Resolves menu command object names to icon names through one fixed table, and icon names to
 * drawings in the compiled-in resource. CommandIcon joins the pieces: FindCommand picks the table
 * row, BundledIcon loads the drawing, and for rows marked theme QIcon::fromTheme uses that drawing
 * only when the desktop theme lacks the name. The resource is registered lazily, on the first
 * BundledIcon call.
 */
#include "gui/util/icons.h"

#include <QFile>

#include <string_view>

// The icons are a resource of the static window library: it is registered
// before the first use.
static void InitKestrelIcons() {
    // Q_INIT_RESOURCE must be called outside any namespace, which is why this wrapper sits before
    // namespace kestrel.
    Q_INIT_RESOURCE(kestrel_icons);
}

namespace kestrel {
namespace {

struct CommandIconSpec {
    std::string_view command;
    const char* icon;
    bool theme;  // a standard name the desktop's theme may supply
};

// Lookups scan this array in order, so an icon name shared by several rows would report the theme
// flag of its first row.
constexpr CommandIconSpec kCommandIcons[] = {
    {"MenuFileNew", "document-new", true},
    {"MenuFileOpen", "document-open", true},
    {"MenuFileRecent", "document-open-recent", true},
    {"MenuFileSave", "document-save", true},
    {"MenuFileAsSave", "document-save-as", true},
    {"MenuFileImportCSV", "import-csv", false},
    {"MenuFileImportHtml", "import-html", false},
    {"MenuFileExportHtml", "export-html", false},
    {"MenuFileExportCSV", "export-csv", false},
    {"MenuFileEnd", "application-exit", true},
    {"MenuEditUndo", "edit-undo", true},
    {"MenuEditRedo", "edit-redo", true},
    {"MenuEditNewInsert", "record-new", false},
    {"MenuEditDelete", "edit-delete", true},
    {"MenuEditCut", "edit-cut", true},
    {"MenuEditCopy", "edit-copy", true},
    {"MenuEditPaste", "edit-paste", true},
    {"MenuViewVadodediz", "link-status", false},
    {"MenuViewCheckHistory", "check-history", false},
    {"MenuViewSearch", "edit-find", true},
    {"MenuViewSort", "view-sort-ascending", true},
    {"MenuViewDuplicate", "duplicate-check", false},
    {"MenuViewBrowser", "web-browser", true},
    {"MenuViewHomePage", "go-home", true},
    {"MenuExecuteLinkCheck", "link-check", false},
    {"MenuExecuteSelectLinkCheck", "link-check-selection", false},
    {"MenuOptionWebMail", "web-mail", false},
    {"MenuOptionUserBBS", "user-bbs", false},
    {"MenuOptionSendMail", "mail-message-new", true},
    {"MenuOptionSequenceWriteBBS", "write-bbs", false},
    {"MenuOptionSelectWriteBBS", "write-bbs-selection", false},
    {"MenuSettingUserSite", "user-site", false},
    {"MenuSettingOther", "preferences-system", true},
    {"MenuSettingResetNumber", "reset-number", false},
    {"MenuSettingMailFixedDocument", "fixed-document", false},
    {"MenuSettingStyle", "export-style", false},
    {"MenuSettingSchedule", "check-schedule", false},
    {"MenuHelpHelp", "help-contents", true},
    {"MenuHelpUserSupport", "user-support", false},
    {"MenuHelpVersion", "help-about", true},
};

const CommandIconSpec* FindCommand(const QString& objectName) {
    // Names are compared as Latin-1 bytes against the table's ASCII names; a name with other
    // characters finds no row and gets nullptr.
    const QByteArray name = objectName.toLatin1();
    for (const CommandIconSpec& spec : kCommandIcons) {
        if (spec.command == std::string_view(name.constData(), std::size_t(name.size())))
            return &spec;
    }
    return nullptr;
}

}  // namespace

QIcon BundledIcon(const QString& iconName) {
    // A function-local static runs the registration exactly once, even under concurrent first
    // calls.
    static const bool registered = [] {
        InitKestrelIcons();
        return true;
    }();
    Q_UNUSED(registered);
    const QString path = QStringLiteral(":/icons/%1.svg").arg(iconName);
    // An unknown name yields a null icon instead of an icon pointing at no file, so callers can
    // test isNull.
    if (!QFile::exists(path)) return {};
    return QIcon(path);
}

QString CommandIconName(const QString& objectName) {
    const CommandIconSpec* spec = FindCommand(objectName);
    return spec ? QString::fromLatin1(spec->icon) : QString();
}

bool IsThemeIconName(const QString& iconName) {
    for (const CommandIconSpec& spec : kCommandIcons) {
        if (iconName == QLatin1String(spec.icon)) return spec.theme;
    }
    return false;
}

QIcon CommandIcon(const QString& objectName) {
    const CommandIconSpec* spec = FindCommand(objectName);
    if (!spec) return {};
    const QString name = QString::fromLatin1(spec->icon);
    const QIcon bundled = BundledIcon(name);
    // For theme rows the bundled drawing is only the fallback; for the program's own rows the
    // theme is never asked.
    return spec->theme ? QIcon::fromTheme(name, bundled) : bundled;
}

}  // namespace kestrel
