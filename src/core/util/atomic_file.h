#pragma once
// Replacing a file so that its name always holds a complete old or complete
// new version: the new content goes to a temporary file in the same folder,
// is flushed to disk, and is renamed over the old one; the folder is flushed
// too. A symbolic link is written through to its target and stays a link; the
// old file's permission bits are kept, and its owner and group as far as the
// user may give them. A file the user may not write is not replaced (a
// writable folder would allow the rename). A folder, a device, a FIFO or a
// socket is never replaced: it is refused, or (SpecialFiles::kWriteInto) a
// character device or a FIFO is written into in place. On any failure the
// old file is untouched and the temporary file removed.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kestrel {

struct AtomicWriteResult {
    bool Ok = true;
    // What failed, for a message: "No space left on device" and the like.
    std::string Reason;
    // The file that was (or would have been) replaced: the link's target.
    std::filesystem::path File;

    explicit operator bool() const { return Ok; }
};

using FileWriteOutcome = AtomicWriteResult;

// Hands the content to write() in pieces; false as soon as write() fails.
using AtomicFileProducer = std::function<bool(const std::function<bool(std::string_view)>& write)>;
// Writes one piece to the temporary file (fwrite unless a test hands in its own).
using AtomicChunkWriter = std::function<bool(std::FILE* file, std::string_view chunk)>;

// What becomes of a path that names an existing file other than a regular
// file or a folder (through links).
enum class SpecialFiles {
    kRefuse,     // not written: "Not a regular file (a FIFO)" and the like
    kWriteInto,  // a character device (/dev/null, a terminal) or a FIFO with a
                 // reader is written into, without a temporary file; a FIFO
                 // without a reader is refused rather than waited for
};

AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path,
                                      const AtomicFileProducer& produce,
                                      const AtomicChunkWriter& chunkWriter = {},
                                      SpecialFiles special = SpecialFiles::kRefuse);
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view content,
                                      SpecialFiles special = SpecialFiles::kRefuse);

// Why writing path would be refused or fail before a byte is written: it is a
// folder or not a regular file, the user may not write it, or its folder is
// missing or not writable ("Permission denied (the folder /srv/lists)").
// Empty when nothing speaks against writing. For checks before long work and
// for telling the user early; WriteFileAtomically checks again.
std::string ReplaceRefusal(const std::filesystem::path& path);

// Where a write to path really lands: path itself, or the final target of a
// symbolic link (relative links resolved against the link's folder).
std::filesystem::path ResolveWriteTarget(const std::filesystem::path& path);

}  // namespace kestrel
