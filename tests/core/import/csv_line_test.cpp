// Splitting CSV lines into fields and texts into lines.
#include <gtest/gtest.h>

#include "core/import/csv_line.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using Fields = std::vector<std::string>;

// One table row: the name reported on failure, the raw line, and the fields SplitCsvLine must
// return for it.
struct SplitCase {
    const char* name;
    std::string line;
    Fields fields;
};

// Each case traces one quoting or byte rule. For example, "\"abc\"xy,next" gives {"", "next"}: two
// bytes after a closing quote empty the field, while the single byte in "\"abc\"x,next" is dropped
// and "abc" survives.
TEST(CsvLineTest, SplitsByTheQuotingRules) {
    const std::string ka = "\xb6";          // ｶ (half-width katakana, one byte)
    const std::string so = "\x83\x5c";      // ソ: second byte is a backslash
    const std::string hyo = "\x95\x5c";     // 表
    const std::string pipe = "\x83\x7c";    // ポ? second byte 0x7C
    const std::string lead2c = "\x88\x2c";  // lead byte before a comma: one character
    const SplitCase cases[] = {
        {"quoted, blanks, doubled quote", "\"a,b\", c ,\"x\"\"y\"", {"a,b", "c", "x\"y"}},
        {"quote inside unquoted field ends the line", "abc\"def,ghi", {""}},
        {"one byte after closing quote dropped", "\"abc\"x,next", {"abc", "next"}},
        {"two bytes after closing quote empty the field", "\"abc\"xy,next", {"", "next"}},
        {"blanks after closing quote", "\"abc\"x  ,next", {"abc", "next"}},
        {"line ends inside quotes", "\"abc", {""}},
        {"line ends inside quotes after fields", "a,\"b,c", {"a", ""}},
        {"empty line", "", {""}},
        {"trailing comma", "a,", {"a", ""}},
        {"only commas", ",,", {"", "", ""}},
        {"field before comma loses trailing blanks and controls", "a \t\x01,b", {"a", "b"}},
        {"last field keeps trailing blanks", "a,b  ", {"a", "b  "}},
        {"quoted field trimmed before comma", "\" a \",b", {" a", "b"}},
        {"leading blanks skipped", "  a,\t b", {"a", "b"}},
        {"second byte 0x5C stays whole", so + "," + hyo, {so, hyo}},
        {"second byte 0x7C stays whole", pipe + ",x", {pipe, "x"}},
        {"lead byte takes a following comma", "a" + lead2c + "b,c", {"a" + lead2c + "b", "c"}},
        {"lead byte takes a following quote", "\"a\x88\"b\",c", {"a\x88\"b", "c"}},
        {"half-width katakana before comma", ka + "," + ka, {ka, ka}},
        {"half-width katakana before quote", "\"" + ka + "\"," + ka, {ka, ka}},
        {"half-width katakana before closing quote and doubled", "\"" + ka + "\"\"\"", {ka + "\""}},
        {"lead byte at the very end", "a,\x88", {"a", "\x88"}},
    };
    // The case name goes into the failure message, so a mismatch says which rule broke. EXPECT
    // rather than ASSERT lets every case run even after one fails.
    for (const SplitCase& c : cases) EXPECT_EQ(SplitCsvLine(c.line), c.fields) << c.name;
}

// CR LF counts as one break, and a lone CR or lone LF counts as one break each.
TEST(CsvLineTest, LinesEndAtCrLfCrOrLf) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(SplitTextLines("a\r\nb\rc\nd"), (Lines{"a", "b", "c", "d"}));
    // A break at the very end adds no empty final line. So "a\r\n\r\nb\r\n" gives three lines, the
    // middle one empty, not four.
    EXPECT_EQ(SplitTextLines("a\r\n\r\nb\r\n"), (Lines{"a", "", "b"}));
    // "\n\r" is two separate breaks rather than one reversed pair, which is why an empty line sits
    // between "a" and "b".
    EXPECT_EQ(SplitTextLines("a\n\rb"), (Lines{"a", "", "b"}));
    // Empty text has no lines at all, while a lone "\n" yields exactly one empty line.
    EXPECT_EQ(SplitTextLines(""), Lines{});
    EXPECT_EQ(SplitTextLines("\n"), (Lines{""}));
}

}  // namespace
}  // namespace kestrel
