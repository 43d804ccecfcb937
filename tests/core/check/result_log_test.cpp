// The result log, its trim and the pieces of the result lines.
#include "core/check/result_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/check/check_date.h"
#include "core/check/result_lines.h"
#include "core/support/link_check_fixture.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;
using test::U;

// Mirrors the log as a window's text area would.
class MirrorListener final : public ResultLogListener {
public:
    // Empties the mirror when the log is cleared, so that a later append starts from nothing, as
    // the Clear step near the end checks.
    void OnLogCleared() override { lines.clear(); }
    void OnLineAppended(std::string_view line) override { lines.emplace_back(line); }
    void OnLinesTrimmed(std::size_t count, std::string_view firstLine) override {
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
        lines.front() = firstLine;
    }
    std::vector<std::string> lines;
};

TEST(ResultLogTest, TrimsTwentyLinesAtFiveHundredAndMarksTheTop) {
    ResultLog log;
    MirrorListener mirror;
    log.SetListener(&mirror);
    for (int n = 0; n < 499; ++n) log.Append("line " + std::to_string(n));
    log.Restrict();
    EXPECT_EQ(log.LineCount(), 499u);
    log.Append("line 499");
    log.Restrict();
    ASSERT_EQ(log.LineCount(), 480u);
    EXPECT_EQ(U(log.Line(0)), "．．．（省略）");
    EXPECT_EQ(log.Line(1), "line 21");
    EXPECT_EQ(log.Lines().back(), "line 499");
    EXPECT_EQ(mirror.lines, log.Lines());

    // A long run keeps the log at 500 lines or fewer and starting with the marker.
    for (int n = 0; n < 5000; ++n) {
        // Restrict runs before each Append. Each time the log reaches 500 it falls back to 480, so
        // it never passes 500 and the marker stays on top.
        log.Restrict();
        log.Append("more");
        ASSERT_LE(log.LineCount(), 500u);
    }
    EXPECT_EQ(U(log.Line(0)), "．．．（省略）");
    EXPECT_EQ(mirror.lines, log.Lines());

    log.Clear();
    EXPECT_EQ(log.LineCount(), 0u);
    EXPECT_TRUE(mirror.lines.empty());
    log.Append("a");
    log.Append("b");
    // Text ends every line with "\n", the last one included.
    EXPECT_EQ(log.Text(), "a\nb\n");
}

TEST(ResultLinesTest, BeforeLabelsByState) {
    const std::pair<int, const char*> cases[] = {
        {0, "[ 新規 ]⇒"}, {1, "[申請中]⇒"},  {2, "[ 掲載 ]⇒"}, {3, "[非掲載]⇒"},
        {4, "[ 不明 ]⇒"}, {-1, "[      ]⇒"}, {5, "[      ]⇒"}, {-7, "[      ]⇒"},
    };
    // Only states 0 to 4 have a label. Any other value, negative or too large, gets the blank
    // six-space label.
    for (const auto& [state, label] : cases) EXPECT_EQ(U(BeforeLinkStateLabel(state)), label);
    // In Shift_JIS, "[ 新規 ]⇒" is the two brackets, two spaces, two 2-byte characters and the
    // 2-byte arrow: 10 bytes in all.
    EXPECT_EQ(S("[ 新規 ]⇒").size(), 10u);  // "⇒" is one double-byte character
    EXPECT_EQ(EntryIdText("08AB0001"), "(08AB0001) ");
    // An empty id still produces the parentheses and the trailing space.
    EXPECT_EQ(EntryIdText(""), "() ");
}

struct DisplayCase {
    std::string code;
    std::string name;
    std::string expected;
};

TEST(ResultLinesTest, DisplayOnlyLinesPadCodeAndName) {
    const std::string sjisName = S("犬の丘");  // 6 bytes
    const std::string seventy = S("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ") +
                                "0123456789";  // 60 + 10 bytes
    ASSERT_EQ(seventy.size(), 70u);
    // The code column is 28 bytes: "TimeOut" (7) gets 21 spaces, and a 30-byte code is cut to 28.
    // The name column is 60 bytes: a 6-byte name gets 54 spaces, and exactly 60 bytes is kept. At
    // 61 bytes or more the name is cut to 56 bytes and " ..." is added, which is 60 again.
    const DisplayCase cases[] = {
        {"TimeOut", sjisName,
         "TimeOut" + std::string(21, ' ') + ": (ID) " + sjisName + std::string(54, ' ')},
        {S("？"), "x", S("？") + std::string(26, ' ') + ": (ID) x" + std::string(59, ' ')},
        {std::string(30, 'c'), "x", std::string(28, 'c') + ": (ID) x" + std::string(59, ' ')},
        {"P-error", std::string(60, 'n'),
         "P-error" + std::string(21, ' ') + ": (ID) " + std::string(60, 'n')},
        {"empty", std::string(61, 'n'),
         "empty" + std::string(23, ' ') + ": (ID) " + std::string(56, 'n') + " ..."},
        // The cut counts bytes and may split a double-byte character.
        {"empty", seventy,
         "empty" + std::string(23, ' ') + ": (ID) " + seventy.substr(0, 56) + " ..."},
        {"empty", S("あ") + std::string(59, 'n') + S("い"),
         "empty" + std::string(23, ' ') + ": (ID) " + S("あ") + std::string(54, 'n') + " ..."},
    };
    for (const DisplayCase& c : cases) {
        EXPECT_EQ(Engine_PrepareTenkenDisplayString(c.code, "(ID) ", c.name), c.expected)
            << U(c.code);
    }
}

TEST(ResultLinesTest, ProgressLabelsCutAt48Bytes) {
    // 48 bytes is the longest label kept whole. Anything longer is cut to 45 bytes plus "...", so
    // the result is 48 bytes again.
    EXPECT_EQ(ProgressLabelText(std::string(48, 'a')), std::string(48, 'a'));
    EXPECT_EQ(ProgressLabelText(std::string(49, 'a')), std::string(45, 'a') + "...");
    EXPECT_EQ(ProgressLabelText(std::string(50, 'b')), std::string(45, 'b') + "...");
    EXPECT_EQ(ProgressLabelText(""), "");
}

TEST(CheckDateTest, ShortDateFormOfTheLocalDay) {
    EXPECT_EQ(ShortDateText(test::LocalNoon(2024, 5, 6)), "2024/05/06");
    EXPECT_EQ(ShortDateText(test::LocalNoon(1999, 12, 31)), "1999/12/31");
    EXPECT_EQ(TodayText([] { return test::LocalNoon(2030, 1, 2); }), "2030/01/02");
    // With no clock given, TodayText uses the current day; only its fixed "YYYY/MM/DD" length can
    // be checked.
    EXPECT_EQ(TodayText({}).size(), 10u);
}

}  // namespace
}  // namespace kestrel
