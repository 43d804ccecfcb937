#pragma once
// The retries of a link-check run in the window, kept in the INI file for
// the whole installation: section "LinkCheck", keys "Retries" (0-10) and
// "RetryWaitSeconds" (0-3600). Missing or bad values give the defaults
// kestrel-cli uses (one retry, 30 seconds).

#include <QString>

#include "core/check/check_retries.h"

namespace kestrel {

inline constexpr const char* kCheckRetriesKey = "LinkCheck/Retries";
inline constexpr const char* kRetryWaitKey = "LinkCheck/RetryWaitSeconds";

CheckRetries ReadCheckRetries(const QString& iniPath);

}  // namespace kestrel
