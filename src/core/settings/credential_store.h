#pragma once
// Where the login passwords of a document live instead of the document
// file. The platform's keyring implements this in the program; tests and the
// command-line tools use the in-memory store.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// Control names that form the keys of the two passwords.
inline constexpr std::string_view kBBSPasswordKeyName = "BBSPasswordEdit";
inline constexpr std::string_view kWebMailPasswordKeyName = "WebMailPasswordEdit";
inline constexpr std::string_view kSmtpPasswordKeyName = "SmtpPasswordEdit";

// The key of a document's password: the document's full path and the control
// name, joined by '|'.
std::string CredentialKey(std::string_view documentFullPath, std::string_view controlName);

class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // The secret kept under key; nullopt when there is none.
    virtual std::optional<std::string> Get(const std::string& key) = 0;
    // Keeps secret under key, replacing what was there; false when it failed.
    virtual bool Set(const std::string& key, const std::string& secret) = 0;
    // Forgets key; true also when there was nothing to forget.
    virtual bool Remove(const std::string& key) = 0;
};

class MemoryCredentialStore final : public CredentialStore {
public:
    std::optional<std::string> Get(const std::string& key) override;
    bool Set(const std::string& key, const std::string& secret) override;
    bool Remove(const std::string& key) override;

    std::size_t Size() const { return m_secrets.size(); }

private:
    std::map<std::string, std::string, std::less<>> m_secrets;
};

}  // namespace kestrel
