#pragma once
// Which addresses a redirect may not lead to. A page on the open internet
// must not send the link check to the machine it runs on or into the
// network around it, so a redirect from a public address to an internal one
// is not followed (core/net/redirect_guard.h). A partner whose own URL is
// internal (an intranet site, a test server) is fetched as usual.

#include <functional>
#include <string_view>

namespace kestrel {

// True for an internal address: loopback (127.0.0.0/8, ::1), the
// unspecified address (0.0.0.0/8, ::, which reach this machine), private
// (10/8, 172.16/12, 192.168/16, fc00::/7) and link-local (169.254/16,
// fe80::/10); IPv4-mapped IPv6 addresses by their IPv4 part. An address that
// is no IP address text counts as internal.
bool IsInternalAddress(std::string_view ip);

// The classifier a fetch uses: IsInternalAddress, or another one in tests.
using AddressClassifier = std::function<bool(std::string_view ip)>;

}  // namespace kestrel
