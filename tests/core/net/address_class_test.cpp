/*
 * Checks IsInternalAddress against a table of IPv4 and IPv6 literals, each paired with whether it
 * should count as internal. The rows sit on both sides of each range edge and include IPv4-mapped
 * IPv6 forms. Empty or unparsable text is expected to count as internal.
 */
#include "core/net/address_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

TEST(IsInternalAddress, TellsInternalFromPublicAddresses) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"127.0.0.1", true},
        {"127.255.1.2", true},
        {"0.0.0.0", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"172.15.0.1", false},
        {"172.32.0.1", false},
        {"192.168.10.1", true},
        {"192.169.0.1", false},
        {"169.254.169.254", true},
        {"169.253.0.1", false},
        {"8.8.8.8", false},
        {"203.0.113.7", false},
        {"::1", true},
        {"::", true},
        {"fc00::1", true},
        {"fd12:3456::1", true},
        {"fe80::1", true},
        {"febf::1", true},
        {"fec0::1", false},
        {"2001:db8::1", false},
        {"::ffff:127.0.0.1", true},
        {"::ffff:192.168.0.1", true},
        {"::ffff:8.8.8.8", false},
        {"::2", false},
        {"", true},
        {"not-an-address", true},
    };
    // All rows share one test, so the address is streamed into the failure message to name the row
    // that failed.
    for (const auto& [ip, internal] : cases) EXPECT_EQ(IsInternalAddress(ip), internal) << ip;
}

}  // namespace
}  // namespace kestrel
