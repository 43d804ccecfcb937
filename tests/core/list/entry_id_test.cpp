#include "core/list/entry_id.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrel {
namespace {

struct EntryIdCase {
    int year;
    const char* symbol;
    int digits;
    std::int64_t number;
    const char* expected;
};

void PrintTo(const EntryIdCase& c, std::ostream* os) {
    *os << c.year << " " << c.symbol << " " << c.digits << " " << c.number;
}

class BuildEntryIdTest : public testing::TestWithParam<EntryIdCase> {};

TEST_P(BuildEntryIdTest, FormsYearSymbolAndSerial) {
    const EntryIdCase& c = GetParam();
    EXPECT_EQ(BuildEntryId(c.year, c.symbol, c.digits, c.number), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildEntryIdTest,
    testing::Values(
        EntryIdCase{2008, "AB", 5, 12, "08AB00012"}, EntryIdCase{2008, "", 7, 1, "080000001"},
        // The leading digit is cut away: serials repeat after 10^digits.
        EntryIdCase{2008, "", 4, 12345, "082345"}, EntryIdCase{2008, "X", 3, 1000, "08X000"},
        EntryIdCase{2024, "ABCDEFG", 5, 99999, "24ABCDEFG99999"},
        // More than seven digits: still `digits` characters.
        EntryIdCase{2008, "AB", 7, 123456789, "08AB3456789"},
        EntryIdCase{2008, "AB", 5, 123456789, "08AB56789"},
        EntryIdCase{2008, "AB", 7, std::numeric_limits<std::int32_t>::max(), "08AB7483647"},
        // Digit counts outside 0..7 are taken as the nearest bound.
        EntryIdCase{2008, "AB", 9, 12, "08AB0000012"}, EntryIdCase{2008, "AB", 0, 12, "08AB"},
        EntryIdCase{2008, "AB", -3, 12, "08AB"}, EntryIdCase{2008, "AB", 5, -4, "08AB00000"},
        EntryIdCase{1999, "", 5, 0, "9900000"}, EntryIdCase{2100, "", 5, 7, "0000007"}));

TEST(EntryIdCounter, IssuesInTurnAndWrapsAtTheLargestNumber) {
    EntryIdCounter counter;
    counter.Symbol = "AB";
    counter.NextNumber = 11;
    EXPECT_EQ(counter.Peek(2008), "08AB00011");
    EXPECT_EQ(counter.NextNumber, 11);
    EXPECT_EQ(counter.Issue(2008), "08AB00011");
    EXPECT_EQ(counter.Issue(2008), "08AB00012");
    EXPECT_EQ(counter.NextNumber, 13);

    counter.NextNumber = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(counter.Issue(2008), "08AB83647");
    EXPECT_EQ(counter.NextNumber, 0);
    EXPECT_EQ(counter.Issue(2008), "08AB00000");
}

TEST(EntryIdCounter, DefaultsToFiveDigitsFromOne) {
    EntryIdCounter counter;
    EXPECT_EQ(counter.Issue(2008), "0800001");
}

}  // namespace
}  // namespace kestrel
