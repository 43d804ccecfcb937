// kestrel-cli schedule: unit files written under a temporary XDG_CONFIG_HOME
// (never the user's own systemd: --no-enable, and systemctl kept off PATH),
// accepted by systemd-analyze verify where it exists; the list, the removal,
// and the crontab line where there is no systemd user instance.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/document/vadodediz_document.h"
#include "core/support/document_holders.h"
#include "core/support/sjis_literal.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::DocumentHolders;
using test::S;

// The program's environment for one test: its own config folder, and a PATH
// without systemctl.
class ScheduleEnvironment final {
public:
    // RunCli copies this process's environ for the child, so these setenv calls reach kestrel-cli.
    // posix_spawn takes the CLI's full path, so an empty bin folder on PATH hides systemctl but
    // not the program.
    explicit ScheduleEnvironment(const fs::path& dir) {
        if (const char* p = std::getenv("PATH")) m_path = p;
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) m_config = c;
        fs::create_directories(dir / "bin");
        ::setenv("PATH", (dir / "bin").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    // XDG_CONFIG_HOME is removed again if it was unset before.
    ~ScheduleEnvironment() {
        ::setenv("PATH", m_path.c_str(), 1);
        if (m_config) {
            ::setenv("XDG_CONFIG_HOME", m_config->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }

private:
    std::string m_path;
    std::optional<std::string> m_config;
};

class CliScheduleTest : public ::testing::Test {
protected:
    // The folder and file names hold a blank, $ and %, which tests the quoting of the unit file
    // and of the crontab line.
    CliScheduleTest() : dir("cli_schedule") {
        fs::create_directories(dir / "相互 リンク");
        path = (dir / "相互 リンク" / "猫の森 $1%.vaz").string();
        DocumentHolders doc;
        doc.Site.SiteUrl = "http://neko.example.jp/";
        MemoryCredentialStore credentials;
        EXPECT_EQ(WriteVadodedizDocument(path, doc.Parts(), &credentials), DocumentResult::kOk);
        // Found before PATH loses it.
        for (const char* folder : {"/usr/bin", "/bin"}) {
            // analyze stays empty where neither folder has the tool, and the verify step is then
            // skipped.
            if (fs::exists(fs::path(folder) / "systemd-analyze"))
                analyze = (fs::path(folder) / "systemd-analyze").string();
        }
    }
    fs::path Units() const { return dir / "config" / "systemd" / "user"; }
    std::vector<fs::path> UnitFiles() const {
        std::vector<fs::path> out;
        std::error_code ec;
        // The error_code overload gives an empty list when the units folder is absent. Sorting
        // puts .service before .timer for the same stem.
        for (const auto& e : fs::directory_iterator(Units(), ec)) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    ScratchDir dir;
    std::string path;
    std::string analyze;
};

TEST_F(CliScheduleTest, WritesUnitsThatSystemdAcceptsListsAndRemovesThem) {
    const ScheduleEnvironment env(dir.Path());
    const RunResult r = RunCli({"schedule", path, "--every", "daily", "--at", "08:00",
                                "--mail-report", "boss@example.jp", "--no-enable"},
                               dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<fs::path> files = UnitFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].extension(), ".service");
    EXPECT_EQ(files[1].extension(), ".timer");
    EXPECT_TRUE(files[0].filename().string().starts_with("kestrel"));
    const std::string service = ReadBytes(files[0]);
    const std::string timer = ReadBytes(files[1]);
    // Each argument is double-quoted, and $ and % are doubled, because systemd expands both in
    // ExecStart lines.
    EXPECT_NE(service.find("\" \"check\" \"" + (dir / "相互 リンク").string() +
                           "/猫の森 $$1%%.vaz\" \"--mail-report\" \"boss@example.jp\"\n"),
              std::string::npos)
        << service;
    EXPECT_NE(timer.find("\nOnCalendar=*-*-* 08:00:00\n"), std::string::npos) << timer;
    EXPECT_NE(timer.find("\nPersistent=true\n"), std::string::npos);
    // RandomizedDelaySec is checked only for being present.
    EXPECT_NE(timer.find("\nRandomizedDelaySec="), std::string::npos);

    if (!analyze.empty()) {
        const std::string command = analyze + " verify '" + files[0].string() + "' '" +
                                    files[1].string() + "' >" + (dir / "verify.txt").string() +
                                    " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << ReadBytes(dir / "verify.txt");
        // verify must succeed and also print no warning.
        EXPECT_EQ(ReadBytes(dir / "verify.txt"), "");
    }

    const RunResult list = RunCli({"schedule", "--list"}, dir);
    ASSERT_EQ(list.exitCode, 0) << list.err;
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[0], "timer\tdocument\tcalendar\tactive\tnext");
    // The active and next columns are empty: the timer was never enabled and no systemctl is
    // reachable.
    EXPECT_EQ(list.lines[1], files[1].filename().string() + "\t" + path + "\t*-*-* 08:00:00\t\t");

    // Scheduling again replaces the schedule.
    ASSERT_EQ(RunCli({"schedule", path, "--every", "6h", "--no-enable"}, dir).exitCode, 0);
    ASSERT_EQ(UnitFiles().size(), 2u);
    // files[1] is read again. The same timer name now holds every 6 hours from midnight, 00/6.
    EXPECT_NE(ReadBytes(files[1]).find("\nOnCalendar=*-*-* 00/6:00:00\n"), std::string::npos);

    const RunResult removed = RunCli({"schedule", "--remove", path, "--no-enable"}, dir);
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_TRUE(UnitFiles().empty());
    // Removing again finds nothing and exits 1, not the usage code 2.
    EXPECT_EQ(RunCli({"schedule", "--remove", path, "--no-enable"}, dir).exitCode, 1);
}

TEST_F(CliScheduleTest, WithoutSystemdItPrintsTheCrontabLine) {
    const ScheduleEnvironment env(dir.Path());
    // Without --no-enable the CLI looks for a systemd user instance. With no systemctl on PATH it
    // prints a crontab line instead and exits 1.
    const RunResult r = RunCli({"schedule", path, "--every", "weekly", "--at", "07:15"}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no systemd user instance"), std::string::npos) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    // Weekly at 07:15 becomes minute 15, hour 7, day of week 1.
    EXPECT_TRUE(r.lines[0].starts_with("15 7 * * 1 '")) << r.lines[0];
    // Each argument is single-quoted. % ends a crontab command, so it is written as \% outside the
    // quotes, while $ stays inside them.
    EXPECT_TRUE(r.lines[0].ends_with("' 'check' '" + (dir / "相互 リンク").string() +
                                     "/猫の森 $1'\\%'.vaz'"))
        << r.lines[0];
    EXPECT_TRUE(UnitFiles().empty());
}

TEST_F(CliScheduleTest, BadUsage) {
    const ScheduleEnvironment env(dir.Path());
    // Each case exits 2: no path, no --every, an unknown period, hour 25, a line break in the
    // report address, zero jobs, --list with a path, --remove with --every, or an absent document.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"schedule"},
             {"schedule", path},
             {"schedule", path, "--every", "monthly"},
             {"schedule", path, "--every", "daily", "--at", "25:00"},
             {"schedule", path, "--every", "daily", "--mail-report", "a@b.jp\nBcc: c@d.jp"},
             {"schedule", path, "--every", "daily", "--jobs", "0"},
             {"schedule", "--list", path},
             {"schedule", "--remove", path, "--every", "daily"},
             {"schedule", (dir / "absent.vaz").string(), "--every", "daily", "--no-enable"}}) {
        EXPECT_EQ(RunCli(args, dir).exitCode, 2) << args.back();
    }
    // No unit file is written for any bad usage.
    EXPECT_TRUE(UnitFiles().empty());
}

}  // namespace
}  // namespace kestrel
