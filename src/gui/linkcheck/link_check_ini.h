#pragma once
// The link check's settings that belong to the installation, kept in the INI
// file's section "LinkCheck":
//   CheckJobs          pages fetched at once, 1-64 (16)
//   Retries            further fetches of a failed page, 0-10 (1)
//   RetryWaitSeconds   the wait before one, 0-3600 (30)
//   RenderScriptPages  a second look at pages built by scripts, rendering
//                      them with kestrel-render (off)
// A value out of range is clamped; a missing or bad one, or a missing file,
// gives the default in brackets (the retry defaults are kestrel-cli's).

#include <QString>

#include "core/check/check_retries.h"
#include "core/check/link_check_run.h"

namespace kestrel {

inline constexpr const char* kCheckJobsKey = "LinkCheck/CheckJobs";
inline constexpr const char* kCheckRetriesKey = "LinkCheck/Retries";
inline constexpr const char* kRetryWaitKey = "LinkCheck/RetryWaitSeconds";
inline constexpr const char* kRenderPagesKey = "LinkCheck/RenderScriptPages";

struct LinkCheckIni {
    int jobs = LinkCheckRun::kDefaultJobs;
    CheckRetries retries{kDefaultCheckRetries, kDefaultRetryWait};
    bool renderPages = false;
};

LinkCheckIni ReadLinkCheckIni(const QString& iniPath);
// One setting of it alone.
inline int ReadCheckJobs(const QString& iniPath) {
    return ReadLinkCheckIni(iniPath).jobs;
}
inline bool ReadRenderPages(const QString& iniPath) {
    return ReadLinkCheckIni(iniPath).renderPages;
}

// Store one setting (CheckJobs clamped); false when the file could not be
// written.
bool WriteCheckJobs(const QString& iniPath, int jobs);
bool WriteRenderPages(const QString& iniPath, bool on);

}  // namespace kestrel
