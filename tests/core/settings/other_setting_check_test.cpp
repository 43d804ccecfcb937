/*
 * Checks CheckOtherSettings and OtherSettingErrorText. The check validates the entry ID digit
 * count, the entry ID symbol and the SMTP port text, and returns the errors in a fixed order along
 * with the accepted values. The text function joins the errors into one message.
 */
#include "core/settings/other_setting_check.h"

#include <gtest/gtest.h>

#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;
using E = OtherSettingError;

TEST(OtherSettingCheckTest, EntryIdDigits) {
    struct Case {
        std::string digits;
        std::vector<E> errors;
        int value;
    };
    // Accepted counts run from 3 to 7. A first character that is not a digit, including a
    // full-width digit, gives both the not-digit and the out-of-range error. The value stays 0
    // whenever there is an error.
    const Case cases[] = {
        {"3", {}, 3},
        {"5", {}, 5},
        {"7", {}, 7},
        {"2", {E::kDigitsOutOfRange}, 0},
        {"8", {E::kDigitsOutOfRange}, 0},
        {"a", {E::kDigitsNotDigit, E::kDigitsOutOfRange}, 0},
        {"", {E::kDigitsNotDigit, E::kDigitsOutOfRange}, 0},
        {S("５"), {E::kDigitsNotDigit, E::kDigitsOutOfRange}, 0},
        {"45", {}, 4},  // only the first character counts
    };
    for (const Case& c : cases) {
        const OtherSettingCheck check = CheckOtherSettings(c.digits, "", "25");
        EXPECT_EQ(check.errors, c.errors) << test::U(c.digits);
        EXPECT_EQ(check.entryIdDigits, c.value) << test::U(c.digits);
    }
}

TEST(OtherSettingCheckTest, EntryIdSymbol) {
    struct Case {
        std::string symbol;
        std::vector<E> errors;
    };
    // The length is counted in bytes: two double-byte characters plus "12345" make nine bytes,
    // which is over the limit of seven, so that case reports a length error before the character
    // error. Spaces, periods, commas and full-width letters are rejected.
    const Case cases[] = {
        {"AB-1", {}},
        {"", {}},
        {"!#$%&*+", {}},
        {"-/:=?@_", {}},
        {"~z9", {}},
        {"abcdefg", {}},
        {"abcdefgh", {E::kSymbolTooLong}},
        {"a b", {E::kSymbolBadChar}},
        {"a.b,c", {E::kSymbolBadChar}},  // reported once
        {S("Ａ"), {E::kSymbolBadChar}},
        {S("記号") + "12345", {E::kSymbolTooLong, E::kSymbolBadChar}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckOtherSettings("5", c.symbol, "25").errors, c.errors) << test::U(c.symbol);
}

TEST(OtherSettingCheckTest, Port) {
    struct Case {
        std::string port;
        bool ok;
        std::string kept;
    };
    // An empty port becomes "25"; any other text is kept as typed, even when it is invalid. Only
    // decimal text from 0 to 65535 passes, so a sign, a letter or an over-long number gives
    // kPortInvalid.
    const Case cases[] = {
        {"", true, "25"},
        {"0", true, "0"},
        {"587", true, "587"},
        {"65535", true, "65535"},
        {"65536", false, "65536"},
        {"99999", false, "99999"},
        {"12a", false, "12a"},
        {"-1", false, "-1"},
        {"99999999999999999999", false, "99999999999999999999"},
    };
    for (const Case& c : cases) {
        const OtherSettingCheck check = CheckOtherSettings("5", "", c.port);
        EXPECT_EQ(check.Ok(), c.ok) << c.port;
        EXPECT_EQ(check.port, c.kept) << c.port;
        if (!c.ok) {
            EXPECT_EQ(check.errors, std::vector<E>{E::kPortInvalid});
        }
    }
}

TEST(OtherSettingCheckTest, LinesComeInOrderEachEndingWithALineFeed) {
    // A single input that fails every check fixes the order of all five errors, and an empty list
    // gives empty text.
    const OtherSettingCheck check = CheckOtherSettings("x", "ABCDEFGH.", "70000");
    EXPECT_EQ(check.errors,
              (std::vector<E>{E::kDigitsNotDigit, E::kDigitsOutOfRange, E::kSymbolTooLong,
                              E::kSymbolBadChar, E::kPortInvalid}));
    EXPECT_EQ(OtherSettingErrorText(check.errors), S("登録ID桁数の設定値が不適当です！\n"
                                                     "登録ID桁数の設定値が範囲外です！\n"
                                                     "登録ID記号の文字数が多すぎます！\n"
                                                     "登録ID記号に使用できない文字があります！\n"
                                                     "メールのポート番号が不正です！\n"));
    EXPECT_EQ(OtherSettingErrorText({}), "");
}

}  // namespace
}  // namespace kestrel
