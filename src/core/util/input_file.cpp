/*
 * Opens a named file only when it is a regular file, checking its type by path before opening and
 * again on the open descriptor, then reads it within a byte cap. Every failure goes through Fail,
 * which records status and reason and closes the descriptor, so later reads return 0. Read and
 * ReadAll share a count of bytes read that bounds them by the cap; ReadAt reads at an offset
 * without touching that count.
 */
#include "core/util/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace kestrel {
namespace {

std::string TypeReason(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISCHR(mode)) return "Not a regular file (a character device)";
    if (S_ISBLK(mode)) return "Not a regular file (a block device)";
    if (S_ISFIFO(mode)) return "Not a regular file (a FIFO)";
    if (S_ISSOCK(mode)) return "Not a regular file (a socket)";
    return "Not a regular file";
}

std::string TooLargeReason(std::uintmax_t cap) {
    return "File too large (the limit is " + std::to_string(cap) + " bytes)";
}

}  // namespace

std::string NotRegularFileReason(const std::filesystem::path& path) {
    struct stat st {};
    // A path that cannot be looked at yields an empty reason, like a regular file; stat follows
    // links, so a link to a FIFO is named as a FIFO.
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return TypeReason(st.st_mode);
}

InputFile::InputFile(const std::filesystem::path& path, std::uintmax_t cap, OverCap overCap)
    : m_cap(cap), m_overCap(overCap) {
    // A device or a FIFO is refused before it is opened: opening some
    // devices has effects of its own.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        Fail(InputFileStatus::kNotRegular, TypeReason(st.st_mode));
        return;
    }
    // O_NONBLOCK: a FIFO put in the file's place meanwhile does not wait
    // for a writer; the type is checked again on what was opened.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0) {
        Fail(InputFileStatus::kCannotOpen, std::strerror(errno));
        return;
    }
    if (::fstat(m_fd, &st) != 0) {
        Fail(InputFileStatus::kCannotOpen, std::strerror(errno));
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        Fail(InputFileStatus::kNotRegular, TypeReason(st.st_mode));
        return;
    }
    const int flags = ::fcntl(m_fd, F_GETFL);
    // Blocking reads are restored once the file is known to be regular; if F_GETFL fails the
    // descriptor stays non-blocking.
    if (flags >= 0) ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    // A negative st_size counts as 0. Example: cap 1000 and size 1500 with kCut gives Cut true and
    // Size 1000; with kRefuse the file is closed as kTooLarge.
    const auto size = static_cast<std::uintmax_t>(std::max<off_t>(st.st_size, 0));
    if (size > cap) {
        if (overCap == OverCap::kRefuse) {
            Fail(InputFileStatus::kTooLarge, TooLargeReason(cap));
            return;
        }
        m_result.Cut = true;
    }
    m_size = static_cast<std::size_t>(std::min(size, cap));
}

InputFile::~InputFile() {
    if (m_fd >= 0) ::close(m_fd);
}

void InputFile::Fail(InputFileStatus status, std::string reason) {
    m_result.Status = status;
    m_result.Reason = std::move(reason);
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

std::size_t InputFile::Read(char* data, std::size_t n) {
    if (m_fd < 0) return 0;
    // Clamped to what is left under the cap: with cap 100 and 90 read, a request for 50 reads at
    // most 10; at the cap this returns 0 without calling read.
    n = static_cast<std::size_t>(std::min<std::uintmax_t>(n, m_cap - m_read));
    while (n > 0) {
        const ssize_t got = ::read(m_fd, data, n);
        // A read interrupted by a signal is retried; a short read is returned as it is, not
        // completed.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            Fail(InputFileStatus::kReadFailed, std::strerror(errno));
            return 0;
        }
        m_read += static_cast<std::uintmax_t>(got);
        return static_cast<std::size_t>(got);
    }
    return 0;
}

std::size_t InputFile::ReadAt(std::uint64_t offset, char* data, std::size_t n) {
    // pread leaves the descriptor's position alone, so m_read is not changed here.
    if (m_fd < 0 || offset >= m_cap) return 0;
    n = static_cast<std::size_t>(std::min<std::uintmax_t>(n, m_cap - offset));
    while (n > 0) {
        const ssize_t got = ::pread(m_fd, data, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            Fail(InputFileStatus::kReadFailed, std::strerror(errno));
            return 0;
        }
        return static_cast<std::size_t>(got);
    }
    return 0;
}

bool InputFile::ReadAll(std::string& bytes) {
    bytes.clear();
    if (!Ok()) return false;
    try {
        // The size at open time in one piece; a file that grew meanwhile (or
        // one that tells no size, as some system files) in further pieces.
        bytes.resize(m_size);
        std::size_t have = 0;
        while (have < bytes.size()) {
            const std::size_t got = Read(bytes.data() + have, bytes.size() - have);
            if (got == 0) break;
            have += got;
        }
        bytes.resize(have);
        char piece[65536];
        // Stops at the cap, at end of file or on failure; a file that told no size is read here in
        // 64 KiB pieces.
        while (Ok() && m_read < m_cap) {
            const std::size_t got = Read(piece, sizeof piece);
            if (got == 0) break;
            bytes.append(piece, got);
        }
        // Reaching exactly the cap leaves open whether more follows, so one more byte is read to
        // find out; with kRefuse that turns the read into kTooLarge.
        if (Ok() && m_read == m_cap) {
            // Anything beyond the cap?
            char probe = 0;
            ssize_t more = 0;
            do {
                more = ::read(m_fd, &probe, 1);
            } while (more < 0 && errno == EINTR);
            if (more > 0) {
                if (m_overCap == OverCap::kRefuse) {
                    Fail(InputFileStatus::kTooLarge, TooLargeReason(m_cap));
                } else {
                    m_result.Cut = true;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        Fail(InputFileStatus::kNoMemory, std::strerror(ENOMEM));
    } catch (const std::length_error&) {
        Fail(InputFileStatus::kNoMemory, std::strerror(ENOMEM));
    }
    if (!Ok()) {
        // Swapping with an empty string also frees the buffer, which clear alone would keep.
        std::string().swap(bytes);
        return false;
    }
    return true;
}

InputFileResult ReadInputFile(const std::filesystem::path& path, std::uintmax_t cap,
                              std::string& bytes, OverCap overCap) {
    InputFile file(path, cap, overCap);
    // ReadAll clears bytes first, so a file that failed to open leaves bytes empty.
    file.ReadAll(bytes);
    return file.Result();
}

}  // namespace kestrel
