/*
 * Reads the command's whole standard output through popen, then takes its exit status from pclose.
 */
#include "core/support/shell_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace kestrel::test {

ShellResult RunShellCommand(const std::string& command) {
    ShellResult result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    // A command killed by a signal gives -1, the same as a failed popen, which also leaves out
    // empty.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace kestrel::test
