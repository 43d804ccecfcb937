#include <array>

#include "cli/check_command.h"
#include "cli/command.h"
#include "cli/dump_command.h"
#include "cli/mail_command.h"

namespace kestrel::cli {

std::span<const Command> Commands() {
    static const std::array kCommands = {
        Command{"dump", "dump LIST.vaz", "print the document's settings and records as UTF-8 text",
                &RunDump},
        Command{"check", "check LIST.vaz [--rows FIRST-LAST] [--no-save]",
                "check the mutual links of every partner (or of grid rows FIRST..LAST),\n"
                "                      print the result log and save the new states",
                &RunCheck},
        Command{"mail",
                "mail LIST.vaz --entry-id ID --document TITLE [--basic-settings FILE.pcn] "
                "[--dry-run]\n"
                "  mail LIST.vaz --test [--dry-run]",
                "fill a fixed document for one partner (or the test mail) and send it\n"
                "                      with the document's mail settings; --dry-run prints it",
                &RunMail},
    };
    return kCommands;
}

}  // namespace kestrel::cli
