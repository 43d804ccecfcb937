/*
 * Builds password keys and keeps secrets in a map for the in-memory store, whose Set and Remove
 * always report success.
 */
#include "core/settings/credential_store.h"

namespace kestrel {

// "/x/a.lst" and "SmtpPasswordEdit" give "/x/a.lst|SmtpPasswordEdit".
std::string CredentialKey(std::string_view documentFullPath, std::string_view controlName) {
    std::string key(documentFullPath);
    key += '|';
    key += controlName;
    return key;
}

std::optional<std::string> MemoryCredentialStore::Get(const std::string& key) {
    const auto it = m_secrets.find(key);
    if (it == m_secrets.end()) return std::nullopt;
    return it->second;
}

bool MemoryCredentialStore::Set(const std::string& key, const std::string& secret) {
    m_secrets[key] = secret;
    return true;
}

bool MemoryCredentialStore::Remove(const std::string& key) {
    m_secrets.erase(key);
    return true;
}

}  // namespace kestrel
