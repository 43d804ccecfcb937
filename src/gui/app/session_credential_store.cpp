/*
 * Sends secrets to the backing store first and keeps the ones it refused in m_sessionOnly.
 * m_failed records that any refusal happened, and TakeFailureNotice reports that once.
 */
#include "gui/app/session_credential_store.h"

namespace kestrel {

std::optional<std::string> SessionCredentialStore::Get(const std::string& key) {
    // A secret the keyring refused this session is newer than what it holds.
    if (const auto it = m_sessionOnly.find(key); it != m_sessionOnly.end()) return it->second;
    if (!m_backing) return std::nullopt;
    return m_backing->Get(key);
}

bool SessionCredentialStore::Set(const std::string& key, const std::string& secret) {
    if (m_backing && m_backing->Set(key, secret)) {
        // Once the backing store keeps a secret, its in-memory copy is dropped, so Get reads the
        // stored one again.
        m_sessionOnly.erase(key);
        return true;
    }
    m_sessionOnly[key] = secret;
    m_failed = true;
    return false;
}

bool SessionCredentialStore::Remove(const std::string& key) {
    m_sessionOnly.erase(key);
    return !m_backing || m_backing->Remove(key);
}

bool SessionCredentialStore::TakeFailureNotice() {
    if (!m_failed || m_noticeTaken) return false;
    m_noticeTaken = true;
    return true;
}

}  // namespace kestrel
