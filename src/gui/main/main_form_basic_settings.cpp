// The basic-settings file: read once at the first showing (when it exists),
// written at every closing. Neither direction tells the user anything; a
// failed write keeps the previous file.
#include <QFile>

#include "core/document/basic_settings_file.h"
#include "gui/main/main_form.h"

namespace kestrel {

void MainForm::InstallBasicSettingsHooks() {
    m_hooks.loadBasicSettings = [this](const QString& path) {
        ReadBasicSettingsFile(QFile::encodeName(path).toStdString(), m_basic);
    };
    m_hooks.saveBasicSettings = [this](const QString& path) {
        WriteBasicSettingsFile(QFile::encodeName(path).toStdString(), m_basic);
    };
}

}  // namespace kestrel
