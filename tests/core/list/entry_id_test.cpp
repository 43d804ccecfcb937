/*
 * Checks how entry IDs are formed and handed out. BuildEntryId joins the year's last two digits, a
 * symbol and a serial zero-padded to a digit count clamped to 0..7. EntryIdCounter holds the
 * symbol, digit count and next number, and advances the number on Issue. EntryIdIssuer works
 * through references to such state, so issuing through it, or through any copy of it, advances
 * what it was made from. The three CanIssue forms must agree on when the serial range is used up.
 */
#include "core/list/entry_id.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrel {
namespace {

// One BuildEntryId call and the ID it must return. Year 2100 gives "00" and 1999 gives "99", so
// only the year's last two digits count.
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
    // Peek shows the ID for NextNumber without consuming it. Issue returns the same ID and then
    // adds one.
    counter.NextNumber = 11;
    EXPECT_EQ(counter.Peek(2008), "08AB00011");
    EXPECT_EQ(counter.NextNumber, 11);
    EXPECT_EQ(counter.Issue(2008), "08AB00011");
    EXPECT_EQ(counter.Issue(2008), "08AB00012");
    EXPECT_EQ(counter.NextNumber, 13);

    // With five digits, 2147483647 shows as its last five digits, 83647. The counter then wraps to
    // 0 instead of overflowing.
    counter.NextNumber = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(counter.Issue(2008), "08AB83647");
    EXPECT_EQ(counter.NextNumber, 0);
    EXPECT_EQ(counter.Issue(2008), "08AB00000");
}

TEST(EntryIdCounter, DefaultsToFiveDigitsFromOne) {
    EntryIdCounter counter;
    // A fresh counter has an empty symbol, five digits and next number 1, which gives 08 followed
    // by 00001.
    EXPECT_EQ(counter.Issue(2008), "0800001");
}

// Whether a further ID is given out: the digit count's largest number (digit
// counts above 7 count as 7) is the last.
struct CanIssueCase {
    // A count of 9 digits is read as 7, so its largest number is 9999999. Negative numbers are
    // never issued.
    std::int32_t digits;
    std::int32_t number;
    bool can;
};

void PrintTo(const CanIssueCase& c, std::ostream* os) {
    *os << c.digits << " digits, number " << c.number;
}

class CanIssueTest : public ::testing::TestWithParam<CanIssueCase> {};

TEST_P(CanIssueTest, StopsPastTheLargestNumber) {
    const CanIssueCase& c = GetParam();
    EntryIdCounter counter{.Symbol = "AB", .Digits = c.digits, .NextNumber = c.number};
    EXPECT_EQ(counter.CanIssue(), c.can);
    // The counter itself, an issuer over it and the free function must all give the same answer.
    EXPECT_EQ(EntryIdIssuer(counter).CanIssue(), c.can);
    EXPECT_EQ(CanIssueEntryNumber(c.digits, c.number), c.can);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, CanIssueTest,
    ::testing::Values(CanIssueCase{3, 999, true}, CanIssueCase{3, 1000, false},
                      CanIssueCase{5, 1, true}, CanIssueCase{5, 0, true},
                      CanIssueCase{5, -1, false}, CanIssueCase{7, 9999999, true},
                      CanIssueCase{7, 10000000, false}, CanIssueCase{9, 9999999, true},
                      CanIssueCase{9, 10000000, false},
                      CanIssueCase{7, std::numeric_limits<std::int32_t>::max(), false}));

TEST(EntryIdIssuer, AdvancesTheCounterItWasMadeFrom) {
    EntryIdCounter counter{.Symbol = "AB", .Digits = 3, .NextNumber = 998};
    // The issuer refers to counter instead of copying its state, so issuing 998 leaves
    // counter.NextNumber at 999.
    EntryIdIssuer ids = counter;
    EXPECT_EQ(ids.Peek(2026), "26AB998");
    EXPECT_EQ(ids.Issue(2026), "26AB998");
    EXPECT_EQ(counter.NextNumber, 999);
    // A copy issues from the same counter.
    EntryIdIssuer copy = ids;
    EXPECT_EQ(copy.Issue(2026), "26AB999");
    EXPECT_EQ(counter.NextNumber, 1000);
    EXPECT_EQ(ids.NextNumber(), 1000);
    EXPECT_FALSE(ids.CanIssue());
    // With three digits the last number is 999, so at 1000 nothing more can be issued.
    EXPECT_EQ(ids.LargestNumber(), 999);
}

TEST(EntryIdIssuer, ReadsTheRuleAtEveryId) {
    std::string symbol = "K";
    std::int32_t digits = 3;
    std::int32_t next = 7;
    // Built from three separate variables, which each call reads again; changing symbol and digits
    // between calls changes the next ID.
    EntryIdIssuer ids(symbol, digits, next);
    EXPECT_EQ(ids.Issue(2008), "08K007");
    symbol = "ZZ";
    digits = 5;
    EXPECT_EQ(ids.Digits(), 5);
    // The first Issue advanced next to 8. The new rule gives five digits and the ZZ symbol, and
    // next becomes 9.
    EXPECT_EQ(ids.Issue(2009), "09ZZ00008");
    EXPECT_EQ(next, 9);
    next = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(ids.Issue(2009), "09ZZ83647");
    EXPECT_EQ(next, 0);
}

}  // namespace
}  // namespace kestrel
