/*
 * Runs "systemctl --user --no-pager" as a child process found on PATH, with no shell, and collects
 * its standard output and error through one pipe. The availability, enable, disable and query
 * helpers are each one or two such runs. EnableScheduleTimer reloads first and stops if the reload
 * fails, so the timer is enabled only once the unit files just written have been read.
 * DisableScheduleTimer disables first and reloads afterwards whatever the disable returned.
 * QueryScheduleTimer reads systemd's key=value lines for the timer's state and its next run.
 */
#include "core/schedule/systemd_user.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

extern char** environ;

namespace kestrel {

SystemctlOutcome RunSystemctlUser(const std::vector<std::string>& args) {
    SystemctlOutcome out;
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child, and the dup2 actions give it fresh,
    // inheritable copies of the write end as descriptors 1 and 2. If the pipe cannot be made, the
    // outcome reports that systemctl did not run.
    if (::pipe2(fds, O_CLOEXEC) != 0) return out;
    std::vector<std::string> all = {"systemctl", "--user", "--no-pager"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of all, so all must live until posix_spawnp returns.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    // Standard input is /dev/null, so systemctl never waits on the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int rc = ::posix_spawnp(&child, "systemctl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return out;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            // Reading goes on to end of file past about 64 KiB, but later output is dropped. This
            // keeps the child from blocking on a full pipe while the string stays bounded.
            if (out.output.size() < 65536) out.output.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // 127: the program could not be run (posix_spawnp may report it so).
    out.ran = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    // A child killed by a signal gets exit code -1.
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

bool SystemdUserAvailable() {
    return RunSystemctlUser({"show-environment"}).Ok();
}

SystemctlOutcome EnableScheduleTimer(const std::string& unit) {
    const SystemctlOutcome reload = RunSystemctlUser({"daemon-reload"});
    if (!reload.Ok()) return reload;
    return RunSystemctlUser({"enable", "--now", unit + ".timer"});
}

SystemctlOutcome DisableScheduleTimer(const std::string& unit) {
    const SystemctlOutcome disabled = RunSystemctlUser({"disable", "--now", unit + ".timer"});
    // The reload's result is ignored; the caller sees only the disable's outcome.
    RunSystemctlUser({"daemon-reload"});
    return disabled;
}

TimerState QueryScheduleTimer(const std::string& unit) {
    TimerState state;
    const SystemctlOutcome shown = RunSystemctlUser(
        {"show", unit + ".timer", "--property=ActiveState", "--property=NextElapseUSecRealtime"});
    if (!shown.Ok()) return state;
    state.known = true;
    std::istringstream in(shown.output);
    for (std::string line; std::getline(in, line);) {
        if (line == "ActiveState=active") state.active = true;
        // 23 is the length of "NextElapseUSecRealtime=", so next keeps only the value, which is ""
        // when systemd gives none.
        if (line.starts_with("NextElapseUSecRealtime=")) state.next = line.substr(23);
    }
    return state;
}

}  // namespace kestrel
