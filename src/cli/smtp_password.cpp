#include "cli/smtp_password.h"

#include <cstdlib>

#include "core/settings/document_settings.h"

namespace kestrel::cli {

std::optional<std::string> SmtpPassword(const DocumentSettings& settings) {
    if (const char* password = std::getenv("KESTREL_SMTP_PASSWORD")) return std::string(password);
    if (!settings.SmtpPassword.empty()) return settings.SmtpPassword;
    return std::nullopt;
}

}  // namespace kestrel::cli
