/*
 * Classifies IP address text by parsing it first as IPv4, then as IPv6; an IPv4-mapped IPv6
 * address is judged by its last four bytes with the IPv4 rule, and text that parses as neither
 * counts as internal.
 */
#include "core/net/address_class.h"

#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <string>

namespace kestrel {
namespace {

bool IsInternalV4(const std::array<std::uint8_t, 4>& a) {
    // Masking the second byte with 0xF0 keeps 172.16 through 172.31, for example 31 (0x1F) gives
    // 0x10.
    return a[0] == 127 || a[0] == 0 || a[0] == 10 || (a[0] == 172 && (a[1] & 0xF0) == 16) ||
           (a[0] == 192 && a[1] == 168) || (a[0] == 169 && a[1] == 254);
}

}  // namespace

bool IsInternalAddress(std::string_view ip) {
    const std::string text(ip);
    std::array<std::uint8_t, 4> v4{};
    if (inet_pton(AF_INET, text.c_str(), v4.data()) == 1) return IsInternalV4(v4);
    std::array<std::uint8_t, 16> v6{};
    if (inet_pton(AF_INET6, text.c_str(), v6.data()) != 1) return true;
    bool zeroPrefix = true;  // the first 10 bytes are zero
    for (int k = 0; k < 10; ++k) zeroPrefix = zeroPrefix && v6[k] == 0;
    // Bytes 10 and 11 set to 0xFF after ten zero bytes mark the ::ffff:a.b.c.d form.
    if (zeroPrefix && v6[10] == 0xFF && v6[11] == 0xFF)
        return IsInternalV4({v6[12], v6[13], v6[14], v6[15]});
    bool zeroTo14 =
        zeroPrefix && v6[10] == 0 && v6[11] == 0 && v6[12] == 0 && v6[13] == 0 && v6[14] == 0;
    if (zeroTo14 && (v6[15] == 0 || v6[15] == 1)) return true;  // :: and ::1
    if ((v6[0] & 0xFE) == 0xFC) return true;                    // fc00::/7
    if (v6[0] == 0xFE && (v6[1] & 0xC0) == 0x80) return true;   // fe80::/10
    return false;
}

}  // namespace kestrel
