#pragma once
// The credential store the windows use: it hands every secret to a backing
// store (the desktop's keyring) and, when that store cannot keep one, holds
// it in memory for the rest of the session instead. A secret is never written
// anywhere in the clear. The first failure is reported once, so that the main
// window can say in its status bar that the passwords were not stored.

#include <map>
#include <optional>
#include <string>

#include "core/settings/credential_store.h"

namespace kestrel {

class SessionCredentialStore final : public CredentialStore {
public:
    // backing may be null: the secrets then live in memory only.
    explicit SessionCredentialStore(CredentialStore* backing) : m_backing(backing) {}

    std::optional<std::string> Get(const std::string& key) override;
    // True when the backing store kept the secret; false when only this
    // session keeps it.
    bool Set(const std::string& key, const std::string& secret) override;
    bool Remove(const std::string& key) override;

    // True once, after the first secret the backing store could not keep.
    bool TakeFailureNotice();
    // Secrets held only in memory.
    std::size_t SessionOnlyCount() const { return m_sessionOnly.size(); }

private:
    CredentialStore* m_backing;
    std::map<std::string, std::string, std::less<>> m_sessionOnly;
    bool m_failed = false;
    bool m_noticeTaken = false;
};

}  // namespace kestrel
