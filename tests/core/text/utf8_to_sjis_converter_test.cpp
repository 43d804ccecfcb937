/*
 * Tests ConvertUtf8ToSjis on fixed cases, including malformed UTF-8 that is consumed without
 * output, against Utf8ToSjis on mixed Japanese text, at small output capacities, and for its event
 * pump calls; Cp932FromBmp is checked directly. Convert hands the converter a buffer of cap bytes
 * and keeps the returned count.
 */
#include "core/text/utf8_to_sjis_converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/sjis_literal.h"
#include "core/text/codec.h"

namespace kestrel {
namespace {
using test::S;

std::string Convert(std::string_view in, std::size_t cap = 1 << 20) {
    std::string out(cap, '\0');
    out.resize(ConvertUtf8ToSjis(in, out));
    return out;
}

struct Case {
    const char* name;
    std::string in;
    std::string out;
};

TEST(ConvertUtf8ToSjis, ConvertsByTheFixedRules) {
    const std::vector<Case> cases = {
        {"ascii copied", "a<b>\r\n", "a<b>\r\n"},
        {"hiragana a", "\xE3\x81\x82", "\x82\xA0"},
        {"stray continuation dropped",
         "a\x80"
         "b",
         "ab"},
        {"FE and FF dropped",
         "\xFE\xFF"
         "x",
         "x"},
        {"three-byte sequence cut by the end", "ab\xE3\x81", "ab"},
        {"four-byte sequence cut by the end", "ab\xF0\x9F\x98", "ab"},
        {"half-width katakana is one byte", "\xEF\xBD\xB1", "\xB1"},
        {"yen sign maps to one byte", "\xC2\xA5", "\x5C"},
        {"wave dash", "\xE3\x80\x9C", "\x81\x60"},
        {"NEC special circled one", "\xE2\x91\xA0", "\x87\x40"},
        {"IBM extension", "\xE9\xAB\x99", "\xFB\xFC"},
        {"character CP932 lacks gives ?", "\xE2\x82\xAC", "?"},
        {"emoji gives ?", "\xF0\x9F\x98\x80", "?"},
        {"bad continuation writes nothing, bytes taken",
         "\xE3"
         "ab"
         "c",
         "c"},
        {"overlong form writes nothing",
         "\xC0\xAF"
         "x",
         "x"},
        {"surrogate writes nothing",
         "\xED\xA0\x80"
         "x",
         "x"},
        {"five-byte form writes nothing",
         "\xF8\x88\x80\x80\x80"
         "x",
         "x"},
        {"six-byte form writes nothing",
         "\xFC\x84\x80\x80\x80\x80"
         "x",
         "x"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Convert(c.in), c.out) << c.name;
}

TEST(ConvertUtf8ToSjis, AgreesWithTheCodecOnJapaneseText) {
    const std::string text =
        "相互リンクのお願い：当サイト「ケストレル」は、日本語のページです。"
        "ｶﾀｶﾅ、①②、髙橋、〜～、ABCｘｙｚ。";
    // Both converters must give the same bytes for a sentence mixing kanji, kana of both widths,
    // full-width letters and symbols.
    EXPECT_EQ(Convert(text), Utf8ToSjis(text));
}

TEST(ConvertUtf8ToSjis, StopsAtTheOutputCapacity) {
    EXPECT_EQ(Convert("abc", 2), "ab");
    // With cap 2 the hiragana's second byte does not fit after "a", so only its first byte is
    // kept.
    EXPECT_EQ(Convert("a\xE3\x81\x82", 2), "a\x82");
    // A two-byte result that fills the buffer leaves no room for "b".
    EXPECT_EQ(Convert("\xE3\x81\x82"
                      "b",
                      2),
              "\x82\xA0");
}

TEST(ConvertUtf8ToSjis, LetsEventsRunEvery8193Characters) {
    int calls = 0;
    const EventPump pump = [&] { ++calls; };
    std::string in;
    // 8193 × 2 three-byte characters, 49158 bytes, give two pump calls, one per 8193 characters.
    for (int i = 0; i < 8193 * 2; ++i) in += "\xE3\x81\x82";
    std::string out(in.size(), '\0');
    ConvertUtf8ToSjis(in, out, pump);
    EXPECT_EQ(calls, 2);
}

TEST(Cp932FromBmp, MapsOneAndTwoByteCharacters) {
    EXPECT_EQ(Cp932FromBmp(0x3042), 0x82A0);
    EXPECT_EQ(Cp932FromBmp(0xFF71), 0xB1);
    // 0 means no CP932 form, both for a BMP code point the table lacks and for one beyond the BMP.
    EXPECT_EQ(Cp932FromBmp(0x20AC), 0);
    EXPECT_EQ(Cp932FromBmp(0x1F600), 0);
}

}  // namespace
}  // namespace kestrel
