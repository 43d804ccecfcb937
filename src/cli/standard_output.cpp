#include "cli/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ext/stdio_sync_filebuf.h>
#include <iostream>

#include "cli/command.h"

namespace kestrel::cli {
namespace {

// errno of the first write to standard output that failed; 0 while none did.
int g_firstError = 0;

// The write function of the stdout stream: every byte to file descriptor 1.
ssize_t WriteToStandardOutput(void*, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (g_firstError == 0) g_firstError = n < 0 ? errno : EIO;
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

void ReserveDescriptor(int fd, int flags) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
    const int null = ::open("/dev/null", flags | O_CLOEXEC);
    if (null < 0) return;
    if (null != fd) {
        ::dup2(null, fd);
        ::close(null);
    } else {
        // The descriptors 0 to 2 stay open across exec.
        ::fcntl(fd, F_SETFD, 0);
    }
}

}  // namespace

void PrepareStandardStreams() {
    ReserveDescriptor(STDIN_FILENO, O_RDONLY);
    ReserveDescriptor(STDOUT_FILENO, O_RDONLY);
    ReserveDescriptor(STDERR_FILENO, O_WRONLY);

    // The C library keeps no reason for a failed write of a stream (and drops
    // the buffer it could not write): stdout becomes a stream of our own
    // over descriptor 1 that notes it. glibc allows assigning stdout.
    const cookie_io_functions_t functions{nullptr, &WriteToStandardOutput, nullptr, nullptr};
    std::FILE* out = ::fopencookie(nullptr, "w", functions);
    if (!out) return;
    std::setvbuf(out, nullptr, ::isatty(STDOUT_FILENO) == 1 ? _IOLBF : _IOFBF, BUFSIZ);
    std::fflush(stdout);
    stdout = out;
    // Never destroyed: std::cout is flushed at exit, after static objects.
    static auto* const coutBuffer = new __gnu_cxx::stdio_sync_filebuf<char>(out);
    std::cout.rdbuf(coutBuffer);
}

int FinishStandardOutput(int code) {
    std::cout.flush();
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout) && g_firstError == 0) return code;
    const int error = g_firstError != 0 ? g_firstError : (errno != 0 ? errno : EIO);
    std::fprintf(stderr, "kestrel-cli: cannot write to standard output: %s\n",
                 std::strerror(error));
    return code == kExitOk ? kExitWriteFailed : code;
}

}  // namespace kestrel::cli
