/*
 * Tests the Shift_JIS helpers: searching and cutting that respect double-byte characters,
 * fixed-width fields, ASCII-only case rules and URL checks, and the CP932 codec with its
 * substitutions for input it cannot convert.
 */
#include "core/text/sjis.h"

#include <gtest/gtest.h>

#include "core/support/sjis_literal.h"
#include "core/text/codec.h"

namespace kestrel {
namespace {
using test::S;

TEST(SjisFind, MatchesOnlyOnCharacterBoundaries) {
    // "ソ" is 0x83 0x5C: its second byte is a backslash.
    const std::string text = S("ソ") + "\\x";
    // The 0x5C trail byte at offset 1 must not match, so the first match is the real backslash at
    // offset 2.
    EXPECT_EQ(SjisFind(text, "\\"), 2u);
    EXPECT_EQ(SjisFind(text, "\\x"), 2u);
    EXPECT_EQ(SjisFind(S("表"), "\\"), std::string_view::npos);  // 0x95 0x5C
    EXPECT_TRUE(SjisContains("xxabyy", "ab"));
    EXPECT_FALSE(SjisContains("xxabyy", "AB"));
    EXPECT_EQ(SjisFind("abc", ""), 0u);
    // The third argument is the start offset, so the match at 0 is passed over.
    EXPECT_EQ(SjisFind("abcabc", "abc", 1), 3u);
    EXPECT_EQ(SjisFind("ab", "abc"), std::string_view::npos);
}

TEST(SjisCut, NeverSplitsADoubleByteCharacter) {
    const std::string text = "a" + S("日本");  // 1 + 2 + 2 bytes
    EXPECT_EQ(SjisCut(text, 5), text);
    EXPECT_EQ(SjisCut(text, 4), "a" + S("日"));
    EXPECT_EQ(SjisCut(text, 2), "a");
    EXPECT_EQ(SjisCut(text, 0), "");
    // ByteCut, unlike SjisCut, cuts at the byte count even inside a character.
    EXPECT_EQ(ByteCut(text, 2).size(), 2u);
}

TEST(FixedField, PadsCutsAndTrims) {
    // FixedField pads with spaces to the width and cuts longer text to it.
    EXPECT_EQ(FixedField("2008/6/15", 10), "2008/6/15 ");
    EXPECT_EQ(FixedField("2008/06/15x", 10), "2008/06/15");
    // Trailing NULs, spaces and tabs are trimmed; the explicit length 8 keeps the embedded NULs in
    // the string.
    EXPECT_EQ(TrimFixedField(std::string("dede\0\0 \t", 8)), "dede");
    EXPECT_EQ(TrimFixedField("   "), "");
}

TEST(Ascii, CaseRulesTouchOnlyAsciiLetters) {
    EXPECT_EQ(LowerAscii("HTTP://A" + S("Ａ")), "http://a" + S("Ａ"));
    EXPECT_TRUE(StartsWithNoCase("HTTPS://x", "https:"));
    EXPECT_FALSE(StartsWithNoCase("http", "https:"));
    EXPECT_TRUE(IsUrlMissing(""));
    EXPECT_TRUE(IsUrlMissing("HTTP://"));
    EXPECT_FALSE(IsUrlMissing("http://a"));
}

TEST(Codec, RoundTripsJapaneseAndSubstitutesWhatCp932Lacks) {
    const std::string utf8 = "相互リンク ～ ①髙 \\~";
    const std::string sjis = Utf8ToSjis(utf8);
    EXPECT_EQ(sjis.substr(0, 4), "\x91\x8A\x8C\xDD");
    EXPECT_EQ(SjisToUtf8(sjis), utf8);
    // U+1F600 has no CP932 form; the rest survives.
    EXPECT_EQ(Utf8ToSjis("a\xF0\x9F\x98\x80z"), "a?z");
    // Malformed UTF-8 and a truncated sequence.
    EXPECT_EQ(Utf8ToSjis("a\xFFz\xE3\x81"), "a?z?");
    // A lone lead byte at the end, and an undefined pair.
    EXPECT_EQ(SjisToUtf8("a\x82"), "a\xEF\xBF\xBD");
    EXPECT_EQ(SjisToUtf8("\x85\x40z"), "\xEF\xBF\xBDz");
}

}  // namespace
}  // namespace kestrel
