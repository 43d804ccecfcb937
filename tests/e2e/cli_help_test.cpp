// kestrel-cli's help, version and exit codes, and the shipped man page and
// bash completion staying in step with the commands the program has.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

// A function-local static, made on first use and shared by every test in this file.
const ScratchDir& Dir() {
    static const ScratchDir dir("cli_help");
    return dir;
}

// A file that cannot be opened gives an empty string, so the man-page checks then fail instead of
// crashing.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The command names the help text lists ("  NAME ..." lines).
std::set<std::string> HelpCommands() {
    const std::string help = RunCli({"--help"}, Dir()).out;
    std::set<std::string> names;
    // Matches exactly two spaces and then a lowercase word: "  check LIST" yields "check", while
    // deeper-indented lines such as "    --rows" do not match.
    const std::regex line(R"(^  ([a-z][a-z0-9-]*)\b)", std::regex::multiline);
    for (auto it = std::sregex_iterator(help.begin(), help.end(), line);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// What the bash completion offers for the words typed so far.
std::string Complete(const std::string& words, int cword) {
    // Sources the completion script, sets COMP_WORDS and COMP_CWORD as bash would, calls
    // _kestrel_cli and prints each COMPREPLY entry on its own line.
    const std::string script = std::string(KESTREL_SOURCE_DIR) + "/data/completion/kestrel-cli";
    // The whole script is inside single quotes, so the words passed in must not contain a single
    // quote.
    const std::string command =
        "bash --norc --noprofile -c '. " + script + " && COMP_WORDS=(" + words +
        ") && COMP_CWORD=" + std::to_string(cword) +
        " && _kestrel_cli; for w in \"${COMPREPLY[@]}\"; do echo \"$w\"; done'";
    // The CLI's folder goes first on PATH, so if the completion runs kestrel-cli it gets this
    // build.
    return RunShell("PATH=$(dirname " + std::string(KESTREL_CLI_PATH) + "):$PATH " + command, Dir())
        .out;
}

TEST(CliHelp, HelpAndVersionSucceedAndBadUsageExitsWithTwo) {
    const RunResult help = RunCli({"--help"}, Dir());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: kestrel-cli COMMAND"), std::string::npos);
    EXPECT_NE(help.out.find("--version"), std::string::npos);

    const RunResult version = RunCli({"--version"}, Dir());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "kestrel-cli " KESTREL_VERSION "\n");

    // No arguments at all is bad usage too.
    EXPECT_EQ(RunCli({}, Dir()).exitCode, 2);
    EXPECT_EQ(RunCli({"no-such-command"}, Dir()).exitCode, 2);
    // The command list comes from the help text itself, so a new command is covered without
    // changing this test.
    for (const std::string& name : HelpCommands()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RunCli({name, "--no-such-option"}, Dir()).exitCode, 2);
    }
}

// Every command of the help text has its section in the man page, and the
// completion offers it.
TEST(CliHelp, ManPageAndCompletionKnowEveryCommand) {
    const std::set<std::string> commands = HelpCommands();
    ASSERT_TRUE(commands.contains("dump"));
    ASSERT_TRUE(commands.contains("check"));
    const std::string manPage =
        ReadText(std::string(KESTREL_SOURCE_DIR) + "/data/man/kestrel-cli.1.in");
    // "\"\"" passes an empty current word at index 1, so every command should be offered.
    const std::string completed = Complete("kestrel-cli \"\"", 1);
    for (const std::string& name : commands) {
        SCOPED_TRACE(name);
        // This is a prefix match: the section heading only has to start with the quoted name.
        EXPECT_NE(manPage.find(".SS \"" + name), std::string::npos) << "no man page section";
        EXPECT_NE(completed.find(name + "\n"), std::string::npos) << "not completed";
    }
    EXPECT_NE(completed.find("--version\n"), std::string::npos);
}

TEST(CliHelp, CompletionOffersTheOptionsOfTheCommand) {
    const std::string options = Complete("kestrel-cli check list.vaz --", 3);
    EXPECT_NE(options.find("--rows\n"), std::string::npos);
    EXPECT_NE(options.find("--no-save\n"), std::string::npos);
    // dump gets no option completions, and the word after "--rows", its value, gets none either.
    EXPECT_EQ(Complete("kestrel-cli dump --", 2), "");
    EXPECT_EQ(Complete("kestrel-cli check --rows \"\"", 3), "");
    EXPECT_EQ(Complete("kestrel-cli che", 1), "check\n");
    // Several matches come back in the order shown, "check" before "changes".
    EXPECT_EQ(Complete("kestrel-cli ch", 1), "check\nchanges\n");
}

}  // namespace
}  // namespace kestrel
