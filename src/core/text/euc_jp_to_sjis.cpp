/*
 * Converts EUC-JP into Shift_JIS in the caller's buffer, one input character per loop pass,
 * stepping the event timer each pass and stopping at a truncated sequence or a full buffer.
 */
#include "core/text/euc_jp_to_sjis.h"

namespace kestrel {

std::size_t ConvertEucJpToSjis(std::string_view in, std::span<char> out, const EventPump& pump) {
    const auto [src, size, dst, cap] = BuffersOf(in, out);
    std::size_t i = 0;
    std::size_t o = 0;
    ConverterEventTimer events(pump);

    while (i < size) {
        events.Step();
        const unsigned c = src[i];
        if (c < 0x80) {
            if (o >= cap) break;
            dst[o++] = static_cast<char>(c);
            ++i;
            continue;
        }
        unsigned h = 0;
        unsigned l = 0;
        if (c >= 0xA0) {
            // A lead byte with no trail byte stops the loop instead of writing half a character.
            if (i + 1 >= size) break;
            h = c & 0x7F;
            l = src[i + 1] & 0x7Fu;
            i += 2;
        } else if (c == 0x8E) {
            if (i + 1 >= size) break;
            if (o >= cap) break;
            dst[o++] = static_cast<char>(src[i + 1]);
            i += 2;
            continue;
        } else if (c == 0x8F) {
            if (i + 2 >= size) break;
            h = src[i + 1] & 0x7Fu;
            l = src[i + 2] & 0x7Fu;
            i += 3;
        } else {
            if (o >= cap) break;
            dst[o++] = ' ';
            ++i;
            continue;
        }
        // Example: EUC A4 A2 gives h=0x24, l=0x22; h is even, so second=0xA0 and
        // first=0x25/2+0x70=0x82.
        const SjisPair pair = JisToSjis(h, l);
        if (o >= cap) break;
        dst[o++] = static_cast<char>(pair.first);
        // A first byte that took the last place stays written and counted.
        if (o >= cap) break;
        dst[o++] = static_cast<char>(pair.second);
    }
    return o;
}

}  // namespace kestrel
