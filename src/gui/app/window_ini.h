#pragma once
// The INI file that keeps the window-position table: sections "WindowLocate"
// (the tops and lefts) and "WindowSize" (the main window's width and height),
// every key a decimal integer, −1 when not stored.

#include <QString>

#include "gui/app/window_positions.h"

namespace kestrel {

class WindowIni final {
public:
    enum class LoadResult { Ok, CreateFailed, OpenFailed, ReadFailed };
    enum class SaveResult { Ok, OpenFailed, WriteFailed };

    explicit WindowIni(QString path) : m_path(std::move(path)) {}

    const QString& Path() const { return m_path; }

    // Creates the file with −1 for every key when it does not exist, then
    // reads the fourteen values (−1 for a missing or non-numeric key).
    LoadResult Load(WindowPositions& positions);
    // Writes the fourteen values. On failure LastError() tells why.
    SaveResult Save(const WindowPositions& positions);
    const QString& LastError() const { return m_lastError; }

    // The message shown when the start fails (empty for Ok).
    static QString LoadFailureMessage(LoadResult result);
    // The message shown when closing cannot save (empty for Ok).
    QString SaveFailureMessage(SaveResult result) const;

    // "Section/Key" of each value, in table order.
    static QString KeyOf(WindowValue which);

private:
    bool WriteAll(const WindowPositions& positions);

    QString m_path;
    QString m_lastError;
};

}  // namespace kestrel
