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

#include "core/util/input_file.h"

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

// Gives the new file the old one's owner and group where the user may: root
// keeps both, a member of the old group keeps the group; otherwise the new
// file stays the user's.
void KeepOwner(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
    if (now.st_gid != old.st_gid) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// Lets produce write its chunks into file (through chunkWriter when given).
// 0 when every chunk was written, else the error (ENOMEM for an exception).
int Produce(std::FILE* file, const AtomicFileProducer& produce,
            const AtomicChunkWriter& chunkWriter) {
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
    return written ? 0 : (errno != 0 ? errno : EIO);
}

// Writes into an existing character device or FIFO in place (SpecialFiles::kWriteInto).
AtomicWriteResult WriteInPlace(const fs::path& path, const AtomicFileProducer& produce,
                               const AtomicChunkWriter& chunkWriter, AtomicWriteResult result) {
    const auto fail = [&result](std::string reason) {
        result.Ok = false;
        result.Reason = std::move(reason);
        return result;
    };
    // O_NONBLOCK: a FIFO nobody reads is refused (ENXIO) instead of waited for.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        std::error_code ec;
        if (error == ENXIO && fs::is_fifo(fs::status(path, ec)))
            return fail("No process reads the FIFO");
        return fail(ErrnoText(error));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        ::close(fd);
        return fail("Not a regular file");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        return fail(ErrnoText(error));
    }
    int error = Produce(file, produce, chunkWriter);
    if (error == 0 && std::fflush(file) != 0) error = errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (error != 0) return fail(ErrnoText(error));
    return result;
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

std::string ReplaceRefusal(const fs::path& path) {
    std::error_code ec;
    const fs::file_status named = fs::status(path, ec);
    if (fs::is_directory(named)) return ErrnoText(EISDIR);
    if (fs::exists(named) && !fs::is_regular_file(named)) {
        std::string reason = NotRegularFileReason(path);
        return reason.empty() ? std::string("Not a regular file") : reason;
    }
    const fs::path target = ResolveWriteTarget(path);
    if (fs::exists(named) && ::access(target.c_str(), W_OK) != 0) return ErrnoText(errno);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return ErrnoText(errno) + " (the folder " + folder.string() + ")";
    return {};
}

AtomicWriteResult WriteFileAtomically(const fs::path& path, const AtomicFileProducer& produce,
                                      const AtomicChunkWriter& chunkWriter, SpecialFiles special) {
    AtomicWriteResult result;
    const auto fail = [&result](std::string reason) {
        result.Ok = false;
        result.Reason = std::move(reason);
        return result;
    };

    // What the name leads to, through links: a device or a FIFO (also one
    // such as /dev/stdout, whose link target has no name of its own) is
    // never replaced by a regular file.
    std::error_code ec;
    const fs::file_status named = fs::status(path, ec);
    if (fs::exists(named) && !fs::is_regular_file(named) && !fs::is_directory(named)) {
        result.File = path;
        if (special == SpecialFiles::kWriteInto &&
            (fs::is_character_file(named) || fs::is_fifo(named)))
            return WriteInPlace(path, produce, chunkWriter, result);
        std::string reason = NotRegularFileReason(path);
        return fail(reason.empty() ? std::string("Not a regular file") : reason);
    }

    result.File = ResolveWriteTarget(path);
    struct stat old {};
    const bool existed = ::stat(result.File.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode)) return fail(ErrnoText(EISDIR));
    // Renaming over a file needs only the folder's permission; a file the
    // user may not write (mode 444, another user's) is not his to replace.
    // access() asks for the real user, who is the user of this program.
    if (existed && ::access(result.File.c_str(), W_OK) != 0) return fail(ErrnoText(errno));
    const mode_t mode = existed ? (old.st_mode & 07777) : NewFileMode();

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
    if (const int error = Produce(file, produce, chunkWriter); error != 0)
        return discard(error, file);
    if (std::fflush(file) != 0) return discard(errno, file);
    // Owner before mode: a change of owner clears the set-ID bits.
    if (existed) KeepOwner(fd, old);
    if (::fchmod(fd, mode) != 0) return discard(errno, file);
    if (::fsync(fd) != 0) return discard(errno, file);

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

AtomicWriteResult WriteFileAtomically(const fs::path& path, std::string_view content,
                                      SpecialFiles special) {
    return WriteFileAtomically(
        path,
        [content](const std::function<bool(std::string_view)>& write) { return write(content); },
        {}, special);
}

}  // namespace kestrel
