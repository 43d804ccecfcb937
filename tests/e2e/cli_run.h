#pragma once
// Runs kestrel-cli through the shell and collects what it wrote.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "core/support/document_holders.h"

namespace kestrel::test {

struct CliRunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// args are shell-safe; env ("NAME=value ...") goes before the program.
inline CliRunResult RunCliShell(const std::string& args, const ScratchDir& dir,
                                const std::string& env = {}) {
    const std::filesystem::path errFile = dir / "stderr.txt";
    const std::string command =
        env + " " + std::string(KESTREL_CLI_PATH) + " " + args + " 2>" + errFile.string();
    CliRunResult result;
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

}  // namespace kestrel::test
