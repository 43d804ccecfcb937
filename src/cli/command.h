#pragma once
// The commands of kestrel-cli. Each command takes the arguments after its
// name and returns the exit code: 0 done, 1 the work could not start (a
// precondition failed), 2 bad usage or unusable input, 3 a file could not be
// written (the old file is then unchanged), 4 the work was done but its
// report mail could not be sent.

#include <span>
#include <string>
#include <string_view>

namespace kestrel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitWriteFailed = 3;
inline constexpr int kExitMailFailed = 4;

struct Command {
    std::string_view name;
    std::string_view usage;    // e.g. "dump LIST.vaz"
    std::string_view summary;  // one line for the help text
    int (*run)(std::span<char* const> args);
};

// The end of a command's argument loop: an argument that is no option the
// command knows is the document's path, unless it looks like an option or a
// path came before. False: bad usage.
inline bool TakeDocumentPath(std::string_view arg, std::string& path) {
    if (arg.starts_with("-") || !path.empty()) return false;
    path = std::string(arg);
    return true;
}

// Every command, in the order the help text lists them.
std::span<const Command> Commands();

}  // namespace kestrel::cli
