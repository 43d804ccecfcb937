#pragma once
// The monitoring options of kestrel-cli check: retries of a failed fetch
// (--retries N, --retry-wait SECONDS) and the report mail of the run's
// changes (--mail-report ADDRESS, --mail-report-always).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "core/check/check_retries.h"

namespace kestrel {
struct DocumentSettings;
}

namespace kestrel::cli {

struct CheckMonitorArgs {
    CheckRetries retries{kDefaultCheckRetries, kDefaultRetryWait};
    std::optional<std::string> mailReport;  // the report's recipient
    bool mailReportAlways = false;          // also when nothing changed
};

enum class MonitorOption {
    kNotMine,  // args[i] is none of these options
    kTaken,    // taken (with its value; i is on the last argument taken)
    kBad,      // one of them, with a missing or bad value
};

MonitorOption ParseCheckMonitorOption(std::span<char* const> args, std::size_t& i,
                                      CheckMonitorArgs& out);

// After the run runId (0: not recorded) of the history of document: sends
// the report of its changes when asked to (and something changed, unless
// always). Prints what failed; kExitOk, or kExitMailFailed when the mail
// could not be sent.
int SendCheckReport(const CheckMonitorArgs& args, const std::filesystem::path& document,
                    std::int64_t runId, const DocumentSettings& settings);

}  // namespace kestrel::cli
