#pragma once
// The SMTP password of an unattended run: KESTREL_SMTP_PASSWORD when it is
// set, else the entry the window keeps for the document in the desktop's
// keyring (cli/secret_service.h), else the password the document's settings
// hold (nothing when none). The password is never printed, logged or put on
// a command line.

#include <filesystem>
#include <optional>
#include <string>

namespace kestrel {
struct DocumentSettings;
}

namespace kestrel::cli {

std::optional<std::string> SmtpPassword(const std::filesystem::path& document,
                                        const DocumentSettings& settings);

}  // namespace kestrel::cli
