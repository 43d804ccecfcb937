#include <array>

#include "cli/command.h"
#include "cli/dump_command.h"

namespace kestrel::cli {

std::span<const Command> Commands() {
    static const std::array kCommands = {
        Command{"dump", "dump LIST.vaz", "print the document's settings and records as UTF-8 text",
                &RunDump},
    };
    return kCommands;
}

}  // namespace kestrel::cli
