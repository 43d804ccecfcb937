/*
 * Checks the HTML decoding helpers against tables of inputs and expected results. DecodeReference
 * handles named and numeric character references, DecodeEscape handles percent escapes, and
 * CodeToText turns a decoded value into bytes. The entity table is checked together with its
 * FindEntity lookup. Each row is traced by its input, so a failing row names itself, and a value
 * is compared only when the expected code is kDecodeOk.
 */
#include "core/html/decoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/html/entity_table.h"

namespace kestrel {
namespace {

// One row shared by both decode tests: the input text, the expected result code and, only for
// kDecodeOk, the expected value.
struct RefCase {
    std::string text;
    int code;
    std::uint32_t value;
};

// Names may hold at most 8 bytes, so &thetasymx; with 9 gives kRefNameTooLong, and
// &abcdefghijklmnop gives it too despite lacking ';', so length is judged before termination.
// Decimal allows six digits and hexadecimal four: &#999999; passes the count but exceeds 65535,
// while &#1234567; and &#x10000; already fail on the count.
TEST(DecodeReference, ResultCodesAndValues) {
    const RefCase cases[] = {
        // Named references.
        {"&amp;", kDecodeOk, 38},
        {"&hellip;", kDecodeOk, 8230},
        {"&AElig;", kDecodeOk, 198},
        {"&zwnj;", kDecodeOk, 8204},
        {"&thetasym;", kDecodeOk, 977},  // the longest name, 8 bytes
        {"&sup2;", kDecodeOk, 178},      // digits after the first letter
        {"&amp;rest", kDecodeOk, 38},    // only read up to ";"
        {"&AMP;", kRefUnknownName, 0},   // case-sensitive
        {"&Aelig;", kRefUnknownName, 0},
        {"&apos;", kRefUnknownName, 0},  // not an HTML 4.01 entity
        {"&amp", kRefNameUnterminated, 0},
        {"&a", kRefNameUnterminated, 0},
        {"&thetasymx;", kRefNameTooLong, 0},
        {"&abcdefghijklmnop", kRefNameTooLong, 0},
        {"&1amp;", kRefBadNameChar, 0},  // a name begins with a letter
        {"&a-b;", kRefBadNameChar, 0},
        {"&a b;", kRefBadNameChar, 0},
        {"&;", kRefBadNameChar, 0},
        {std::string("&\x83\x41;"), kRefBadNameChar, 0},
        // Numeric references.
        {"&#65;", kDecodeOk, 65},
        {"&#x41;", kDecodeOk, 65},
        {"&#X41;", kDecodeOk, 65},
        {"&#x4a;", kDecodeOk, 74},
        {"&#0;", kDecodeOk, 0},
        {"&#065535;", kDecodeOk, 65535},  // six decimal digits
        {"&#xFFFF;", kDecodeOk, 65535},
        {"&#65536;", kRefNumericTooLarge, 0},
        {"&#999999;", kRefNumericTooLarge, 0},
        {"&#1234567;", kRefTooManyDigits, 0},
        {"&#x10000;", kRefTooManyDigits, 0},  // five hexadecimal digits
        {"&#12a;", kRefBadNumericChar, 0},
        {"&#xg;", kRefBadNumericChar, 0},
        {"&#x12x;", kRefBadNumericChar, 0},
        {"&#-1;", kRefBadNumericChar, 0},
        {"&#;", kRefBadNumericChar, 0},  // no digits at all
        {"&#x;", kRefBadNumericChar, 0},
        {"&#12", kRefNumericUnterminated, 0},
        {"&#", kRefNumericUnterminated, 0},
        {"&#x", kRefNumericUnterminated, 0},
        // Not a reference.
        {"&", kRefTooShort, 0},
        {"", kRefTooShort, 0},
        {"xamp;", kRefNoAmpersand, 0},
        {"%41", kRefNoAmpersand, 0},
    };
    for (const RefCase& c : cases) {
        SCOPED_TRACE(c.text);
        const DecodedValue result = DecodeReference(c.text);
        EXPECT_EQ(result.code, c.code);
        if (c.code == kDecodeOk) {
            EXPECT_EQ(result.value, c.value);
        }
    }
}

// A percent escape needs exactly two hex digits of either case after '%'. Bytes after them are
// ignored (%FFx gives 0xFF), an empty text counts as having no '%', and a lone '%' or a single
// digit is unterminated.
TEST(DecodeEscape, ResultCodesAndValues) {
    const RefCase cases[] = {
        {"%2f", kDecodeOk, 0x2F},    {"%2F", kDecodeOk, 0x2F},    {"%00", kDecodeOk, 0},
        {"%FFx", kDecodeOk, 0xFF},   {"%aB", kDecodeOk, 0xAB},    {"%2g", kEscBadHexDigit, 0},
        {"%g2", kEscBadHexDigit, 0}, {"% 2", kEscBadHexDigit, 0}, {"%2", kEscUnterminated, 0},
        {"%", kEscUnterminated, 0},  {"x2F", kEscNoPercent, 0},   {"", kEscNoPercent, 0},
    };
    for (const RefCase& c : cases) {
        SCOPED_TRACE(c.text);
        const DecodedValue result = DecodeEscape(c.text);
        EXPECT_EQ(result.code, c.code);
        if (c.code == kDecodeOk) {
            EXPECT_EQ(result.value, c.value);
        }
    }
}

// Values up to 255 become one byte and values up to 0xFFFF two bytes, high byte first: 256 gives
// 0x01 0x00 and 8230 gives 0x20 0x26. Anything larger fails with an empty text.
TEST(CodeToText, OneByteTwoBytesOrFailure) {
    const struct {
        std::uint32_t value;
        FlagText expected;
    } cases[] = {
        {38, {true, "&"}},
        {0, {true, std::string(1, '\0')}},
        {255, {true, "\xFF"}},
        {256, {true, std::string("\x01\x00", 2)}},
        {8230, {true, "\x20\x26"}},  // &hellip; is written as its Unicode value
        {0xFFFF, {true, "\xFF\xFF"}},
        {0x10000, {false, ""}},
        {0xFFFFFFFF, {false, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CodeToText(c.value), c.expected);
    }
}

// Names are in plain byte order, so uppercase sorts before lowercase, which puts AElig first and
// zwnj last. Every code point stays below 0x10000, the range CodeToText can write.
TEST(EntityTable, HoldsTheHtml401EntitiesSortedByName) {
    const auto table = EntityTable();
    ASSERT_EQ(table.size(), 252u);
    EXPECT_EQ(table.front().name, "AElig");
    EXPECT_EQ(table.back().name, "zwnj");
    std::size_t latin1 = 0;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(table[i - 1].name, table[i].name) << table[i].name;
        }
        EXPECT_LT(table[i].codePoint, 0x10000u) << table[i].name;
        if (table[i].codePoint >= 160 && table[i].codePoint <= 255) ++latin1;
        longest = std::max(longest, table[i].name.size());
        // Every entry is found again by the lookup.
        EXPECT_EQ(FindEntity(table[i].name), table[i].codePoint) << table[i].name;
    }
    EXPECT_EQ(latin1, 96u);  // nbsp .. yuml
    EXPECT_EQ(longest, 8u);  // thetasym
}

// Lookup is case-sensitive: yuml and Yuml give different values and Amp finds nothing. An empty
// name, or one sorting before or after every entry, gives an empty result.
TEST(EntityTable, KnownValuesAndCaseSensitiveLookup) {
    EXPECT_EQ(FindEntity("nbsp"), 160u);
    EXPECT_EQ(FindEntity("yuml"), 255u);
    EXPECT_EQ(FindEntity("Yuml"), 376u);
    EXPECT_EQ(FindEntity("quot"), 34u);
    EXPECT_EQ(FindEntity("lt"), 60u);
    EXPECT_EQ(FindEntity("gt"), 62u);
    EXPECT_EQ(FindEntity("euro"), 8364u);
    EXPECT_EQ(FindEntity("diams"), 9830u);
    EXPECT_EQ(FindEntity("Dagger"), 8225u);
    EXPECT_EQ(FindEntity("dagger"), 8224u);
    EXPECT_FALSE(FindEntity("Amp"));
    EXPECT_FALSE(FindEntity(""));
    EXPECT_FALSE(FindEntity("zzzz"));
    EXPECT_FALSE(FindEntity("AAAA"));
}

}  // namespace
}  // namespace kestrel
