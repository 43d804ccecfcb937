#pragma once
// Runs kestrel-cli (KESTREL_CLI_PATH, set for the end-to-end tests) and
// collects its exit code, standard output and standard error.

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "core/support/document_holders.h"

namespace kestrel::test {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Single quotes around text for the shell.
inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

#ifdef KESTREL_CLI_PATH
// args: already quoted for the shell. Standard error goes through a file in dir.
inline CliResult RunCliCommand(const std::string& args, const ScratchDir& dir) {
    const std::filesystem::path errFile = dir / "stderr.txt";
    const std::string command =
        std::string(KESTREL_CLI_PATH) + " " + args + " 2>" + ShellQuote(errFile.string());
    CliResult result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadBytes(errFile);
    return result;
}
#endif

}  // namespace kestrel::test
