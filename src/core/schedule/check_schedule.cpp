/*
 * Keeps scheduled link checks, one per document. A CheckSchedule is filled from the "every" and
 * "at" texts and turned into a systemd user service and timer (or a crontab line). These are
 * written atomically into the user unit folder under a name hashed from the document's path, and
 * found again by scanning that folder. The service carries X-Kestrel-* lines that let
 * ListSchedules rebuild the schedule. Text written with UnitText is read back with PlainText.
 * ScheduleRefusal runs before any write and turns away input that would break a unit line.
 */
#include "core/schedule/check_schedule.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/util/atomic_file.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUnitPrefix = "kestrel-check-";
constexpr std::string_view kDocumentKey = "X-Kestrel-Document=";

// Digits only, at most maxDigits of them, so the two-digit callers get 0..99 with no overflow;
// empty text, signs and spaces give nullopt.
std::optional<int> Number(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// 7 gives "07"; 12 stays "12".
std::string TwoDigits(int n) {
    const std::string digits = std::to_string(n);
    return digits.size() < 2 ? "0" + digits : digits;
}

// One word of a unit file's command line: in double quotes, with the
// backslash and the quote escaped, "%" doubled (a specifier otherwise) and
// "$" doubled (a variable otherwise). UTF-8 bytes stay as they are.
std::string UnitWord(std::string_view word) {
    // A path such as /a%b "c" becomes "/a%%b \"c\"", quotes included.
    std::string out = "\"";
    for (const char c : word) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '%' || c == '$') {
            out += c;
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A free text of a unit file (Description): "%" doubled.
std::string UnitText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '%') out += c;
    }
    return out;
}

// One word of a crontab command: in single quotes (a quote as '\''), "%"
// escaped (cron makes a line break of it).
std::string CronWord(std::string_view word) {
    // "it's" becomes 'it'\''s' and "50%" becomes '50'\%'', each quote closed, escaped and
    // reopened.
    std::string out = "'";
    for (const char c : word) {
        if (c == '\'') {
            out += "'\\''";
        } else if (c == '%') {
            out += "'\\%'";
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::vector<std::string> CheckArguments(const CheckSchedule& s) {
    // Arguments in order: check, the document, then --mail-report with its address only when one
    // is set, and --jobs only when jobs is above 0.
    std::vector<std::string> args = {"check", s.document.string()};
    if (!s.mailReport.empty()) {
        args.push_back("--mail-report");
        args.push_back(s.mailReport);
    }
    if (s.jobs > 0) {
        args.push_back("--jobs");
        args.push_back(std::to_string(s.jobs));
    }
    return args;
}

bool HasControl(std::string_view text) {
    for (const char c : text) {
        // Bytes below 0x20 and DEL count; bytes above 0x7f, as in UTF-8, pass.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    }
    return false;
}

// A unit file's text with its "%" undoubled.
std::string PlainText(std::string_view text) {
    // Undoes UnitText: "a%%b" gives "a%b", and a lone "%" is kept.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
    }
    return out;
}

std::string ReadSmallFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[4096];
    // Reading stops at the end of the file or once 65536 bytes are gathered; one read of 4096 can
    // pass that, so at most 69631 bytes are kept.
    while (in && text.size() < 65536) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

std::string LineValue(const std::string& text, std::string_view key) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The first line that starts with key wins; a missing key gives an empty string, which
        // Number and the Parse functions refuse.
        if (line.starts_with(key)) return line.substr(key.size());
    }
    return {};
}

}  // namespace

bool ParseScheduleEvery(std::string_view text, CheckSchedule& out) {
    // Fixed words set hours too: 24 for daily, 168 for weekly.
    if (text == "daily") {
        out.every = ScheduleEvery::kDaily;
        out.hours = 24;
        return true;
    }
    if (text == "weekly") {
        out.every = ScheduleEvery::kWeekly;
        out.hours = 24 * 7;
        return true;
    }
    // The "Nh" form: "6h" gives 6; "h", "0h", "25h" and "123h" are refused, the last by the
    // two-digit limit of Number.
    if (text.size() < 2 || text.back() != 'h') return false;
    const std::optional<int> hours = Number(text.substr(0, text.size() - 1), 2);
    if (!hours || *hours < 1 || *hours > 24) return false;
    out.every = ScheduleEvery::kHours;
    out.hours = *hours;
    return true;
}

bool ParseScheduleAt(std::string_view text, CheckSchedule& out) {
    // Exactly "HH:MM": "7:30" is refused for its length, "24:00" for its hour.
    if (text.size() != 5 || text[2] != ':') return false;
    const std::optional<int> hour = Number(text.substr(0, 2), 2);
    const std::optional<int> minute = Number(text.substr(3, 2), 2);
    if (!hour || !minute || *hour > 23 || *minute > 59) return false;
    out.hour = *hour;
    out.minute = *minute;
    return true;
}

std::string ScheduleEveryText(const CheckSchedule& s) {
    switch (s.every) {
        case ScheduleEvery::kDaily:
            return "daily";
        case ScheduleEvery::kWeekly:
            return "weekly";
        case ScheduleEvery::kHours:
            break;
    }
    // Gives "6h" for 6, which ParseScheduleEvery reads back.
    return std::to_string(s.hours) + "h";
}

fs::path UserUnitFolder() {
    // A value is used only when it starts with '/'; an empty or relative XDG_CONFIG_HOME falls
    // through to HOME, and an empty path means neither could be used.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return fs::path(config) / "systemd" / "user";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return fs::path(home) / ".config" / "systemd" / "user";
    return {};
}

std::string ScheduleUnitName(const fs::path& document) {
    // FNV-1a over the path's bytes: stable across runs and versions.
    std::uint64_t hash = 14695981039346656037ull;
    // The hash runs over the path's exact bytes, so "/a/b" and "/a//b" get different units.
    for (const char c : document.string()) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char hex[17];
    // Zero-padded to 16 lowercase hex digits, so every name is the prefix plus 16 characters.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(kUnitPrefix) + hex;
}

std::string ScheduleRefusal(const CheckSchedule& s) {
    // The first failing check's reason is returned; an empty string means the schedule may be
    // written.
    if (!s.document.is_absolute()) return "the document's path is not absolute";
    if (HasControl(s.document.string()))
        return "the document's path holds a line break or another control character";
    if (HasControl(s.mailReport)) return "the report address holds a control character";
    // A unit file line that ends in a backslash goes on in the next line.
    if (s.document.string().ends_with('\\') || s.mailReport.ends_with('\\'))
        return "the document's path or the report address ends in a backslash";
    if (UserUnitFolder().empty()) return "neither XDG_CONFIG_HOME nor HOME names a folder";
    return {};
}

std::string ScheduleCalendar(const CheckSchedule& s) {
    const std::string time = TwoDigits(s.minute) + ":00";
    // Seconds are always 00. Daily at 7:05 gives "*-*-* 07:05:00", weekly "Mon *-*-* 07:05:00".
    // For every 6 hours from 8:05, 8 % 6 is 2, so "*-*-* 02/6:05:00" fires at 2, 8, 14 and 20.
    switch (s.every) {
        case ScheduleEvery::kDaily:
            return "*-*-* " + TwoDigits(s.hour) + ":" + time;
        case ScheduleEvery::kWeekly:
            return "Mon *-*-* " + TwoDigits(s.hour) + ":" + time;
        case ScheduleEvery::kHours:
            break;
    }
    // From the hour of "at" (else midnight), every H hours of the day.
    return "*-*-* " + TwoDigits(s.hour % s.hours) + "/" + std::to_string(s.hours) + ":" + time;
}

std::string ScheduleServiceText(const CheckSchedule& s, const fs::path& cli) {
    // The program's path comes first, then each argument, every word quoted by UnitWord.
    std::string exec = UnitWord(cli.string());
    for (const std::string& arg : CheckArguments(s)) exec += " " + UnitWord(arg);
    // The document's path is written twice: in Description for display and under kDocumentKey for
    // ListSchedules. X-Kestrel-At keeps the hour and minute even for an hours schedule, so the
    // start hour survives a reread.
    return "# Written by kestrel-cli schedule; \"kestrel-cli schedule --remove\" removes it.\n"
           "[Unit]\n"
           "Description=Kestrel link check of " +
           UnitText(s.document.string()) +
           "\n"
           "\n"
           "[Service]\n"
           "Type=oneshot\n"
           "ExecStart=" +
           exec + "\n" + std::string(kDocumentKey) + UnitText(s.document.string()) +
           "\nX-Kestrel-Every=" + ScheduleEveryText(s) + "\nX-Kestrel-At=" + TwoDigits(s.hour) +
           ":" + TwoDigits(s.minute) + "\nX-Kestrel-Report=" + UnitText(s.mailReport) +
           "\nX-Kestrel-Jobs=" + std::to_string(s.jobs) + "\n";
}

std::string ScheduleTimerText(const CheckSchedule& s) {
    // Persistent=true runs a start missed while the machine was off at the next chance, and
    // RandomizedDelaySec spreads each start over up to five minutes.
    return "# Written by kestrel-cli schedule.\n"
           "[Unit]\n"
           "Description=Kestrel link check of " +
           UnitText(s.document.string()) + ", " + ScheduleEveryText(s) +
           "\n"
           "\n"
           "[Timer]\n"
           "OnCalendar=" +
           ScheduleCalendar(s) +
           "\n"
           "Persistent=true\n"
           "RandomizedDelaySec=5min\n"
           "\n"
           "[Install]\n"
           "WantedBy=timers.target\n";
}

std::string ScheduleCrontabLine(const CheckSchedule& s, const fs::path& cli) {
    // Cron fields are minute, hour, day of month, month and day of week. Every 6 hours from 8:05
    // gives "5 2-23/6 * * *", and weekly puts 1 (Monday) in the last field.
    std::string hour = std::to_string(s.hour);
    std::string day = "*";
    if (s.every == ScheduleEvery::kHours)
        hour = std::to_string(s.hour % s.hours) + "-23/" + std::to_string(s.hours);
    if (s.every == ScheduleEvery::kWeekly) day = "1";
    std::string line =
        std::to_string(s.minute) + " " + hour + " * * " + day + " " + CronWord(cli.string());
    for (const std::string& arg : CheckArguments(s)) line += " " + CronWord(arg);
    return line;
}

// The service is written before the timer; the first file that fails ends the call and is named in
// error.
bool WriteScheduleUnits(const CheckSchedule& s, const fs::path& cli, std::string& error) {
    error = ScheduleRefusal(s);
    if (!error.empty()) return false;
    const fs::path folder = UserUnitFolder();
    std::error_code ec;
    // Succeeds without error when the folder already exists.
    fs::create_directories(folder, ec);
    if (ec) {
        error = folder.string() + ": " + ec.message();
        return false;
    }
    const std::string name = ScheduleUnitName(s.document);
    for (const auto& [file, text] :
         {std::pair{folder / (name + ".service"), ScheduleServiceText(s, cli)},
          std::pair{folder / (name + ".timer"), ScheduleTimerText(s)}}) {
        const AtomicWriteResult written = WriteFileAtomically(file, text);
        if (!written) {
            error = written.File.string() + ": " + written.Reason;
            return false;
        }
    }
    return true;
}

std::vector<ScheduleEntry> ListSchedules() {
    std::vector<ScheduleEntry> out;
    const fs::path folder = UserUnitFolder();
    std::error_code ec;
    // A missing folder gives an empty list; an error while iterating ends the loop with the
    // entries gathered so far.
    if (folder.empty() || !fs::is_directory(folder, ec)) return out;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string file = e.path().filename().string();
        // Units are found by their timer; the service with the same stem holds the schedule.
        if (!file.starts_with(kUnitPrefix) || e.path().extension() != ".timer") continue;
        ScheduleEntry entry;
        entry.unit = e.path().stem().string();
        const std::string service = ReadSmallFile(folder / (entry.unit + ".service"));
        entry.document = LineValue(service, kDocumentKey);
        entry.description = LineValue(service, "Description=");
        entry.calendar = LineValue(ReadSmallFile(e.path()), "OnCalendar=");
        // Undoes the doubling of "%" made by UnitText when the file was written.
        entry.document = PlainText(entry.document);
        CheckSchedule given;
        given.document = entry.document;
        const std::optional<int> jobs = Number(LineValue(service, "X-Kestrel-Jobs="), 2);
        // The schedule is kept only when every, at and jobs all parse; otherwise the entry is
        // still listed, with schedule left as it was.
        if (ParseScheduleEvery(LineValue(service, "X-Kestrel-Every="), given) &&
            ParseScheduleAt(LineValue(service, "X-Kestrel-At="), given) && jobs) {
            given.jobs = *jobs;
            given.mailReport = PlainText(LineValue(service, "X-Kestrel-Report="));
            entry.schedule = given;
        }
        out.push_back(std::move(entry));
    }
    // Ordered by the document's path text.
    std::sort(out.begin(), out.end(), [](const ScheduleEntry& a, const ScheduleEntry& b) {
        return a.document < b.document;
    });
    return out;
}

std::optional<ScheduleEntry> FindSchedule(const fs::path& document) {
    // The document is matched through its hashed unit name, so only the exact same path string
    // finds it.
    const std::string unit = ScheduleUnitName(document);
    for (ScheduleEntry& e : ListSchedules()) {
        if (e.unit == unit) return std::move(e);
    }
    return std::nullopt;
}

bool RemoveScheduleUnits(const fs::path& document) {
    const fs::path folder = UserUnitFolder();
    if (folder.empty()) return false;
    const std::string name = ScheduleUnitName(document);
    std::error_code ec;
    // Both removals are tried; true when at least one of the files existed and was removed.
    const bool timer = fs::remove(folder / (name + ".timer"), ec);
    const bool service = fs::remove(folder / (name + ".service"), ec);
    return timer || service;
}

}  // namespace kestrel
