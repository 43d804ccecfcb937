#include "core/util/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kestrel {
namespace {

FileWriteOutcome Failure(std::string_view what, const std::filesystem::path& path, int error) {
    return {false, std::string(what) + " " + path.string() + ": " + std::strerror(error)};
}

// Closes and removes the temporary file unless released.
class TempFile final {
public:
    TempFile(int fd, std::filesystem::path path) : m_fd(fd), m_path(std::move(path)) {}
    ~TempFile() {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_kept) ::unlink(m_path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int Fd() const { return m_fd; }
    const std::filesystem::path& Path() const { return m_path; }
    int Close() {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }
    void Keep() { m_kept = true; }

private:
    int m_fd;
    std::filesystem::path m_path;
    bool m_kept = false;
};

}  // namespace

FileWriteOutcome WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return Failure("cannot create a file in", folder, errno);
    TempFile temp(fd, std::filesystem::path(name.data()));

    // A new file gets the usual permissions (mkstemp makes it 0600); an
    // existing file keeps its own.
    struct stat existing {};
    mode_t mode = 0666;
    if (::stat(path.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::fchmod(temp.Fd(), mode);

    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(temp.Fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Failure("cannot write", temp.Path(), errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(temp.Fd()) != 0) return Failure("cannot flush", temp.Path(), errno);
    if (temp.Close() != 0) return Failure("cannot close", temp.Path(), errno);
    if (::rename(temp.Path().c_str(), path.c_str()) != 0)
        return Failure("cannot replace", path, errno);
    temp.Keep();
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace kestrel
