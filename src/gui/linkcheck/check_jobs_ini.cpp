/*
 * Reads and writes the number of pages a link-check run fetches at once in an INI file, clamping
 * the value both ways to between 1 and ParallelFetch::kMaxJobs.
 */
#include "gui/linkcheck/check_jobs_ini.h"

#include <QSettings>

#include <algorithm>

#include "core/check/link_check_run.h"
#include "core/net/parallel_fetch.h"

namespace kestrel {
namespace {

int Clamp(int jobs) {
    return std::clamp(jobs, 1, ParallelFetch::kMaxJobs);
}

}  // namespace

int ReadCheckJobs(const QString& iniPath) {
    const QSettings settings(iniPath, QSettings::IniFormat);
    bool ok = false;
    const int jobs = settings.value(QString::fromLatin1(kCheckJobsKey)).toInt(&ok);
    // A missing key or non-number leaves ok false and gives the default; a stored 0 reads as 1.
    return ok ? Clamp(jobs) : LinkCheckRun::kDefaultJobs;
}

bool WriteCheckJobs(const QString& iniPath, int jobs) {
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(kCheckJobsKey), Clamp(jobs));
    // sync writes the file now, so status reports a failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace kestrel
