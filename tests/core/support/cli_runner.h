#pragma once
// Runs kestrel-cli (KESTREL_CLI_PATH) for the end-to-end tests.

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

// Runs command (a shell command line) and collects its output, its error
// output (through a file in dir) and its exit code.
inline CliResult RunShell(const std::string& command, const ScratchDir& dir) {
    const std::filesystem::path errFile = dir / "stderr.txt";
    CliResult result;
    std::FILE* pipe = ::popen((command + " 2>" + errFile.string()).c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadBytes(errFile);
    return result;
}

// Single quotes around text for the shell.
inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

#ifdef KESTREL_CLI_PATH
// Runs kestrel-cli with the given (shell-safe) arguments.
inline CliResult RunCli(const std::string& args, const ScratchDir& dir) {
    return RunShell(std::string(KESTREL_CLI_PATH) + " " + args, dir);
}
inline CliResult RunCliCommand(const std::string& args, const ScratchDir& dir) {
    return RunCli(args, dir);
}
#endif

}  // namespace kestrel::test
