#pragma once
// The icons of the menu items and tool buttons. A command with a standard
// meaning (new, open, save, find, sort, mail, browser, settings, help,
// delete, ...) takes the desktop icon theme's icon of that name, with a
// bundled drawing of the same name when the theme has none; the program's
// own commands (import, export, the link check, the BBS commands, ...)
// take the bundled drawings, one set in one style that reads on light and
// dark palettes alike.

#include <QIcon>
#include <QString>

namespace kestrel {

// The icon of the menu command objectName ("MenuFileOpen", ...); a null icon
// for a command without one.
QIcon CommandIcon(const QString& objectName);

// The bundled drawing iconName (":/icons/NAME.svg"), a null icon for an
// unknown name.
QIcon BundledIcon(const QString& iconName);

// Whether the theme name iconName is one the desktop may replace (true) or
// the program's own (false); for tests.
bool IsThemeIconName(const QString& iconName);

// The icon name of a command ("document-open", "link-check", ...), empty
// for none.
QString CommandIconName(const QString& objectName);

}  // namespace kestrel
