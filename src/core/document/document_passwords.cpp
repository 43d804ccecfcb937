/*
 * Fills each empty login password of a document's settings from the credential store, keyed by the
 * document file's path and the password's control name. Passwords that are already set stay as
 * they are.
 */
#include "core/document/document_passwords.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/document/vadodediz_document_internal.h"

namespace kestrel {
namespace {

void TakeOne(CredentialStore& credentials, const std::filesystem::path& document,
             std::string_view controlName, std::string& password) {
    // A password that is already set wins over the stored one; when no entry is stored, the
    // password stays empty.
    if (!password.empty()) return;
    if (std::optional<std::string> secret =
            credentials.Get(DocumentCredentialKey(document, controlName)))
        password = std::move(*secret);
}

}  // namespace

void TakeStoredPasswords(CredentialStore& credentials, const std::filesystem::path& documentFile,
                         DocumentSettings& settings) {
    TakeOne(credentials, documentFile, kBBSPasswordKeyName, settings.BBSPassword);
    TakeOne(credentials, documentFile, kWebMailPasswordKeyName, settings.WebMailPassword);
    TakeOne(credentials, documentFile, kSmtpPasswordKeyName, settings.SmtpPassword);
}

}  // namespace kestrel
