#pragma once
// The user's systemd instance, through "systemctl --user" (found on PATH,
// started without a shell, its output read through a pipe): whether there
// is one, enabling and starting a schedule's timer, stopping it, and what
// the timer says about itself.

#include <functional>
#include <string>
#include <vector>

namespace kestrel {

struct SystemctlOutcome {
    bool ran = false;  // systemctl was found and started
    int exitCode = -1;
    std::string output;  // standard output and error
    bool Ok() const { return ran && exitCode == 0; }
};

// systemctl --user ARGS...
SystemctlOutcome RunSystemctlUser(const std::vector<std::string>& args);

// Whether a systemd user instance answers.
bool SystemdUserAvailable();

// daemon-reload, then enable --now UNIT.timer.
SystemctlOutcome EnableScheduleTimer(const std::string& unit);
// disable --now UNIT.timer (the files stay), then daemon-reload.
SystemctlOutcome DisableScheduleTimer(const std::string& unit);

struct TimerState {
    bool known = false;   // systemd answered
    bool active = false;  // the timer is active (waiting)
    std::string next;     // when it runs next, as systemd writes it; "" unknown
};
TimerState QueryScheduleTimer(const std::string& unit);

// The calls above as one replaceable set (window tests hand in their own,
// so that no test touches the user's systemd).
struct SystemdUser {
    std::function<bool()> available = SystemdUserAvailable;
    std::function<SystemctlOutcome(const std::string&)> enable = EnableScheduleTimer;
    std::function<SystemctlOutcome(const std::string&)> disable = DisableScheduleTimer;
    std::function<TimerState(const std::string&)> query = QueryScheduleTimer;
};

}  // namespace kestrel
