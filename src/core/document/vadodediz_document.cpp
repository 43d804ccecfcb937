/*
 * Small helpers shared by the list document's reader and writer: a text for each result code, the
 * document path with its ".vaz" extension, the credential key for a document's password, the
 * lookup of a backup left beside a document, and the reset of the four document holders. The
 * reader and writer both build credential keys from the ".vaz" path, so both arrive at the same
 * key for one document.
 */
#include "core/document/vadodediz_document.h"

#include "core/document/vadodediz_document_internal.h"

namespace kestrel {

std::string_view DocumentResultText(DocumentResult result) {
    switch (result) {
        case DocumentResult::kOk:
            return "done";
        case DocumentResult::kCannotOpen:
            return "the file cannot be opened";
        case DocumentResult::kBadSignature:
            return "the file is not a list document";
        case DocumentResult::kBadVersion:
            return "the document's version is not supported";
        case DocumentResult::kDamaged:
            return "the document is damaged or incomplete";
        case DocumentResult::kBackupFailed:
            return "the old document could not be moved to the backup file";
        case DocumentResult::kWriteFailed:
            return "the document could not be written";
    }
    // Reached only for a value outside the enumerators, such as a DocumentResult cast from the
    // integer 7.
    return "unknown result";
}

std::filesystem::path VadodedizDocumentPath(const std::filesystem::path& path) {
    std::filesystem::path out = path;
    out.replace_extension(".vaz");
    return out;
}

std::string DocumentCredentialKey(const std::filesystem::path& documentPath,
                                  std::string_view controlName) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(documentPath, ec);
    // When the path cannot be made absolute, the path as given is used, so the key then depends on
    // how the caller spelled it.
    if (ec) full = documentPath;
    // lexically_normal turns "a/./b" and "a/x/../b" into "a/b", so such spellings give one key;
    // links are not resolved.
    return CredentialKey(full.lexically_normal().string(), controlName);
}

std::optional<std::filesystem::path> LeftOverDocumentBackup(const std::filesystem::path& path) {
    const std::filesystem::path backup =
        VadodedizDocumentPath(path).parent_path() / kDocumentBackupName;
    std::error_code ec;
    // A missing entry, a folder, or a failed status query all give no backup.
    if (!std::filesystem::is_regular_file(backup, ec)) return std::nullopt;
    return backup;
}

void ResetVadodedizDocument(const VadodedizDocumentParts& parts) {
    parts.Settings.Reset();
    parts.InsertBoxes.Reset();
    parts.Store.Initialize();
    parts.Site.Reset();
}

}  // namespace kestrel
