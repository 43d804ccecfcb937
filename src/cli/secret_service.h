#pragma once
// The desktop's Secret Service (libsecret), read the way the window's
// keyring entries are written: the schema "org.qt.keychain" with the
// attributes user (the credential key: the document's path and the control
// name), server (the service, "Kestrel") and type ("base64": the window
// stores the secret's bytes Base64-encoded; "plaintext" is read too).

#include <optional>
#include <string>

namespace kestrel::cli {

inline constexpr const char* kKeyringService = "Kestrel";

// The secret kept under key; nullopt when there is none, no Secret Service
// answers, or its keyring stays locked.
std::optional<std::string> LookUpKeyringSecret(const std::string& key);

}  // namespace kestrel::cli
