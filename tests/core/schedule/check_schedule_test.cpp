// A scheduled check's unit files and crontab line: the times of each kind of
// schedule, and document paths with blanks, Japanese names, quotes, "%" and
// "$" that reach kestrel-cli as they are.
#include "core/schedule/check_schedule.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace kestrel {
namespace {

// Builds a schedule for one fixed document from the every and at texts. An hour-interval schedule
// given no time gets hour 0, so its runs count from midnight. A daily schedule given no time is
// left as parsed, and the cases below expect it to run at 08:00.
CheckSchedule Schedule(const char* every, const char* at) {
    CheckSchedule s;
    s.document = "/home/u/links.vaz";
    EXPECT_TRUE(ParseScheduleEvery(every, s)) << every;
    if (at) {
        EXPECT_TRUE(ParseScheduleAt(at, s)) << at;
    } else if (s.every == ScheduleEvery::kHours) {
        s.hour = 0;
    }
    return s;
}

// Each case pairs the systemd OnCalendar text with the crontab time fields. For "6h" at 08:30 the
// first hour is 8 mod 6 = 2, giving "02/6" and "2-23/6". For "24h" at 07:00 the first hour stays
// 7, since 7 mod 24 is 7.
TEST(CheckScheduleTest, CalendarAndCrontabOfEveryKind) {
    struct Case {
        const char* every;
        const char* at;
        const char* calendar;
        const char* cron;  // the time fields
    };
    const Case cases[] = {
        {"daily", "08:00", "*-*-* 08:00:00", "0 8 * * *"},
        {"daily", nullptr, "*-*-* 08:00:00", "0 8 * * *"},
        {"weekly", "23:59", "Mon *-*-* 23:59:00", "59 23 * * 1"},
        {"6h", nullptr, "*-*-* 00/6:00:00", "0 0-23/6 * * *"},
        {"6h", "08:30", "*-*-* 02/6:30:00", "30 2-23/6 * * *"},
        {"1h", "00:05", "*-*-* 00/1:05:00", "5 0-23/1 * * *"},
        {"24h", "07:00", "*-*-* 07/24:00:00", "0 7-23/24 * * *"},
    };
    for (const Case& c : cases) {
        // Names the case in any failure message, with "-" standing for no time given.
        SCOPED_TRACE(std::string(c.every) + " " + (c.at ? c.at : "-"));
        const CheckSchedule s = Schedule(c.every, c.at);
        EXPECT_EQ(ScheduleCalendar(s), c.calendar);
        // Every word of the command is wrapped in single quotes; this document path holds nothing
        // that needs escaping.
        EXPECT_EQ(ScheduleCrontabLine(s, "/usr/bin/kestrel-cli"),
                  std::string(c.cron) + " '/usr/bin/kestrel-cli' 'check' '/home/u/links.vaz'");
        // Newlines on both sides make the match a whole OnCalendar line of the timer unit, not the
        // start of a longer value.
        EXPECT_NE(ScheduleTimerText(s).find(std::string("\nOnCalendar=") + c.calendar + "\n"),
                  std::string::npos);
    }
}

TEST(CheckScheduleTest, BadEveryAndAt) {
    CheckSchedule s;
    // Refused: an empty text, a missing count or unit, zero, counts over 24, a negative or
    // three-digit count and an upper-case name.
    for (const char* every : {"", "h", "0h", "25h", "monthly", "6", "-6h", "123h", "Daily"})
        EXPECT_FALSE(ParseScheduleEvery(every, s)) << every;
    // Refused: a one-digit hour, hour 24, minute 60, a wrong separator, a three-digit minute and
    // letters.
    for (const char* at : {"", "8:00", "24:00", "23:60", "08-00", "08:000", "aa:bb"})
        EXPECT_FALSE(ParseScheduleAt(at, s)) << at;
}

TEST(CheckScheduleTest, ThePathReachesTheProgramAsItIs) {
    CheckSchedule s = Schedule("daily", "08:00");
    // The path mixes a space, Japanese text, double quotes, a backslash, "$" and "%", each of
    // which systemd or cron would otherwise read specially.
    s.document = "/home/u/相互 リンク/\"a\\b\" $HOME 100%.vaz";
    s.mailReport = "boss@example.jp";
    s.jobs = 8;
    const std::string service = ScheduleServiceText(s, "/opt/k dir/kestrel-cli");
    // In ExecStart each word is double-quoted and inner quotes and backslashes get a backslash.
    // "$" is doubled so systemd does not expand it, and "%" is doubled so it is not read as a
    // specifier. The space and the Japanese text pass unchanged.
    EXPECT_NE(service.find("\nExecStart=\"/opt/k dir/kestrel-cli\" \"check\" "
                           "\"/home/u/相互 リンク/\\\"a\\\\b\\\" $$HOME 100%%.vaz\" "
                           "\"--mail-report\" \"boss@example.jp\" \"--jobs\" \"8\"\n"),
              std::string::npos)
        << service;
    // Inside single quotes "$" stays as it is. Each "%" must close the quote and be written with a
    // backslash, because cron turns a bare "%" in the command into a newline.
    EXPECT_EQ(ScheduleCrontabLine(s, "/usr/bin/kestrel-cli"),
              "0 8 * * * '/usr/bin/kestrel-cli' 'check' "
              "'/home/u/相互 リンク/\"a\\b\" $HOME 100'\\%'.vaz' '--mail-report' "
              "'boss@example.jp' '--jobs' '8'");
    s.document = "/home/u/it's.vaz";
    // A single quote in the path closes the quoted word, adds an escaped quote and reopens the
    // word.
    EXPECT_NE(ScheduleCrontabLine(s, "/k").find("'/home/u/it'\\''s.vaz'"), std::string::npos);
    // No password, ever.
    EXPECT_EQ(service.find("PASSWORD"), std::string::npos);
}

TEST(CheckScheduleTest, UnitNamesAndRefusals) {
    // The same path always gives the same name, and a different folder gives a different one.
    EXPECT_EQ(ScheduleUnitName("/a/links.vaz"), ScheduleUnitName("/a/links.vaz"));
    EXPECT_NE(ScheduleUnitName("/a/links.vaz"), ScheduleUnitName("/b/links.vaz"));
    EXPECT_TRUE(ScheduleUnitName("/a/links.vaz").starts_with("kestrel-check-"));
    // 14 is the length of "kestrel-check-", leaving 16 characters taken from the path.
    EXPECT_EQ(ScheduleUnitName("/a/links.vaz").size(), 14u + 16u);

    CheckSchedule s = Schedule("daily", nullptr);
    // An empty refusal means the schedule may be written.
    EXPECT_EQ(ScheduleRefusal(s), "");
    // Refused: a path with a line break, one ending in a backslash, and a relative path.
    s.document = "/home/u/two\nlines.vaz";
    EXPECT_NE(ScheduleRefusal(s), "");
    s.document = "/home/u/odd\\";
    EXPECT_NE(ScheduleRefusal(s), "");
    s.document = "relative.vaz";
    EXPECT_NE(ScheduleRefusal(s), "");
}

// The units written are listed, with the schedule as it was given, and
// removed; in a config folder of the test's own.
TEST(CheckScheduleTest, WrittenListedFoundAndRemoved) {
    // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable string; the folder
    // it creates becomes the config home.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestrel-units-XXXXXX").string();
    const std::filesystem::path dir = ::mkdtemp(pattern.data());
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The old value is copied out first, since setenv may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    CheckSchedule s = Schedule("6h", "09:15");
    s.document = "/home/u/100% links.vaz";
    s.mailReport = "boss@example.jp";
    s.jobs = 4;
    std::string error;
    ASSERT_TRUE(WriteScheduleUnits(s, "/usr/bin/kestrel-cli", error)) << error;
    // FindSchedule reads the written units back, so the checks below show that every field
    // survives the round trip, the "%" in the path included.
    const std::optional<ScheduleEntry> found = FindSchedule(s.document);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->document, s.document.string());
    ASSERT_TRUE(found->schedule);
    EXPECT_EQ(ScheduleEveryText(*found->schedule), "6h");
    EXPECT_EQ(found->schedule->hour, 9);
    EXPECT_EQ(found->schedule->minute, 15);
    EXPECT_EQ(found->schedule->mailReport, "boss@example.jp");
    EXPECT_EQ(found->schedule->jobs, 4);
    // The fresh folder holds only the one schedule written here.
    EXPECT_EQ(ListSchedules().size(), 1u);
    EXPECT_FALSE(FindSchedule("/home/u/other.vaz"));
    EXPECT_TRUE(RemoveScheduleUnits(s.document));
    EXPECT_FALSE(FindSchedule(s.document));
    // A second removal reports false because no units are left.
    EXPECT_FALSE(RemoveScheduleUnits(s.document));
    if (old) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing.
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace kestrel
