/*
 * Installs a pre-request callback on a libcurl handle. The first address a transfer connects to
 * fixes the origin, and Reset clears it before a new attempt.
 */
#include "core/net/redirect_guard.h"

#include <utility>

namespace kestrel {

RedirectGuard::RedirectGuard(AddressClassifier classify)
    : m_classify(classify ? std::move(classify) : AddressClassifier(IsInternalAddress)) {}

void RedirectGuard::Install(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &RedirectGuard::OnPrereq);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
}

void RedirectGuard::Reset() {
    m_originInternal.reset();
    m_refused = false;
}

int RedirectGuard::Check(const char* address) {
    // A null address is classified as an empty string.
    const bool internal = m_classify(address ? address : "");
    if (!m_originInternal) m_originInternal = internal;
    if (internal && !*m_originInternal) {
        m_refused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

int RedirectGuard::OnPrereq(void* self, char* primaryIp, char* /*localIp*/, int /*primaryPort*/,
                            int /*localPort*/) {
    return static_cast<RedirectGuard*>(self)->Check(primaryIp);
}

}  // namespace kestrel
