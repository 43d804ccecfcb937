#pragma once
// Writing a whole file so that the file under its real name is always either
// the old one or the complete new one: the bytes go to a temporary file in
// the same folder, are flushed to the disk, and the temporary file is then
// renamed over the real name. On any failure the temporary file is removed.

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel {

struct FileWriteOutcome {
    bool Ok = true;
    // What went wrong, for a person ("cannot create ...: Permission denied").
    std::string Reason;
};

FileWriteOutcome WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kestrel
