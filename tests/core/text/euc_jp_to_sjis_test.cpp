/*
 * Tests ConvertEucJpToSjis against a table of fixed cases, against iconv over every JIS X 0208
 * cell, at small output capacities, and for how often it calls the event pump. Each check goes
 * through Convert, which gives the converter a zero-filled buffer of cap bytes and cuts it to the
 * returned byte count.
 */
#include "core/text/euc_jp_to_sjis.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {
using test::S;

std::string Convert(std::string_view in, std::size_t cap = 1 << 20) {
    std::string out(cap, '\0');
    out.resize(ConvertEucJpToSjis(in, out));
    return out;
}

struct Case {
    const char* name;
    std::string in;
    std::string out;
};

TEST(ConvertEucJpToSjis, ConvertsByTheFixedRules) {
    const std::vector<Case> cases = {
        {"ascii copied", "abc<>\n", "abc<>\n"},
        {"kanji B0A1", "\xB0\xA1", "\x88\x9F"},
        {"hiragana a", "\xA4\xA2", "\x82\xA0"},
        {"odd row low byte skips 7F", "\xB1\xE0", "\x89\x80"},
        {"row 0x7E", "\xFE\xFE", "\xEF\xFC"},
        {"half-width katakana", "\x8E\xB1", "\xB1"},
        {"single shift 3 takes the 0208 cell", "\x8F\xB0\xA1", "\x88\x9F"},
        {"lone 85 becomes a space",
         "a\x85"
         "b",
         "a b"},
        {"any C1 byte becomes a space", "\x80\x9F", "  "},
        {"lead at the end ends", "ab\xB0", "ab"},
        {"8E at the end ends", "ab\x8E", "ab"},
        {"incomplete 8F ends", "ab\x8F\xB0", "ab"},
        {"trail taken without checking",
         "\xB0"
         "A",
         "\x88\xBF"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Convert(c.in), c.out) << c.name;
}

TEST(ConvertEucJpToSjis, AgreesWithIconvOnJisX0208) {
    // Every JIS X 0208 cell, as iconv converts the ones it knows.
    iconv_t cd = iconv_open("SHIFT_JIS", "EUC-JP");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int compared = 0;
    for (unsigned h = 0xA1; h <= 0xFE; ++h) {
        for (unsigned l = 0xA1; l <= 0xFE; ++l) {
            char in[2] = {static_cast<char>(h), static_cast<char>(l)};
            char out[4];
            char* src = in;
            char* dst = out;
            std::size_t srcLeft = 2, dstLeft = 4;
            // Resets iconv's shift state so nothing carries over from the previous cell.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) continue;
            ASSERT_EQ(Convert({in, 2}), std::string(out, 4 - dstLeft)) << std::hex << h << l;
            ++compared;
        }
    }
    iconv_close(cd);
    // Of the 94 × 94 = 8836 cells, more than 6000 must have been compared, so an iconv that
    // rejects most of them fails the test.
    EXPECT_GT(compared, 6000);
}

TEST(ConvertEucJpToSjis, StopsAtTheOutputCapacity) {
    EXPECT_EQ(Convert("abc", 2), "ab");
    // A two-byte character whose first byte takes the last place keeps it.
    EXPECT_EQ(Convert("a\xB0\xA1", 2), "a\x88");
    // With cap 3 the second character keeps only its first byte, 0x88.
    EXPECT_EQ(Convert("\xB0\xA1\xB0\xA1", 3), "\x88\x9F\x88");
    // A zero capacity writes nothing.
    EXPECT_EQ(Convert("ab", 0), "");
}

TEST(ConvertEucJpToSjis, LetsEventsRunEvery8193Characters) {
    int calls = 0;
    const EventPump pump = [&] { ++calls; };
    // 3 × 8193 × 2 = 49158 bytes; three pump calls means one call per full 8193 characters.
    const std::string in(8193 * 3 * 2, '\xA4');  // 3 * 8193 two-byte characters
    // As large as the input, which is enough here since each two-byte character gives two bytes.
    std::string out(in.size(), '\0');
    ConvertEucJpToSjis(in, out, pump);
    EXPECT_EQ(calls, 3);
}

TEST(ConvertEucJpToSjis, JapaneseSentence) {
    // "日本語のページ" in EUC-JP.
    const std::string euc = "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xDA\xA1\xBC\xA5\xB8";
    EXPECT_EQ(Convert(euc), S("日本語のページ"));
}

}  // namespace
}  // namespace kestrel
