/*
 * Reads a secret from the desktop's Secret Service with a fixed keychain schema.
 * LookUpKeyringSecret tries the entry typed "base64" first and decodes it, and looks for the
 * "plaintext" entry only when the first lookup gives nothing. Both lookups share one schema
 * object, and each is a synchronous call that waits for the service's answer.
 */
#include "cli/secret_service.h"

#include <libsecret/secret.h>

#include <cstring>

namespace kestrel::cli {
namespace {

// The schema is a function-local static, so the returned pointer stays valid for every lookup. The
// entry with a null name ends the attribute list.
const SecretSchema* KeychainSchema() {
    static const SecretSchema schema = {"org.qt.keychain",
                                        SECRET_SCHEMA_DONT_MATCH_NAME,
                                        {{"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"type", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// The GError is only freed. A failed lookup also leaves secret null, so a locked keyring or a
// missing service gives nullopt, the same as a missing entry.
std::optional<std::string> LookUp(const std::string& key, const char* type) {
    GError* error = nullptr;
    gchar* secret =
        secret_password_lookup_sync(KeychainSchema(), nullptr, &error, "user", key.c_str(),
                                    "server", kKeyringService, "type", type, nullptr);
    if (error) g_error_free(error);
    if (!secret) return std::nullopt;
    std::string out;
    // Decoded bytes may contain zeros, so they are assigned by length rather than as a C string.
    // The decoded copy is wiped before g_free.
    if (std::strcmp(type, "base64") == 0) {
        gsize length = 0;
        guchar* bytes = g_base64_decode(secret, &length);
        out.assign(reinterpret_cast<const char*>(bytes), length);
        std::memset(bytes, 0, length);
        g_free(bytes);
    } else {
        out = secret;
    }
    secret_password_free(secret);  // cleared before it is freed
    return out;
}

}  // namespace

std::optional<std::string> LookUpKeyringSecret(const std::string& key) {
    // In the worst case this makes two round trips to the service.
    if (std::optional<std::string> secret = LookUp(key, "base64")) return secret;
    return LookUp(key, "plaintext");
}

}  // namespace kestrel::cli
