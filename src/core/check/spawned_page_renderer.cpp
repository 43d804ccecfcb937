/*
 * Renders one page by running the kestrel-render program and reading the document it writes to its
 * standard output. A process-wide counting semaphore limits how many renders run at once. Each
 * child runs in its own process group with fixed signal settings. Its output is read through a
 * pipe until end of file, the deadline, or the size limit is reached. EndAndReap then kills the
 * group and collects the exit status, and Render maps that status and the read's outcome to a
 * RenderedPage.
 */
#include "core/check/spawned_page_renderer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <semaphore>
#include <string_view>
#include <system_error>

// The current environment is passed unchanged to the spawned program.
extern char** environ;

namespace kestrel {
namespace {

constexpr std::string_view kProgramName = "kestrel-render";
constexpr int kExitTimedOut = 4;  // kestrel-render's "the time ran out"

bool IsExecutableFile(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// A function-local static, so every SpawnedPageRenderer in the process shares the same kMaxRenders
// slots.
std::counting_semaphore<SpawnedPageRenderer::kMaxRenders>& RenderSlots() {
    static std::counting_semaphore<SpawnedPageRenderer::kMaxRenders> slots(
        SpawnedPageRenderer::kMaxRenders);
    return slots;
}

// Holds one render slot for its lifetime, waiting in the constructor until one is free.
class SlotHold final {
public:
    SlotHold() { RenderSlots().acquire(); }
    ~SlotHold() { RenderSlots().release(); }
    SlotHold(const SlotHold&) = delete;
    SlotHold& operator=(const SlotHold&) = delete;
};

// Both ends of a pipe, closed when they go.
struct Pipe {
    int read = -1;
    int write = -1;
    ~Pipe() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
    }
};

// Clamped at 0, so poll never gets a negative timeout, which would mean waiting without limit.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Ends the renderer's process group (helpers included) and reaps the
// renderer; its exit status, or -1 when it was killed or failed.
int EndAndReap(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    // The renderer stays unreaped until its group is gone, so its number
    // (the group's) cannot be given to another process meanwhile.
    siginfo_t info{};
    // Polls every 10 ms until the renderer has exited or the deadline passes; WNOWAIT leaves it
    // unreaped.
    while (MillisecondsLeft(deadline) > 0) {
        info.si_pid = 0;
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 &&
            errno != EINTR)
            break;
        // In both cases the whole group then gets SIGKILL, addressed as -pid because the group's
        // number equals the renderer's pid.
        if (info.si_pid == pid) break;
        ::usleep(10'000);
    }
    ::kill(-pid, SIGKILL);
    // The blocking waitpid reaps the renderer; a signal death gives -1.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string FindRenderProgram() {
    std::error_code ec;
    // /proc/self/exe is a Linux path; if reading it fails, only PATH is searched.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = self.parent_path() / kProgramName;
        if (IsExecutableFile(beside)) return beside.string();
    }
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (dir.empty() || dir.front() != '/') continue;  // only absolute folders
        const std::filesystem::path candidate = std::filesystem::path(dir) / kProgramName;
        if (IsExecutableFile(candidate)) return candidate.string();
    }
    return {};
}

SpawnedPageRenderer::SpawnedPageRenderer(SpawnedPageRendererOptions options)
    : m_options(std::move(options)) {}

// Without a program, the RenderedPage is returned as default-constructed.
RenderedPage SpawnedPageRenderer::Render(std::string_view url) {
    RenderedPage out;
    if (m_options.program.empty()) return out;
    // The slot is taken before spawning and held until Render returns, across the read and the
    // reap.
    SlotHold slot;

    // The timeout is passed in whole seconds taken from the cap.
    std::vector<std::string> args = {m_options.program, "--timeout",
                                     std::to_string(m_options.cap.count())};
    // The engine's sandbox cannot run as root.
    if (::geteuid() == 0) args.emplace_back("--no-sandbox");
    for (const std::string& ip : m_options.publicIps) {
        args.emplace_back("--test-public-address");
        args.push_back(ip);
    }
    args.emplace_back("--");  // the URL is never read as an option
    args.emplace_back(url);
    std::vector<char*> argv;
    // argv points into args, so args must stay alive until posix_spawn has run.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    Pipe out_pipe;
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child; the dup2 below gives the child a stdout
    // that stays open, because dup2 clears that flag on the copy.
    if (::pipe2(fds, O_CLOEXEC) != 0) return out;
    out_pipe.read = fds[0];
    out_pipe.write = fds[1];

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe.write, STDOUT_FILENO);
    // The engine's own chatter is not the program's business.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A group of its own: the renderer and its helpers end together, and
    // the terminal's Ctrl+C is the caller's to handle.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    // A process group of 0 makes the child lead a new group whose number is its own pid, which
    // EndAndReap relies on.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setsigmask(&attr, &noSignals);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, m_options.program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // On failure, the Pipe destructor closes both ends.
    if (spawned != 0) return out;
    ::close(out_pipe.write);
    // With the parent's write end closed, the read sees end of file once the renderer and every
    // helper holding its stdout have closed it.
    out_pipe.write = -1;

    // The deadline is the renderer's own cap plus kGrace, for example 15 s + 5 s = 20 s.
    const auto deadline = std::chrono::steady_clock::now() + m_options.cap + kGrace;
    std::string document;
    bool complete = false;
    char buffer[65536];
    for (;;) {
        const int wait = MillisecondsLeft(deadline);
        if (wait == 0) break;
        pollfd p{out_pipe.read, POLLIN, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // A poll timeout means the deadline passed with no data.
        if (ready == 0) break;
        const ssize_t n = ::read(out_pipe.read, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            break;
        }
        // End of file is the only way the document counts as complete.
        if (n == 0) {
            complete = true;
            break;
        }
        // A document over kMaxDocumentBytes stops the read and is not taken, because complete
        // stays false.
        if (document.size() + static_cast<std::size_t>(n) > kMaxDocumentBytes) break;
        document.append(buffer, static_cast<std::size_t>(n));
    }
    // Taken before EndAndReap, whose waiting would otherwise make every render look late.
    const bool late = MillisecondsLeft(deadline) == 0;
    // A complete read lets the renderer finish until the deadline; otherwise the group is killed
    // at once.
    const int status = EndAndReap(pid, complete ? deadline : std::chrono::steady_clock::now());
    if (complete && status == 0) {
        out.status = RenderStatus::kRendered;
        out.html = std::move(document);
    } else if (status == kExitTimedOut || (late && !complete)) {
        // An exit that was neither clean nor timed out leaves the status as RenderedPage sets it
        // by default.
        out.status = RenderStatus::kTimedOut;
    }
    return out;
}

}  // namespace kestrel
