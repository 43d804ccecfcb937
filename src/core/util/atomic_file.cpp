#include "core/util/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <random>
#include <string>
#include <system_error>

namespace kestrel {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// The permission bits a new file gets: 0666 less the process's umask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

}  // namespace

fs::path ResolveWriteTarget(const fs::path& path) {
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) return current;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) return current;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;
}

AtomicWriteResult WriteFileAtomically(const fs::path& path, const AtomicFileProducer& produce,
                                      const AtomicChunkWriter& chunkWriter) {
    AtomicWriteResult result;
    result.File = ResolveWriteTarget(path);
    const auto fail = [&result](std::string reason) {
        result.Ok = false;
        result.Reason = std::move(reason);
        return result;
    };

    std::error_code ec;
    const fs::file_status status = fs::status(result.File, ec);
    if (fs::is_directory(status)) return fail("Is a directory");
    const bool existed = fs::exists(status);
    const mode_t mode = existed ? static_cast<mode_t>(status.permissions() & fs::perms::mask)
                                : NewFileMode();

    const fs::path folder = result.File.parent_path();
    const fs::path dir = folder.empty() ? fs::path(".") : folder;
    const std::string prefix = "." + result.File.filename().string() + ".";

    // An unnamed file where the system offers one, so that a process killed
    // while writing leaves nothing behind; else a named temporary file.
    fs::path temp;
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::string pattern = (dir / (prefix + "XXXXXX")).string();
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) return fail(ErrnoText(errno));
        temp = pattern;
    }
    const auto discard = [&](int error, std::FILE* file) {
        if (file) {
            std::fclose(file);
        } else if (fd >= 0) {
            ::close(fd);
        }
        if (!temp.empty()) ::unlink(temp.c_str());
        return fail(ErrnoText(error));
    };

    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) return discard(errno, nullptr);
    bool written = false;
    errno = 0;
    try {
        written = produce([&](std::string_view chunk) {
            if (chunkWriter) return chunkWriter(file, chunk);
            return std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
        });
    } catch (const std::exception&) {
        written = false;
        if (errno == 0) errno = ENOMEM;
    }
    if (!written) return discard(errno != 0 ? errno : EIO, file);
    if (std::fflush(file) != 0 || ::fsync(fd) != 0) return discard(errno, file);
    if (::fchmod(fd, mode) != 0) return discard(errno, file);

    if (temp.empty()) {
        // Give the unnamed file a name beside the document for the rename.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        std::random_device random;
        for (int attempt = 0; attempt < 100 && temp.empty(); ++attempt) {
            const fs::path candidate = dir / (prefix + std::to_string(random()));
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temp = candidate;
            } else if (errno != EEXIST) {
                return discard(errno, file);
            }
        }
        if (temp.empty()) return discard(EEXIST, file);
    }
    fd = -1;
    if (std::fclose(file) != 0) return discard(errno, nullptr);
    if (::rename(temp.c_str(), result.File.c_str()) != 0) return discard(errno, nullptr);
    // The new name is in place; a folder that cannot be flushed is no reason
    // to call the write failed.
    SyncFolder(folder);
    return result;
}

AtomicWriteResult WriteFileAtomically(const fs::path& path, std::string_view content) {
    return WriteFileAtomically(path, [content](const std::function<bool(std::string_view)>& write) {
        return write(content);
    });
}

}  // namespace kestrel
