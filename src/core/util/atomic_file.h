#pragma once
// Replacing a file so that its name always holds a complete old or complete
// new version: the new content goes to a temporary file in the same folder,
// is flushed to disk, and is renamed over the old one; the folder is flushed
// too. A symbolic link is written through to its target and stays a link; the
// old file's permission bits are kept. On any failure the old file is
// untouched and the temporary file removed.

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

AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path,
                                      const AtomicFileProducer& produce,
                                      const AtomicChunkWriter& chunkWriter = {});
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

// Where a write to path really lands: path itself, or the final target of a
// symbolic link (relative links resolved against the link's folder).
std::filesystem::path ResolveWriteTarget(const std::filesystem::path& path);

}  // namespace kestrel
