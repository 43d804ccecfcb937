#pragma once
// Runs kestrel-cli (or a shell command line around it) as a child process
// for the end-to-end tests, with its standard output and error caught in
// files of a scratch folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include "core/support/document_holders.h"

extern char** environ;

namespace kestrel {

using test::ReadBytes;
using test::ScratchDir;

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<std::string> lines;  // stdout split at line feeds
};

// The test's environment with env's NAME=value entries put in (replacing
// an entry of the same name).
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& env) {
    std::vector<std::string> all;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& own : env) replaced = replaced || own.rfind(name, 0) == 0;
        if (!replaced) all.push_back(entry);
    }
    all.insert(all.end(), env.begin(), env.end());
    return all;
}

// Runs the program argv[0] (a path) with argv and env (NAME=value entries
// added to the test's environment); pid holds the child's pid while it runs.
inline RunResult RunProgram(std::vector<std::string> argv, const ScratchDir& dir,
                            std::atomic<pid_t>* pid = nullptr,
                            const std::vector<std::string>& env = {}) {
    const std::string outFile = (dir / "stdout.txt").string();
    const std::string errFile = (dir / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> environment = EnvironmentWith(env);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    RunResult result;
    const int rc = posix_spawn(&child, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return result;
    if (pid) pid->store(child);
    int status = 0;
    waitpid(child, &status, 0);
    if (pid) pid->store(0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadBytes(outFile);
    result.err = ReadBytes(errFile);
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);) result.lines.push_back(line);
    return result;
}

// Runs kestrel-cli with args and env, as RunProgram.
inline RunResult RunCli(const std::vector<std::string>& args, const ScratchDir& dir,
                        std::atomic<pid_t>* pid = nullptr,
                        const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {KESTREL_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(std::move(argv), dir, pid, env);
}

// Runs a shell command line (pipes, redirections, a prefix such as
// "timeout 60"); its output and error output are caught as RunCli's.
inline RunResult RunShell(const std::string& command, const ScratchDir& dir,
                          const std::vector<std::string>& env = {}) {
    return RunProgram({"/bin/sh", "-c", command}, dir, nullptr, env);
}

// Single quotes around text for the shell.
inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace kestrel
