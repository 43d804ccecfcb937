/*
 * Reads and writes the fourteen window values in an INI file through QSettings. Load creates the
 * file with every value unset when it is missing, checks that it opens, then reads each key by its
 * fixed name. Save checks that the file opens for writing, then writes every key through WriteAll.
 * Each failure sets m_lastError and maps to a result whose message the caller shows.
 */
#include "gui/app/window_ini.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <array>

namespace kestrel {
namespace {

// Indexed by WindowValue, so the entries must stay in the enum's order.
constexpr std::array<const char*, kWindowValueCount> kKeys = {
    "WindowLocate/MainFormTop",          "WindowLocate/MainFormLeft",
    "WindowLocate/UserSiteInputFormTop", "WindowLocate/UserSiteInputFormLeft",
    "WindowLocate/RecordInputFormTop",   "WindowLocate/RecordInputFormLeft",
    "WindowLocate/OtherSettingFormTop",  "WindowLocate/OtherSettingFormLeft",
    "WindowLocate/LinkCheckFormTop",     "WindowLocate/LinkCheckFormLeft",
    "WindowLocate/SupportFormTop",       "WindowLocate/SupportFormLeft",
    "WindowSize/MainFormWidth",          "WindowSize/MainFormHeight",
};

QString StatusText(QSettings::Status status) {
    switch (status) {
        case QSettings::NoError:
            break;
        case QSettings::AccessError:
            return QStringLiteral("access error");
        case QSettings::FormatError:
            return QStringLiteral("format error");
    }
    return {};
}

}  // namespace

QString WindowIni::KeyOf(WindowValue which) {
    return QString::fromLatin1(kKeys[which]);
}

bool WindowIni::WriteAll(const WindowPositions& positions) {
    QSettings settings(m_path, QSettings::IniFormat);
    for (int i = 0; i < kWindowValueCount; ++i) {
        const auto which = static_cast<WindowValue>(i);
        settings.setValue(KeyOf(which), positions.Value(which));
    }
    // sync() forces the write now so that its status can be checked before returning.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        m_lastError = StatusText(settings.status()) + QStringLiteral(": ") + m_path;
        return false;
    }
    // A write that QSettings reports as fine but that leaves no regular file at the path still
    // counts as a failure.
    if (!QFileInfo(m_path).isFile()) {
        m_lastError = QStringLiteral("not written: ") + m_path;
        return false;
    }
    return true;
}

WindowIni::LoadResult WindowIni::Load(WindowPositions& positions) {
    m_lastError.clear();
    if (!QFileInfo::exists(m_path)) {
        if (!WriteAll(WindowPositions())) return LoadResult::CreateFailed;
    }
    QFile probe(m_path);
    // The separate open turns a folder or an unreadable file into OpenFailed with the file error's
    // text, apart from a QSettings read failure.
    if (!QFileInfo(m_path).isFile() || !probe.open(QIODevice::ReadOnly)) {
        m_lastError = probe.errorString();
        return LoadResult::OpenFailed;
    }
    probe.close();
    QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        m_lastError = StatusText(settings.status());
        return LoadResult::ReadFailed;
    }
    WindowPositions read;
    for (int i = 0; i < kWindowValueCount; ++i) {
        const auto which = static_cast<WindowValue>(i);
        bool ok = false;
        // A missing key yields the −1 default, and a value such as "abc" fails toInt and is stored
        // as −1 as well.
        const int value = settings.value(KeyOf(which), WindowPositions::kNotStored).toInt(&ok);
        read.SetValue(which, ok ? value : WindowPositions::kNotStored);
    }
    // The values are built in a local table and copied out only after every key is read, so
    // positions is unchanged on the failure returns above.
    positions = read;
    return LoadResult::Ok;
}

WindowIni::SaveResult WindowIni::Save(const WindowPositions& positions) {
    m_lastError.clear();
    // QSettings writes through a temporary file in the same folder; opening
    // the file itself first tells a missing or unwritable place apart from a
    // failed write.
    QFile probe(m_path);
    // Opening in ReadWrite mode creates the file when it is missing, so a first save succeeds
    // wherever the folder is writable.
    if (QFileInfo(m_path).isDir() || !probe.open(QIODevice::ReadWrite)) {
        m_lastError = probe.errorString();
        return SaveResult::OpenFailed;
    }
    probe.close();
    return WriteAll(positions) ? SaveResult::Ok : SaveResult::WriteFailed;
}

QString WindowIni::LoadFailureMessage(LoadResult result) {
    switch (result) {
        case LoadResult::Ok:
            break;
        case LoadResult::CreateFailed:
            return QStringLiteral(
                "ファイルエラー！！INIファイルを作成できなかったのでプログラムを終了します！");
        case LoadResult::OpenFailed:
            return QStringLiteral(
                "ファイルエラー！！\nINIファイル・オブジェクトを作成できなかったのでプログラムを終"
                "了します！");
        case LoadResult::ReadFailed:
            return QStringLiteral(
                "ファイルエラー！！\nINIファイルからデータを読み込めなかったのでプログラムを終了し"
                "ます！");
    }
    return {};
}

QString WindowIni::SaveFailureMessage(SaveResult result) const {
    switch (result) {
        case SaveResult::Ok:
            break;
        case SaveResult::OpenFailed:
            return QStringLiteral(
                "ファイルエラー！！\nINIファイル・オブジェクトを作成できませんでした！");
        case SaveResult::WriteFailed:
            // Only the write failure appends LastError, which names the QSettings status and the
            // path.
            return QStringLiteral(
                       "ファイルエラー！！\nINIファイルにデータを保存できませんでした！\n") +
                   m_lastError;
    }
    return {};
}

}  // namespace kestrel
