#pragma once
// The links back found so far for the partner being checked.

#include <array>
#include <cstdint>

namespace kestrel {

// How a recorded link back is made (OR-ed together).
enum FoundLinkBits : std::uint32_t {
    kFoundText = 1,        // the user site's name in the anchor text
    kFoundBanner = 2,      // one of the user's banners in the anchor
    kFoundOtherImage = 4,  // another image in the anchor
};

struct FoundLinks {
    static constexpr std::int32_t kMaxLinks = 10;

    std::int32_t Count = 0;  // 0..10
    std::array<std::uint32_t, kMaxLinks> Bits{};

    void Reset() {
        Count = 0;
        Bits.fill(0);
    }
    // Records one more link; links beyond the tenth are ignored.
    void Add(std::uint32_t bits) {
        if (Count < kMaxLinks) Bits[static_cast<std::size_t>(Count++)] = bits;
    }
};

}  // namespace kestrel
