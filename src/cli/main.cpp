// kestrel-cli: the partner list tools without windows.
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/standard_output.h"

namespace {

using kestrel::cli::Commands;

// Summaries start at column kColumn + 2. For example, "list" is padded to 20 characters, so its
// summary starts two spaces past them. A usage of 19 or more characters would leave fewer than two
// spaces, so it moves to a line of its own and the summary goes below it, indented 22 spaces.
void PrintUsage(std::FILE* out) {
    std::string text = "Usage: kestrel-cli COMMAND [ARGS]\n\nCommands:\n";
    constexpr std::size_t kColumn = 20;
    for (const auto& command : Commands()) {
        std::string usage(command.usage);
        if (usage.size() + 2 > kColumn) {
            // A long usage gets a line of its own, the summary goes below it.
            usage += "\n" + std::string(kColumn + 2, ' ');
        } else {
            usage.resize(kColumn, ' ');
        }
        text += "  " + usage + std::string(command.summary) + "\n";
    }
    text += "  --help              show this help\n";
    text += "  --version           show the version\n";
    text +=
        "\nExit codes:\n"
        "  0  done\n"
        "  1  the work could not start (a precondition failed) or did not succeed\n"
        "  2  bad usage, or a document that cannot be read\n"
        "  3  a file or standard output could not be written (the message names it and\n"
        "     the reason; an old file is unchanged)\n"
        "  4  the work was done (and the document saved) but its report mail could not\n"
        "     be sent\n";
    std::fputs(text.c_str(), out);
}

}  // namespace

namespace {

// args[0] is the program name and args[1] is the command name; a command receives only the
// arguments after its name.
int Run(std::span<char* const> args) {
    if (args.size() < 2) {
        PrintUsage(stderr);
        return kestrel::cli::kExitUsage;
    }
    const std::string_view name = args[1];
    if (name == "--help" || name == "-h") {
        PrintUsage(stdout);
        return kestrel::cli::kExitOk;
    }
    if (name == "--version") {
        std::fputs("kestrel-cli " KESTREL_VERSION "\n", stdout);
        return kestrel::cli::kExitOk;
    }
    for (const auto& command : Commands()) {
        // The first command with a matching name runs; its return value becomes the code handed to
        // FinishStandardOutput.
        if (command.name == name) return command.run(args.subspan(2));
    }
    std::fprintf(stderr, "kestrel-cli: unknown command '%s'\n", args[1]);
    PrintUsage(stderr);
    return kestrel::cli::kExitUsage;
}

}  // namespace

// Standard streams are prepared before any command writes. The final exit code comes from
// FinishStandardOutput, so a failed write to standard output can still be reported after the
// command returns.
int main(int argc, char** argv) {
    kestrel::cli::PrepareStandardStreams();
    const int code = Run(std::span<char* const>(argv, static_cast<std::size_t>(argc)));
    return kestrel::cli::FinishStandardOutput(code);
}
