/*
 * Tests ApplySearchOption, which sets one field of a search condition from an option name and a
 * text value, returning an empty string on success and a message otherwise. A range is written
 * low..high, and a value without ".." sets only the low bound. insert-box takes a row of the box
 * list and stores that row's box ID.
 */
#include "core/search/search_options.h"

#include <gtest/gtest.h>

#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;

InsertBoxList Boxes() {
    InsertBoxList boxes;
    // Row 0 is the none entry; the two SetIdEntry calls give row 1 box ID 7 and row 2 box ID 3.
    boxes.SetRows({{InsertBoxList::kNoneName, ""}, {S("リンク集"), ""}, {S("友達"), ""}});
    boxes.SetIdEntry(7, 1);
    boxes.SetIdEntry(3, 2);
    return boxes;
}

TEST(SearchOptions, FillTheConditionAsTheWindowDoes) {
    const InsertBoxList boxes = Boxes();
    VadodedizSearchCondition c;
    const std::pair<const char*, const char*> options[] = {
        {"site-name", "猫の森"},
        {"note", "備考"},
        {"mail-address", "a@b.jp"},
        {"entry-id", "08AB001..08AB009"},
        {"complete-date", "2008/01/01"},
        {"hail-date", "2008/01/01..2008/05/31"},
        {"link-state", "3"},
        {"thank-mail", "1"},
        {"which-hail", "0"},
        {"insert-box", "2"},
    };
    for (const auto& [name, value] : options)
        EXPECT_EQ(ApplySearchOption(name, value, boxes, c), "") << name;
    EXPECT_EQ(c.SiteName, S("猫の森"));
    EXPECT_EQ(c.Note, S("備考"));
    EXPECT_EQ(c.MailAddress, "a@b.jp");
    EXPECT_EQ(c.EntryIdLow, "08AB001");
    EXPECT_EQ(c.EntryIdHigh, "08AB009");
    EXPECT_EQ(c.CompleteDateLow, "2008/01/01");
    EXPECT_EQ(c.CompleteDateHigh, "");
    EXPECT_EQ(c.HailDateHigh, "2008/05/31");
    EXPECT_TRUE(c.UseLinkState);
    EXPECT_EQ(c.LinkState, 3);
    EXPECT_TRUE(c.UseThankMail);
    EXPECT_EQ(c.ThankMail, 1);
    EXPECT_TRUE(c.UseWhichHail);
    EXPECT_EQ(c.WhichHail, 0);
    EXPECT_TRUE(c.UseInsertBox);
    EXPECT_EQ(c.InsertBox, 3);  // row 2 holds the box with ID 3
    EXPECT_FALSE(c.UseLinkKind);

    VadodedizSearchCondition none;
    // Row 0, the none entry, is stored as 0 with the condition still switched on.
    EXPECT_EQ(ApplySearchOption("insert-box", "0", boxes, none), "");
    EXPECT_TRUE(none.UseInsertBox);
    EXPECT_EQ(none.InsertBox, 0);
}

TEST(SearchOptions, RefuseValuesTheWindowCouldNotTake) {
    const InsertBoxList boxes = Boxes();
    // Refused: over-long names in ASCII and in kanji, an empty name, a character with no Shift_JIS
    // form, a range with no low bound, an over-long ID, an over-long date, numbers out of range, a
    // trailing space, box row 3 of a three-row list, and an unknown option.
    const std::pair<const char*, std::string> bad[] = {
        {"site-name", std::string(65, 'a')},
        {"site-name", "猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫"},
        {"site-name", ""},
        {"summary", "\xF0\x9F\x90\x88"},  // no Shift_JIS form
        {"entry-id", "..08AB009"},
        {"entry-id", "08AB0000000000001"},
        {"entry-date", "2008/01/01..2008/01/011"},
        {"link-state", "5"},
        {"link-state", "-1"},
        {"link-kind", "8"},
        {"top-sub", "x"},
        {"check-enable", "2"},
        {"which-hail", "1 "},
        {"insert-box", "3"},
        {"no-such", "1"},
    };
    for (const auto& [name, value] : bad) {
        VadodedizSearchCondition c;
        EXPECT_NE(ApplySearchOption(name, value, boxes, c), "") << name << " " << value;
        // A refused value leaves the condition unset, so a failed option never takes effect in
        // part.
        EXPECT_FALSE(IsConditionSet(c)) << name;
    }
}

}  // namespace
}  // namespace kestrel
