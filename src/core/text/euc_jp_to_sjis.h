#pragma once
// EUC-JP -> Shift_JIS conversion of a raw page, byte for byte by fixed rules
// (no library mapping): the JIS X 0208 code of a two-byte character is
// transformed arithmetically into its Shift_JIS form.
//
//   1. a byte below 0x80 is copied;
//   2. a byte 0xA0-0xFF leads a two-byte character: with the next byte t the
//      JIS code ((lead & 0x7F) << 8) | (t & 0x7F) is written in its Shift_JIS
//      form; a lead byte at the very end of the input ends the conversion;
//   3. 0x8E (single shift 2): the next byte (half-width katakana) is copied;
//   4. 0x8F (single shift 3): the next two bytes form a JIS code that is
//      transformed as in rule 2 (a JIS X 0212 character comes out as the
//      JIS X 0208 character of the same code); an incomplete sequence at the
//      end ends the conversion;
//   5. any other byte 0x80-0x9F becomes one space.
//
// Output: bytes are appended to out; writing a byte when out is full ends the
// conversion, keeping what was written (a two-byte character whose first byte
// takes the last free place keeps that byte). The result is the number of
// bytes written. The event pump runs every kConverterEventInterval input
// characters.

#include <cstddef>
#include <span>
#include <string_view>

#include "core/util/events.h"

namespace kestrel {

// Input characters the converters handle between two runs of the event pump.
inline constexpr std::size_t kConverterEventInterval = 8193;

// What both converters start from: the input as bytes and the output space.
struct ConverterBuffers {
    const unsigned char* src;
    std::size_t size;
    char* dst;
    std::size_t cap;
};
inline ConverterBuffers BuffersOf(std::string_view in, std::span<char> out) {
    return {reinterpret_cast<const unsigned char*>(in.data()), in.size(), out.data(), out.size()};
}

// Runs the event pump once every kConverterEventInterval steps of a converter.
class ConverterEventTimer final {
public:
    explicit ConverterEventTimer(const EventPump& pump) : m_pump(pump) {}
    void Step() {
        if (--m_left == 0) {
            m_left = kConverterEventInterval;
            RunPendingEvents(m_pump);
        }
    }

private:
    const EventPump& m_pump;
    std::size_t m_left = kConverterEventInterval;
};

// The Shift_JIS bytes of the JIS code (h, l). Defined for the whole byte
// range so that any input byte pair gives a result; for the JIS X 0208 range
// (0x21-0x7E each) it is the standard transformation.
struct SjisPair {
    unsigned char first;
    unsigned char second;
};
inline constexpr SjisPair JisToSjis(unsigned h, unsigned l) {
    unsigned second = 0;
    if (h & 1u) {
        second = l + 0x1F;
        if (second >= 0x7F) ++second;
    } else {
        second = l + 0x7E;
    }
    unsigned first = (h + 1) / 2 + 0x70;
    if (first > 0x9F) first += 0x40;
    return {static_cast<unsigned char>(first), static_cast<unsigned char>(second)};
}

std::size_t ConvertEucJpToSjis(std::string_view in, std::span<char> out,
                               const EventPump& pump = {});

}  // namespace kestrel
