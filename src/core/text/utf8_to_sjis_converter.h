#pragma once
// UTF-8 -> Shift_JIS (code page 932) conversion of a raw page.
//
//   1. a byte below 0x80 is copied;
//   2. a lead byte announces the length of its sequence: 110xxxxx two bytes,
//      1110xxxx three, 11110xxx four, 111110xx five, 1111110x six; the
//      following bytes are taken as they are; a sequence that would run past
//      the end of the input ends the conversion;
//   3. the sequence is decoded and mapped to CP932: a two-byte result writes
//      both bytes, a one-byte result one byte; a character CP932 lacks writes
//      the substitute "?"; a sequence that is no valid UTF-8 (bad
//      continuation byte, overlong form, surrogate, five- and six-byte forms)
//      writes nothing;
//   4. any other byte from 0x80 (a stray continuation byte, 0xFE, 0xFF) is
//      skipped.
//
// The CP932 mapping is glibc iconv's, taken once into a table of the Basic
// Multilingual Plane on first use (CP932 has no character outside it).
// Output rule and event interval as for ConvertEucJpToSjis.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/util/events.h"

namespace kestrel {

std::size_t ConvertUtf8ToSjis(std::string_view in, std::span<char> out, const EventPump& pump = {});

// The CP932 form of one code point below 0x10000: 0 when CP932 lacks it, a
// value below 0x100 for a one-byte character, otherwise lead << 8 | trail.
std::uint16_t Cp932FromBmp(std::uint32_t codePoint);

}  // namespace kestrel
