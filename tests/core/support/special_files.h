#pragma once
// Hostile input files that a test makes in its own folder: device nodes,
// FIFOs, sparse files; and work done as an unprivileged user.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace kestrel::test {

// The character devices of the tests, by their Linux numbers.
struct CharDevice {
    unsigned major;
    unsigned minor;
    const char* system;  // the system's node of the same device
};
inline constexpr CharDevice kNullDevice{1, 3, "/dev/null"};
inline constexpr CharDevice kZeroDevice{1, 5, "/dev/zero"};
inline constexpr CharDevice kFullDevice{1, 7, "/dev/full"};

// A device node at path (root only); without the right to make one, a link
// to the system's node, which the program sees as the same device. False
// when neither could be made.
inline bool MakeCharDevice(const std::filesystem::path& path, CharDevice device) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(device.major, device.minor)) == 0) {
        // A folder on a "nodev" mount has the node but cannot open it.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        ::unlink(path.c_str());
    }
    std::error_code ec;
    std::filesystem::create_symlink(device.system, path, ec);
    return !ec;
}

inline bool MakeFifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0666) == 0;
}

// A file of size bytes that takes no room on disk (the file system allowing).
inline bool MakeSparseFile(const std::filesystem::path& path, std::uintmax_t size) {
    std::error_code ec;
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f) std::fclose(f);
    }
    std::filesystem::resize_file(path, size, ec);
    return !ec;
}

// The user and group "nobody" of Debian.
inline constexpr uid_t kNobodyUid = 65534;
inline constexpr gid_t kNobodyGid = 65534;

enum class Unprivileged { kPassed, kFailed, kImpossible };

// Runs work as a user without privileges: the test's own user when that is
// not root, else "nobody" in a child process (kImpossible when the child
// cannot become nobody). work's result is the verdict; it says on stderr why
// it failed, since assertions in a child process are not seen.
inline Unprivileged RunUnprivileged(const std::function<bool()>& work) {
    if (::geteuid() != 0) return work() ? Unprivileged::kPassed : Unprivileged::kFailed;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return Unprivileged::kImpossible;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobodyGid, kNobodyGid, kNobodyGid) != 0 ||
            ::setresuid(kNobodyUid, kNobodyUid, kNobodyUid) != 0 || ::geteuid() == 0)
            ::_exit(77);
        const bool passed = work();
        std::fflush(nullptr);
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return Unprivileged::kFailed;
    if (WEXITSTATUS(status) == 77) return Unprivileged::kImpossible;
    return WEXITSTATUS(status) == 0 ? Unprivileged::kPassed : Unprivileged::kFailed;
}

}  // namespace kestrel::test
