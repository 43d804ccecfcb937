#pragma once
// Keeps one transfer from being redirected from a public address to an
// internal one (core/net/address_class.h). libcurl asks the guard before it
// sends each request of the transfer, with the address of the connection it
// actually uses (a reused connection included), so a host name that resolves
// to an internal address is caught as well. The first request decides: when
// it goes to an internal address, the transfer may go anywhere; when it goes
// to a public one, a later request to an internal address is refused and the
// transfer ends with CURLE_ABORTED_BY_CALLBACK. Internal to the fetch layer.

#include <curl/curl.h>

#include <optional>
#include <string>

#include "core/net/address_class.h"

namespace kestrel {

class RedirectGuard final {
public:
    explicit RedirectGuard(AddressClassifier classify);
    RedirectGuard(const RedirectGuard&) = delete;
    RedirectGuard& operator=(const RedirectGuard&) = delete;

    // Hooks the guard into easy (which must not outlive the guard's use).
    void Install(CURL* easy);
    // Before the transfer starts again from its URL.
    void Reset();
    // True when the guard refused a request of the transfer.
    bool Refused() const { return m_refused; }

private:
    int Check(const char* address);
    static int OnPrereq(void* self, char* primaryIp, char* localIp, int primaryPort, int localPort);

    AddressClassifier m_classify;
    std::optional<bool> m_originInternal;
    bool m_refused = false;
};

}  // namespace kestrel
