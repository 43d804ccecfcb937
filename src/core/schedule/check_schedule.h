#pragma once
// A scheduled link check of one document: a systemd user service that runs
// "kestrel-cli check" on the document's absolute path, and its timer, both
// in $XDG_CONFIG_HOME/systemd/user (else ~/.config/systemd/user), named
// "kestrel-check-<16 hex digits of the path's hash>". The unit files hold no
// password: an unattended run takes it from the keyring or the environment.
//
// Every: "daily", "weekly" (Mondays) or "<H>h" (every H hours, 1-24, from
// the hour of --at). At: "HH:MM" (default 08:00 for daily and weekly, 00:00
// for hours). The timer is Persistent (a run missed while the machine was
// off comes at the next boot) with a small randomized delay.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

enum class ScheduleEvery { kDaily, kWeekly, kHours };

struct CheckSchedule {
    std::filesystem::path document;  // absolute
    ScheduleEvery every = ScheduleEvery::kDaily;
    int hours = 24;  // kHours: every this many hours
    int hour = 8;
    int minute = 0;
    std::string mailReport;  // empty: no report
    int jobs = 0;            // 0: kestrel-cli's default
};

// "daily", "weekly", "6h"; false for anything else.
bool ParseScheduleEvery(std::string_view text, CheckSchedule& out);
// "HH:MM", 00:00 to 23:59.
bool ParseScheduleAt(std::string_view text, CheckSchedule& out);
// The text ParseScheduleEvery takes.
std::string ScheduleEveryText(const CheckSchedule& s);

// The folder of the user's units.
std::filesystem::path UserUnitFolder();
// "kestrel-check-0123456789abcdef", the same for the same absolute path.
std::string ScheduleUnitName(const std::filesystem::path& document);

// Why a document cannot be scheduled: its path holds a control character
// (a unit file line would end in it). Empty when it can.
std::string ScheduleRefusal(const CheckSchedule& s);

// The unit files; cli is the absolute path of kestrel-cli.
std::string ScheduleServiceText(const CheckSchedule& s, const std::filesystem::path& cli);
std::string ScheduleTimerText(const CheckSchedule& s);
// The timer's OnCalendar value.
std::string ScheduleCalendar(const CheckSchedule& s);
// The crontab line that does the same (no systemd user instance).
std::string ScheduleCrontabLine(const CheckSchedule& s, const std::filesystem::path& cli);

// Writes the service and the timer (atomically); false with a reason.
bool WriteScheduleUnits(const CheckSchedule& s, const std::filesystem::path& cli,
                        std::string& error);

// A schedule as its unit files say, for the list.
struct ScheduleEntry {
    std::string unit;  // "kestrel-check-…"
    std::string document;
    // The schedule as it was given (read back from the service's own keys);
    // nullopt when they are missing or damaged.
    std::optional<CheckSchedule> schedule;
    std::string calendar;     // OnCalendar of the timer
    std::string description;  // the service's line
};
std::vector<ScheduleEntry> ListSchedules();
// The schedule of the document (absolute path), if it has one.
std::optional<ScheduleEntry> FindSchedule(const std::filesystem::path& document);
// Removes the unit files of the document's schedule; false when there were none.
bool RemoveScheduleUnits(const std::filesystem::path& document);

}  // namespace kestrel
