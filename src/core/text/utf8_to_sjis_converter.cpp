/*
 * Converts UTF-8 into CP932 bytes through a table of all BMP code points, built by asking iconv
 * once per code point. The converter reads each lead byte's announced length from kLengths, checks
 * the sequence with Decode and writes the table entry, a "?" or nothing; stray bytes are skipped.
 * Table() builds the table on its first call as a function-local static, so the first conversion
 * or Cp932FromBmp pays for 63,488 iconv calls.
 */
#include "core/text/utf8_to_sjis_converter.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "core/text/euc_jp_to_sjis.h"

namespace kestrel {
namespace {

using Cp932Table = std::array<std::uint16_t, 0x10000>;

// Asks iconv once for every BMP code point (surrogates excluded).
std::unique_ptr<Cp932Table> BuildCp932Table() {
    auto table = std::make_unique<Cp932Table>();
    // Zero marks a code point without a CP932 form; the converter writes "?" for it.
    table->fill(0);
    iconv_t cd = iconv_open("CP932", "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open CP932 failed");
    for (std::uint32_t cp = 0; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        // UTF-32LE puts the low byte first; below 0x10000 the upper two bytes are always zero.
        char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF), 0, 0};
        char outBuf[8];
        char* src = in;
        std::size_t srcLeft = sizeof in;
        char* dst = outBuf;
        std::size_t dstLeft = sizeof outBuf;
        // Resets the conversion state so one code point cannot influence the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A code point iconv refuses keeps its 0 entry.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) continue;
        const std::size_t n = sizeof outBuf - dstLeft;
        const auto b0 = static_cast<unsigned char>(outBuf[0]);
        // Results of any other length also keep 0.
        if (n == 1) {
            (*table)[cp] = b0;
        } else if (n == 2) {
            (*table)[cp] =
                static_cast<std::uint16_t>((b0 << 8) | static_cast<unsigned char>(outBuf[1]));
        }
    }
    iconv_close(cd);
    return table;
}

const Cp932Table& Table() {
    static const std::unique_ptr<Cp932Table> table = BuildCp932Table();
    return *table;
}

// The length a lead byte announces; 0 for a byte that leads nothing.
constexpr std::array<std::uint8_t, 256> MakeLengths() {
    // Bytes 0x80-0xBF, 0xFE and 0xFF keep length 0.
    std::array<std::uint8_t, 256> len{};
    for (unsigned c = 0; c < 256; ++c) {
        if (c < 0x80)
            len[c] = 1;
        else if (c >= 0xC0 && c <= 0xDF)
            len[c] = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            len[c] = 3;
        else if (c >= 0xF0 && c <= 0xF7)
            len[c] = 4;
        else if (c >= 0xF8 && c <= 0xFB)
            len[c] = 5;
        else if (c >= 0xFC && c <= 0xFD)
            len[c] = 6;
    }
    return len;
}
constexpr std::array<std::uint8_t, 256> kLengths = MakeLengths();

constexpr bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Decodes a sequence of len bytes (2-4); returns false when it is no valid
// UTF-8 encoding of a scalar value.
bool Decode(const unsigned char* s, unsigned len, std::uint32_t& cp) {
    switch (len) {
        case 2:
            if (!IsContinuation(s[1])) return false;
            cp = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
            // The lower bound rejects overlong forms: C0 80 decodes to 0 and is refused.
            return cp >= 0x80;
        case 3:
            if (!IsContinuation(s[1]) || !IsContinuation(s[2])) return false;
            cp = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
            // Example: E3 81 82 gives (3<<12)|(1<<6)|2 = 0x3042 and is accepted; ED A0 80 gives
            // 0xD800, a surrogate, and is refused.
            return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF);
        case 4:
            if (!IsContinuation(s[1]) || !IsContinuation(s[2]) || !IsContinuation(s[3]))
                return false;
            cp = ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) |
                 (s[3] & 0x3Fu);
            // Leads F5-F7 produce values above 0x10FFFF, e.g. F5 gives at least 0x140000, and are
            // refused here.
            return cp >= 0x10000 && cp <= 0x10FFFF;
        default:
            // Five- and six-byte lengths land here, so such sequences are consumed but write
            // nothing.
            return false;
    }
}

}  // namespace

std::uint16_t Cp932FromBmp(std::uint32_t codePoint) {
    return codePoint < 0x10000 ? Table()[codePoint] : 0;
}

std::size_t ConvertUtf8ToSjis(std::string_view in, std::span<char> out, const EventPump& pump) {
    const Cp932Table& table = Table();
    const auto [src, size, dst, cap] = BuffersOf(in, out);
    std::size_t i = 0;
    std::size_t o = 0;
    ConverterEventTimer events(pump);

    while (i < size) {
        events.Step();
        const unsigned char c = src[i];
        if (c < 0x80) {
            if (o >= cap) break;
            dst[o++] = static_cast<char>(c);
            ++i;
            continue;
        }
        const unsigned len = kLengths[c];
        if (len == 0) {  // stray continuation byte, 0xFE, 0xFF
            ++i;
            continue;
        }
        // i < size, so size - i cannot underflow; a truncated final sequence ends the conversion
        // with its bytes unread.
        if (len > size - i) break;
        std::uint32_t cp = 0;
        const bool valid = Decode(src + i, len, cp);
        // The whole announced length is consumed even when decoding fails, so a bad continuation
        // byte is dropped together with its lead.
        i += len;
        if (!valid) continue;
        // A valid four-byte sequence decodes to at least 0x10000 and so always writes "?".
        const std::uint16_t mapped = cp < 0x10000 ? table[cp] : 0;
        if (mapped == 0) {
            if (o >= cap) break;
            dst[o++] = '?';
        } else if (mapped < 0x100) {
            if (o >= cap) break;
            dst[o++] = static_cast<char>(mapped);
        } else {
            if (o >= cap) break;
            dst[o++] = static_cast<char>(mapped >> 8);
            // As in the EUC converter, a lead byte that filled the last place stays written.
            if (o >= cap) break;
            dst[o++] = static_cast<char>(mapped & 0xFF);
        }
    }
    return o;
}

}  // namespace kestrel
