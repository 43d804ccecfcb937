#pragma once
// The SMTP password of an unattended run: KESTREL_SMTP_PASSWORD when it is
// set, else the password the document's settings hold (nothing when none).
// The password is never printed, logged or put on a command line.

#include <optional>
#include <string>

namespace kestrel {
struct DocumentSettings;
}

namespace kestrel::cli {

std::optional<std::string> SmtpPassword(const DocumentSettings& settings);

}  // namespace kestrel::cli
