#pragma once
// A private home for a program a test starts: data, configuration and runtime
// folders in dir, so that nothing of the user's is read or written, on the
// given Qt platform ("offscreen", "xcb").
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace kestrel::test {

inline QProcessEnvironment PrivateHome(const QTemporaryDir& dir, const QString& platform) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString runtime = dir.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (platform != QLatin1String("wayland")) env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

}  // namespace kestrel::test
