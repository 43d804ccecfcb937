#pragma once
// Runs a command line through /bin/sh and collects its standard output and
// exit code (-1 when it did not exit normally).

#include <string>

namespace kestrel::test {

struct ShellResult {
    int exitCode = -1;
    std::string out;
};

ShellResult RunShellCommand(const std::string& command);

}  // namespace kestrel::test
