/*
 * Reads and writes the link check's installation settings in an INI file through QSettings.
 * Reading opens the file once and passes each number through ReadNumber, so a missing or
 * non-numeric value keeps the struct's default and a stored one is clamped to its range. Each
 * writer opens the file, sets one key, syncs at once and reports whether QSettings saw an error.
 */
#include "gui/linkcheck/link_check_ini.h"

#include <QSettings>

#include <algorithm>
#include <optional>

#include "core/net/parallel_fetch.h"

namespace kestrel {
namespace {

// Keeps the job count within 1..kMaxJobs; for example 0 is stored as 1.
int ClampJobs(int jobs) {
    return std::clamp(jobs, 1, ParallelFetch::kMaxJobs);
}

// The key's value as a number clamped to low-high; none when it is missing
// or not a number.
std::optional<int> ReadNumber(const QSettings& settings, const char* key, int low, int high) {
    bool ok = false;
    // toInt sets ok to false for a missing key as well as for text that is not a number, so both
    // fall back to the default.
    const int n = settings.value(QString::fromLatin1(key)).toInt(&ok);
    if (!ok) return std::nullopt;
    return std::clamp(n, low, high);
}

bool WriteValue(const QString& iniPath, const char* key, const QVariant& value) {
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(key), value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace

LinkCheckIni ReadLinkCheckIni(const QString& iniPath) {
    LinkCheckIni ini;
    // An empty path gives every default without QSettings being asked.
    if (iniPath.isEmpty()) return ini;
    const QSettings settings(iniPath, QSettings::IniFormat);
    ini.jobs = ReadNumber(settings, kCheckJobsKey, 1, ParallelFetch::kMaxJobs).value_or(ini.jobs);
    ini.retries.retries =
        ReadNumber(settings, kCheckRetriesKey, 0, kMaxCheckRetries).value_or(ini.retries.retries);
    // The wait is replaced only when a number is stored, and it is then turned into seconds;
    // otherwise the default wait stays.
    if (const std::optional<int> seconds =
            ReadNumber(settings, kRetryWaitKey, 0, static_cast<int>(kMaxRetryWait.count()))) {
        ini.retries.wait = std::chrono::seconds(*seconds);
    }
    ini.renderPages = settings.value(QString::fromLatin1(kRenderPagesKey), false).toBool();
    return ini;
}

bool WriteCheckJobs(const QString& iniPath, int jobs) {
    return WriteValue(iniPath, kCheckJobsKey, ClampJobs(jobs));
}

bool WriteRenderPages(const QString& iniPath, bool on) {
    return WriteValue(iniPath, kRenderPagesKey, on);
}

}  // namespace kestrel
