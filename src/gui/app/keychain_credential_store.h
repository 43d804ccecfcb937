#pragma once
// The documents' passwords in the desktop's keyring (the Secret Service or
// KWallet, through QtKeychain). Never falls back to a plain-text file: when no
// keyring answers, every call fails and the caller keeps the secret itself.
//
// QtKeychain's jobs are asynchronous; each call here runs its job in a local
// event loop and gives up after a time-out.

#include <QString>

#include "core/settings/credential_store.h"

namespace kestrel {

class KeychainCredentialStore final : public CredentialStore {
public:
    static constexpr int kDefaultTimeoutMs = 5000;

    explicit KeychainCredentialStore(QString service = QStringLiteral("Kestrel"),
                                     int timeoutMs = kDefaultTimeoutMs);

    // Secrets are stored as bytes (the passwords are Shift_JIS); keys are
    // the document path (UTF-8) and the control name.
    std::optional<std::string> Get(const std::string& key) override;
    bool Set(const std::string& key, const std::string& secret) override;
    bool Remove(const std::string& key) override;

    // The last job's error text (empty after success).
    const QString& LastError() const { return m_lastError; }

private:
    QString m_service;
    int m_timeoutMs;
    QString m_lastError;
};

}  // namespace kestrel
