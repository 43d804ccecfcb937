#pragma once
// The list document (*.vaz): the partner records and every per-document
// setting in one little-endian binary file. Written as version 1.70; versions
// 1.70 and 1.60 are read.
//
// The two login passwords never go into the file: the writer hands them to a
// credential store under keys made of the document's full path, and the
// reader takes them from the file when an older document holds them there,
// else from the store.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/list/vadodediz_data_source.h"
#include "core/settings/credential_store.h"
#include "core/settings/document_settings.h"
#include "core/settings/insert_box_list.h"
#include "core/settings/user_site.h"

namespace kestrel {

enum class DocumentResult : int {
    kOk = 0,
    kCannotOpen = 1,    // missing, unreadable, too large, or not a regular file
    kBadSignature = 2,  // not a list document
    kBadVersion = 3,    // neither 1.60 nor 1.70
    kDamaged = 4,       // ends early, a count the file cannot hold, a trailer count of 0
    kBackupFailed = 5,  // no longer produced: older versions kept a backup while writing
    kWriteFailed = 6,   // the new document could not be created or written
};

// A short English description, for logs and the command-line tools.
std::string_view DocumentResultText(DocumentResult result);

// What a document holds. The reader fills these holders, the writer reads them.
struct VadodedizDocumentParts {
    VadodedizDataSource& Store;
    DocumentSettings& Settings;
    InsertBoxList& InsertBoxes;
    UserSite& Site;
};

// The backup that older versions kept beside the document while writing it;
// one left over from an interrupted save may hold the previous document.
inline constexpr const char* kDocumentBackupName = "___temp.bak";
// The largest file the reader accepts.
inline constexpr std::uintmax_t kMaxDocumentFileSize = std::uintmax_t{1} << 30;

// path with its extension replaced by ".vaz" (appended when it has none).
std::filesystem::path VadodedizDocumentPath(const std::filesystem::path& path);

// The 1.70 bytes of a document, with both password items empty.
std::string EncodeVadodedizDocument(const VadodedizDocumentParts& parts);

// The same bytes handed to sink in pieces of about kDocumentChunkSize bytes;
// false as soon as sink returns false.
inline constexpr std::size_t kDocumentChunkSize = std::size_t{1} << 20;
using DocumentChunkSink = std::function<bool(std::string_view chunk)>;
bool EncodeVadodedizDocument(const VadodedizDocumentParts& parts, const DocumentChunkSink& sink);

// Reads the bytes of a document (1.60 or 1.70) into parts. Settings read
// before a failure stay in their holders. Passwords come only from the bytes.
DocumentResult DecodeVadodedizDocument(std::string_view bytes, const VadodedizDocumentParts& parts);

// Writes one piece of the document to the temporary file; false when that
// failed. The writer uses fwrite unless a test hands in its own.
using DocumentChunkWriter = std::function<bool(std::FILE* file, std::string_view chunk)>;

// Writes the document to path with the extension ".vaz" so that the name
// always holds a complete document: a temporary file in the same folder,
// flushed to disk and renamed over the old one (core/util/atomic_file.h). A
// link is written through to its target; permission bits are kept. On failure
// the old document is untouched and *reason (may be null) says why. The
// passwords go to credentials (may be null) after a successful write.
DocumentResult WriteVadodedizDocument(const std::filesystem::path& path,
                                      const VadodedizDocumentParts& parts,
                                      CredentialStore* credentials,
                                      const DocumentChunkWriter& chunkWriter = {},
                                      std::string* reason = nullptr);

// Reads the document at path with the extension ".vaz" into parts. An empty
// password item is looked up in credentials (may be null). Only a regular
// file of at most kMaxDocumentFileSize bytes is read (core/util/input_file.h);
// on kCannotOpen *reason (may be null) says why.
DocumentResult ReadVadodedizDocument(const std::filesystem::path& path,
                                     const VadodedizDocumentParts& parts,
                                     CredentialStore* credentials,
                                     std::string* reason = nullptr);

// The backup beside the document at path that an interrupted save of an older
// version left behind, when there is one.
std::optional<std::filesystem::path> LeftOverDocumentBackup(const std::filesystem::path& path);

// The document-side part of starting an empty document: settings (work
// directory kept), insert boxes, store and user site back to their defaults.
void ResetVadodedizDocument(const VadodedizDocumentParts& parts);

}  // namespace kestrel
