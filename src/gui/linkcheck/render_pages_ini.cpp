/*
 * Reads and stores the render-pages switch in the INI file through QSettings. Reading with an
 * empty path, or with the key missing, gives false. Writing syncs at once and reports whether
 * QSettings saw an error.
 */
#include "gui/linkcheck/render_pages_ini.h"

#include <QSettings>

namespace kestrel {

bool ReadRenderPages(const QString& iniPath) {
    if (iniPath.isEmpty()) return false;
    const QSettings settings(iniPath, QSettings::IniFormat);
    return settings.value(QString::fromLatin1(kRenderPagesKey), false).toBool();
}

bool WriteRenderPages(const QString& iniPath, bool on) {
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(kRenderPagesKey), on);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace kestrel
