#pragma once
// The recovery file: while the open document has changes its file does not
// hold, a copy of the whole document waits in the data folder, so that the
// next start can offer it back after the program died. One data folder has
// one recovery file (a second program on the same folder is refused by the
// single-instance lock).
//
// The file holds a short header (a signature, the time of the changes, the
// document's path) and the document's own bytes, without its passwords.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/document/vadodediz_document.h"
#include "core/util/atomic_file.h"

namespace kestrel {

class VadodedizList;

inline constexpr const char* kRecoveryFileName = "unsaved-document.recovery";

// The recovery file of the data folder dataDir.
std::filesystem::path RecoveryFilePath(const std::filesystem::path& dataDir);

// What the recovery file tells before it is restored.
struct RecoveryHeader {
    // The document's path; empty for a document never saved.
    std::filesystem::path documentPath;
    // When the changes were made (seconds since 1970, UTC).
    std::int64_t changedAt = 0;
};

// A copy of the open document taken on the thread that owns it, cheap to
// take (the store's lists are copied as they are); encoding and writing it
// may then run on any thread.
class RecoverySnapshot final {
public:
    RecoverySnapshot(VadodedizList& document, std::int64_t changedAt);
    ~RecoverySnapshot();
    RecoverySnapshot(const RecoverySnapshot&) = delete;
    RecoverySnapshot& operator=(const RecoverySnapshot&) = delete;

    // Takes the copy anew into the memory of this one: a copy into fresh
    // memory of a large list costs many times more than the copying itself.
    void Retake(VadodedizList& document, std::int64_t changedAt);

    const RecoveryHeader& Header() const { return m_header; }
    // The bytes of the recovery file, handed to sink in pieces; false as
    // soon as sink returns false.
    bool Encode(const DocumentChunkSink& sink) const;
    std::string Encode() const;

private:
    struct Copy;
    RecoveryHeader m_header;
    std::unique_ptr<Copy> m_copy;
};

// Reads the header of the recovery file at path; nullopt when there is none
// or it is no recovery file. bytes (may be null) gets the document's bytes.
std::optional<RecoveryHeader> ReadRecoveryFile(const std::filesystem::path& path,
                                               std::string* document = nullptr);

// Writes the snapshot to path (atomically).
AtomicWriteResult WriteRecoveryFile(const std::filesystem::path& path,
                                    const RecoverySnapshot& snapshot);

}  // namespace kestrel
