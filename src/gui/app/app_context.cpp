/*
 * Each accessor prefers the injected function when set and otherwise uses the live system: the
 * primary screen's available area, a fixed 800x600 rectangle without a screen, or the current
 * date.
 */
#include "gui/app/app_context.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace kestrel {

QString AppContext::IniPath() const {
    return QDir(dataDir).filePath(iniFileName);
}

QRect AppContext::WorkArea() const {
    if (workArea) return workArea();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect(0, 0, 800, 600);
}

QDate AppContext::Today() const {
    return today ? today() : QDate::currentDate();
}

}  // namespace kestrel
