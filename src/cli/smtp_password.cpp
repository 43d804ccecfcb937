/*
 * Picks the SMTP password from three sources in a fixed order; the first source that yields a
 * value wins.
 */
#include "cli/smtp_password.h"

#include <cstdlib>

#include "cli/secret_service.h"
#include "core/document/vadodediz_document_internal.h"
#include "core/settings/credential_store.h"
#include "core/settings/document_settings.h"

namespace kestrel::cli {

std::optional<std::string> SmtpPassword(const std::filesystem::path& document,
                                        const DocumentSettings& settings) {
    // A variable set to an empty string still counts and wins over the keyring and the settings.
    if (const char* password = std::getenv("KESTREL_SMTP_PASSWORD")) return std::string(password);
    if (std::optional<std::string> kept =
            LookUpKeyringSecret(DocumentCredentialKey(document, kSmtpPasswordKeyName)))
        return kept;
    // An empty settings password counts as none.
    if (!settings.SmtpPassword.empty()) return settings.SmtpPassword;
    return std::nullopt;
}

}  // namespace kestrel::cli
