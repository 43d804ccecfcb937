/*
 * Converts Shift_JIS text to ISO-2022-JP one line at a time and wraps the result as an RFC 2047
 * encoded word. SjisLineToIso2022Jp walks the bytes with a single mode flag, so an escape sequence
 * is written only when the mode changes. Each non-ASCII character takes one of three routes:
 * half-width katakana go through a table, with Composed joining a following mark; vendor rows go
 * through a short pair list; everything else goes through the row-and-cell arithmetic.
 * Base64Encode then turns the converted bytes into the text that EncodedWord wraps.
 */
#include "core/contact/iso2022jp.h"

#include <array>
#include <cstdint>

namespace kestrel {
namespace {

constexpr std::string_view kToKanji = "\x1b$B";
constexpr std::string_view kToAscii = "\x1b(B";
// The full-width question mark of JIS X 0208.
constexpr std::uint16_t kJisQuestion = 0x2129;

// JIS X 0208 codes of the half-width katakana 0xA1-0xDF.
constexpr std::array<std::uint16_t, 63> kHalfWidthKana = {
    0x2123, 0x2156, 0x2157, 0x2122, 0x2126, 0x2572, 0x2521, 0x2523,  // A1-A8
    0x2525, 0x2527, 0x2529, 0x2563, 0x2565, 0x2567, 0x2543, 0x213C,  // A9-B0
    0x2522, 0x2524, 0x2526, 0x2528, 0x252A, 0x252B, 0x252D, 0x252F,  // B1-B8
    0x2531, 0x2533, 0x2535, 0x2537, 0x2539, 0x253B, 0x253D, 0x253F,  // B9-C0
    0x2541, 0x2544, 0x2546, 0x2548, 0x254A, 0x254B, 0x254C, 0x254D,  // C1-C8
    0x254E, 0x254F, 0x2552, 0x2555, 0x2558, 0x255B, 0x255E, 0x255F,  // C9-D0
    0x2560, 0x2561, 0x2562, 0x2564, 0x2566, 0x2568, 0x2569, 0x256A,  // D1-D8
    0x256B, 0x256C, 0x256D, 0x256F, 0x2573, 0x212B, 0x212C,          // D9-DF
};

constexpr unsigned char kVoicedMark = 0xDE;
constexpr unsigned char kSemiVoicedMark = 0xDF;

bool IsHalfWidthKana(unsigned char c) {
    return c >= 0xA1 && c <= 0xDF;
}

// The composed code of kana c followed by mark, or 0.
std::uint16_t Composed(unsigned char c, unsigned char mark) {
    // c is in 0xA1-0xDF here, so c - 0xA1 is 0 to 62, inside the 63-entry table.
    const std::uint16_t base = kHalfWidthKana[c - 0xA1];
    const bool kaToTo = c >= 0xB6 && c <= 0xC4;  // カ-ト rows
    const bool ha = c >= 0xCA && c <= 0xCE;      // ハ row
    // The voiced form is taken as the code one after the plain kana, and the semi-voiced form (ha
    // row only) as two after. Any other pair gives 0, which the caller reads as no composition.
    if (mark == kVoicedMark) {
        if (c == 0xB3) return 0x2574;  // ヴ
        if (kaToTo || ha) return static_cast<std::uint16_t>(base + 1);
    } else if (mark == kSemiVoicedMark && ha) {
        return static_cast<std::uint16_t>(base + 2);
    }
    return 0;
}

bool IsVendorLead(unsigned char c) {
    return c == 0x87 || c == 0xED || c == 0xEE || c == 0xFA || c == 0xFB || c == 0xFC;
}

// The JIS X 0208 code of a vendor character, or the question mark.
std::uint16_t VendorEquivalent(unsigned char c1, unsigned char c2) {
    struct Pair {
        std::uint16_t Vendor;
        std::uint16_t Jis;
    };
    static constexpr std::array<Pair, 12> kPairs = {{
        {0x8790, 0x2262},  // ≒
        {0x8791, 0x2261},  // ≡
        {0x8792, 0x2269},  // ∫
        {0x8795, 0x2265},  // √
        {0x8796, 0x225D},  // ⊥
        {0x8797, 0x225C},  // ∠
        {0x879A, 0x2268},  // ∵
        {0x879B, 0x2241},  // ∩
        {0x879C, 0x2240},  // ∪
        {0xEEF9, 0x224C},  // ￢
        {0xFA54, 0x224C},  // ￢
        {0xFA5B, 0x2268},  // ∵
    }};
    // The two bytes form one 16-bit key: 0x87 and 0x90 give 0x8790. A linear search over the
    // twelve pairs finds it, and any vendor character not listed becomes the question mark.
    const std::uint16_t code = static_cast<std::uint16_t>((c1 << 8) | c2);
    for (const Pair& pair : kPairs) {
        if (pair.Vendor == code) return pair.Jis;
    }
    return kJisQuestion;
}

// The arithmetic from a Shift_JIS byte pair to its JIS X 0208 row and cell.
std::uint16_t SjisPairToJis(unsigned char c1, unsigned char c2) {
    // Lead bytes from 0xE0 are moved down by 0x40 so that they continue the 0x81-0x9F range, each
    // lead byte covering two rows.
    int c = c1 >= 0xE0 ? c1 - 0x40 : c1;
    int row = (c - 0x70) * 2;
    int cell = 0;
    // Trail bytes below 0x9F give the odd row of the pair and those from 0x9F the even row. From
    // 0x80 one is subtracted because 0x7F is never a trail byte. Example: 0x81 0x40 gives row
    // 0x21, cell 0x21, so 0x2121; 0x88 0x9F gives row 0x30, cell 0x21, so 0x3021.
    if (c2 < 0x9F) {
        row -= 1;
        cell = c2 - 0x1F;
        if (c2 >= 0x80) cell -= 1;
    } else {
        cell = c2 - 0x7E;
    }
    return static_cast<std::uint16_t>(((row & 0xFF) << 8) | (cell & 0xFF));
}

void PutJis(std::string& out, std::uint16_t code) {
    // The high byte (row) is written first, then the low byte (cell).
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

}  // namespace

std::string SjisLineToIso2022Jp(std::string_view line) {
    std::string out;
    // The extra room covers escape sequences and kana that grow from one byte to two.
    out.reserve(line.size() + line.size() / 2 + 8);
    bool kanji = false;
    const auto enterKanji = [&] {
        if (!kanji) out += kToKanji;
        kanji = true;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x80) {
            // Any byte below 0x80, CR and LF included, returns to ASCII mode first.
            if (kanji) out += kToAscii;
            kanji = false;
            out += static_cast<char>(c);
            continue;
        }
        enterKanji();
        if (IsHalfWidthKana(c)) {
            // At the end of the line next is 0, which Composed never accepts, so the kana is
            // written alone.
            const auto next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
            if (const std::uint16_t composed = Composed(c, next)) {
                PutJis(out, composed);
                // The mark byte is consumed together with the kana. A mark with no composed form
                // is left for the next pass, where it is written as its own character.
                ++i;
            } else {
                PutJis(out, kHalfWidthKana[c - 0xA1]);
            }
            continue;
        }
        // A lead byte with no trail byte ends the line as the question mark.
        if (i + 1 == line.size()) {
            PutJis(out, kJisQuestion);
            break;
        }
        const auto c2 = static_cast<unsigned char>(line[++i]);
        PutJis(out, IsVendorLead(c) ? VendorEquivalent(c, c2) : SjisPairToJis(c, c2));
    }
    // Ending in ASCII mode lets each converted line be joined to the next without carrying the
    // kanji state across.
    if (kanji) out += kToAscii;
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Only full three-byte groups are handled here; for 4 bytes the loop runs once and one byte is
    // left over.
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                                (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) |
                                std::uint8_t(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One leftover byte gives two characters and "==", two give three characters and "="; "M"
    // encodes as "TQ==".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (rest == 2) v |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string EncodedWord(std::string_view sjis) {
    // An empty text gives an empty string rather than an empty encoded word.
    if (sjis.empty()) return {};
    return "=?ISO-2022-JP?B?" + Base64Encode(SjisLineToIso2022Jp(sjis)) + "?=";
}

}  // namespace kestrel
