/*
 * Reads the retry count and the wait between retries from the INI file, starting from the defaults
 * and replacing each value only when its key holds a number.
 */
#include "gui/linkcheck/check_retries_ini.h"

#include <QSettings>

#include <algorithm>

namespace kestrel {

CheckRetries ReadCheckRetries(const QString& iniPath) {
    const QSettings settings(iniPath, QSettings::IniFormat);
    CheckRetries retries{kDefaultCheckRetries, kDefaultRetryWait};
    bool ok = false;
    const int n = settings.value(QString::fromLatin1(kCheckRetriesKey)).toInt(&ok);
    // The count is clamped to 0..kMaxCheckRetries; a stored -3 reads as 0.
    if (ok) retries.retries = std::clamp(n, 0, kMaxCheckRetries);
    const int seconds = settings.value(QString::fromLatin1(kRetryWaitKey)).toInt(&ok);
    if (ok) {
        retries.wait =
            std::chrono::seconds(std::clamp(seconds, 0, static_cast<int>(kMaxRetryWait.count())));
    }
    return retries;
}

}  // namespace kestrel
