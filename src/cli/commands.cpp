#include <array>

#include "cli/check_command.h"
#include "cli/command.h"
#include "cli/dump_command.h"
#include "cli/history_command.h"

namespace kestrel::cli {

std::span<const Command> Commands() {
    static const std::array kCommands = {
        Command{"dump", "dump LIST.vaz", "print the document's settings and records as UTF-8 text",
                &RunDump},
        Command{"check", "check LIST.vaz [--rows FIRST-LAST] [--no-save] [--no-history]",
                "check the mutual links of every partner (or of grid rows FIRST..LAST),\n"
                "                      print the result log, save the new states and record\n"
                "                      the run in the document's check history",
                &RunCheck},
        Command{"history", "history LIST.vaz [--entry-id ID] [--streak N] [--format tsv|json]",
                "print the check history: every run's counts per link state and the\n"
                "                      partners whose last N checks (3) missed the link back,\n"
                "                      or the checks of one partner, newest first",
                &RunHistory},
    };
    return kCommands;
}

}  // namespace kestrel::cli
