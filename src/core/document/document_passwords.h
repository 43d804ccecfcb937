#pragma once
// The login passwords of a document that the credential store keeps under
// the document's full path.

#include <filesystem>

#include "core/settings/credential_store.h"
#include "core/settings/document_settings.h"

namespace kestrel {

// Fills each empty password of settings from credentials, looked up for the
// document file documentFile (with its ".vaz" extension).
void TakeStoredPasswords(CredentialStore& credentials, const std::filesystem::path& documentFile,
                         DocumentSettings& settings);

}  // namespace kestrel
