#pragma once
// kestrel-cli schedule: a link check of a document at fixed times, as a
// systemd user timer (core/schedule/check_schedule.h).
//   schedule LIST.vaz --every daily|weekly|<H>h [--at HH:MM]
//            [--mail-report ADDRESS] [--jobs N] [--no-enable]
//   schedule --list
//   schedule --remove LIST.vaz [--no-enable]
// Without a systemd user instance it says so and prints the crontab line
// that does the same (exit 1).

#include <span>

namespace kestrel::cli {

int RunSchedule(std::span<char* const> args);

}  // namespace kestrel::cli
