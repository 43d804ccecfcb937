#pragma once
// The number of pages a link-check run fetches at once, kept in the INI file
// (section "LinkCheck", key "CheckJobs") for the whole installation.

#include <QString>

namespace kestrel {

inline constexpr const char* kCheckJobsKey = "LinkCheck/CheckJobs";

// The stored number, clamped to 1-64; the default (16) when the file or the
// key is missing or not a number.
int ReadCheckJobs(const QString& iniPath);
// Stores jobs (clamped); false when the file could not be written.
bool WriteCheckJobs(const QString& iniPath, int jobs);

}  // namespace kestrel
