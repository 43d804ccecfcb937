/*
 * Implements the schedule command, which has three modes chosen by ParseArgs: list, remove and
 * create. Create opens the document only to prove it can be read and normalizes its path, then
 * checks the schedule with ScheduleRefusal. It writes a systemd user service and timer that run
 * this program, and unless --no-enable is given it enables the timer and reports its next run.
 * Without a systemd user instance it prints an equivalent crontab line instead and fails. Remove
 * disables the timer and deletes both unit files; list reads the units present and their timer
 * states.
 */
#include "cli/schedule_command.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/list_document.h"
#include "core/document/vadodediz_document.h"
#include "core/document/vadodediz_list.h"
#include "core/net/mail_address.h"
#include "core/net/parallel_fetch.h"
#include "core/schedule/check_schedule.h"
#include "core/schedule/systemd_user.h"

namespace kestrel::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: kestrel-cli schedule LIST.vaz --every daily|weekly|<H>h [--at HH:MM]\n"
    "                            [--mail-report ADDRESS] [--jobs N] [--no-enable]\n"
    "       kestrel-cli schedule --list\n"
    "       kestrel-cli schedule --remove LIST.vaz [--no-enable]\n";

// every and at record whether those options were given; ParseArgs uses them, not the schedule
// values, to check which options go together.
struct ScheduleArgs {
    std::string path;
    CheckSchedule schedule;
    bool every = false;
    bool at = false;
    bool list = false;
    bool remove = false;
    bool enable = true;
};

std::optional<ScheduleArgs> ParseArgs(std::span<char* const> args) {
    ScheduleArgs out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--list") {
            out.list = true;
        } else if (arg == "--remove") {
            out.remove = true;
        } else if (arg == "--no-enable") {
            out.enable = false;
        } else if (arg == "--every" && hasValue) {
            if (!ParseScheduleEvery(args[++i], out.schedule)) return std::nullopt;
            out.every = true;
        } else if (arg == "--at" && hasValue) {
            if (!ParseScheduleAt(args[++i], out.schedule)) return std::nullopt;
            out.at = true;
        } else if (arg == "--mail-report" && hasValue) {
            out.schedule.mailReport = args[++i];
            if (CheckMailAddress(out.schedule.mailReport) != MailAddressFault::kNone)
                return std::nullopt;
        } else if (arg == "--jobs" && hasValue) {
            const std::string_view n = args[++i];
            // --jobs accepts only one or two digits, so std::stoi can neither throw nor overflow.
            // The value must then lie between 1 and ParallelFetch::kMaxJobs; for example, "08"
            // gives 8 and "100" is refused by its length.
            if (n.empty() || n.size() > 2 || n.find_first_not_of("0123456789") != n.npos)
                return std::nullopt;
            out.schedule.jobs = std::stoi(std::string(n));
            if (out.schedule.jobs < 1 || out.schedule.jobs > ParallelFetch::kMaxJobs)
                return std::nullopt;
        } else if (!TakeDocumentPath(arg, out.path)) {
            return std::nullopt;
        }
    }
    // --list refuses --remove, --every, --at and a document path; the other options are not
    // checked in this mode.
    if (out.list) {
        if (out.remove || out.every || out.at || !out.path.empty()) return std::nullopt;
        return out;
    }
    if (out.path.empty()) return std::nullopt;
    if (out.remove) {
        // A removal refuses every scheduling option; a given --jobs makes schedule.jobs at least 1
        // and so is refused too.
        if (out.every || out.at || !out.schedule.mailReport.empty() || out.schedule.jobs)
            return std::nullopt;
        return out;
    }
    if (!out.every) return std::nullopt;
    // With <H>h and no --at, the hour is set to 0; daily and weekly keep what ParseScheduleEvery
    // left.
    if (!out.at && out.schedule.every == ScheduleEvery::kHours) out.schedule.hour = 0;
    return out;
}

// Makes the path absolute and normalizes it, so "./a/../LIST.vaz" and the absolute spelling give
// ScheduleUnitName the same path. It returns an empty path when fs::absolute fails.
fs::path AbsoluteDocument(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(VadodedizDocumentPath(path), ec);
    return ec ? fs::path() : absolute.lexically_normal();
}

// The units run the binary that is running now, read from /proc/self/exe; if that link cannot be
// read, the bare name "kestrel-cli" is used.
fs::path ThisProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path("kestrel-cli") : self;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "kestrel-cli: %s\n", message.c_str());
    return kExitFailed;
}

// Prints a tab-separated header and one row per schedule. The active and next columns are filled
// only when a systemd user instance is available, and active stays empty when the timer state is
// unknown.
int List() {
    const bool systemd = SystemdUserAvailable();
    std::cout << "timer\tdocument\tcalendar\tactive\tnext\n";
    for (const ScheduleEntry& e : ListSchedules()) {
        std::string active;
        std::string next;
        if (systemd) {
            const TimerState state = QueryScheduleTimer(e.unit);
            if (state.known) active = state.active ? "yes" : "no";
            next = state.next;
        }
        std::cout << e.unit << ".timer\t" << e.document << '\t' << e.calendar << '\t' << active
                  << '\t' << next << '\n';
    }
    return kExitOk;
}

// The timer is disabled before its unit files are deleted. With --no-enable systemctl is not
// called at all, and only the files are removed.
int Remove(const ScheduleArgs& a) {
    const fs::path document = AbsoluteDocument(a.path);
    const std::string unit = ScheduleUnitName(document);
    if (a.enable && SystemdUserAvailable()) DisableScheduleTimer(unit);
    if (!RemoveScheduleUnits(document))
        return Fail("no schedule of " + document.string() + " in " + UserUnitFolder().string());
    std::cout << "removed " << unit << ".timer and " << unit << ".service\n";
    return kExitOk;
}

// a is taken by value because its schedule.document is set here. A document that cannot be opened
// gives kExitUsage.
int Create(ScheduleArgs a) {
    VadodedizList list;
    if (!OpenListDocument(list, a.path)) return kExitUsage;
    a.schedule.document = AbsoluteDocument(a.path);
    if (const std::string refusal = ScheduleRefusal(a.schedule); !refusal.empty())
        return Fail("cannot schedule " + a.schedule.document.string() + ": " + refusal);
    const fs::path cli = ThisProgram();
    // Checked before WriteScheduleUnits, so no unit file is written when the timer could not be
    // enabled. The crontab line goes to standard output and the explanation to stderr.
    if (a.enable && !SystemdUserAvailable()) {
        std::fprintf(stderr,
                     "kestrel-cli: there is no systemd user instance; nothing was scheduled. "
                     "The same schedule as a crontab line (crontab -e):\n");
        std::cout << ScheduleCrontabLine(a.schedule, cli) << '\n';
        return kExitFailed;
    }
    std::string error;
    if (!WriteScheduleUnits(a.schedule, cli, error)) {
        std::fprintf(stderr, "kestrel-cli: %s\n", error.c_str());
        return kExitWriteFailed;
    }
    const std::string unit = ScheduleUnitName(a.schedule.document);
    const fs::path folder = UserUnitFolder();
    // Both unit paths are printed before enabling, so they are known even if systemctl fails
    // afterwards.
    std::cout << (folder / (unit + ".service")).string() << '\n'
              << (folder / (unit + ".timer")).string() << '\n';
    if (!a.enable) return kExitOk;
    const SystemctlOutcome enabled = EnableScheduleTimer(unit);
    if (!enabled.Ok())
        return Fail("systemctl --user could not enable " + unit + ".timer: " + enabled.output);
    const TimerState state = QueryScheduleTimer(unit);
    std::cout << unit << ".timer " << (state.active ? "active" : "not active");
    if (!state.next.empty()) std::cout << ", next run " << state.next;
    std::cout << '\n';
    return kExitOk;
}

}  // namespace

int RunSchedule(std::span<char* const> args) {
    const std::optional<ScheduleArgs> parsed = ParseArgs(args);
    if (!parsed) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    int code = kExitOk;
    if (parsed->list) {
        code = List();
    } else if (parsed->remove) {
        code = Remove(*parsed);
    } else {
        code = Create(*parsed);
    }
    // Flushes what went through std::cout so it reaches standard output before main judges whether
    // standard output took it all.
    std::cout.flush();
    return code;
}

}  // namespace kestrel::cli
