/*
 * Gives the window tests three helpers: writing window values into an INI file, creating an empty
 * file, and building main-window hooks whose callbacks append to this log's lists or count its
 * calls. The hooks capture this, so the HookLog must outlive any form holding them. openResult is
 * read on each open, so a test can change it between calls.
 */
#pragma once
// Main-window hooks that record their calls, and small file helpers for the
// window tests.

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTest>

#include <utility>

#include "gui/app/window_ini.h"
#include "gui/main/main_form_hooks.h"

namespace kestrel::test {

inline void WriteIni(const QString& path, const QList<std::pair<WindowValue, int>>& values) {
    QSettings settings(path, QSettings::IniFormat);
    for (const auto& [which, value] : values) settings.setValue(WindowIni::KeyOf(which), value);
    settings.sync();
}

inline void Touch(const QString& path) {
    QFile file(path);
    // Opening for writing creates or empties the file, which closes when it goes out of scope. If
    // the open fails, the current test fails.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

struct HookLog {
    QStringList opened;
    QStringList basicLoaded;
    QStringList basicSaved;
    int resets = 0;
    int saves = 0;
    bool openResult = true;

    MainFormHooks Hooks() {
        MainFormHooks hooks;
        hooks.openDocument = [this](const QString& path) {
            opened.append(path);
            return openResult;
        };
        hooks.loadBasicSettings = [this](const QString& path) { basicLoaded.append(path); };
        hooks.saveBasicSettings = [this](const QString& path) { basicSaved.append(path); };
        hooks.resetDocument = [this] { ++resets; };
        hooks.saveDocument = [this] { ++saves; };
        return hooks;
    }
};

}  // namespace kestrel::test
