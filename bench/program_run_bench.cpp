// The programs as a user starts them, on a document of 100000 realistic
// partners (26 MB): the CPU time of `kestrel -f LIST.vaz` until its window
// is up and idle (offscreen), and the peak resident memory of that start and
// of `kestrel-cli list LIST.vaz`. Each run is a fresh process; the figures
// come from the kernel's accounting of the child (wait4), spawned by this
// small process.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/document/vadodediz_document.h"
#include "support/realistic_records.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace kestrel;

// The list is made in a child process of its own. A program started later
// would otherwise count this process's memory in its peak: the kernel's
// high-water mark of a spawned child includes the memory it shared with its
// parent until it ran the program.
const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path dir =
            fs::temp_directory_path() / ("kestrel_program_run_" + std::to_string(getpid()));
        fs::create_directories(dir / "data");
        const pid_t maker = fork();
        if (maker == 0) {
            VadodedizDataSource store;
            bench::FillStore(store, 100000);
            DocumentSettings settings;
            InsertBoxList boxes;
            UserSite site;
            WriteVadodedizDocument(dir / "list.vaz", {store, settings, boxes, site}, nullptr);
            _exit(0);
        }
        int status = 0;
        if (maker > 0) waitpid(maker, &status, 0);
        return dir;
    }();
    return folder;
}

struct ChildUse {
    double cpuSeconds = 0;
    double peakMegabytes = 0;
    bool ok = false;
};

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    // Offscreen, Qt would still open a DISPLAY it is given and load the
    // GL stack (Mesa, LLVM: 55 MB, 0.3 s) for it: the programs run without.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=")) continue;
        env.emplace_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

ChildUse Reap(pid_t pid) {
    ChildUse use;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return use;
    use.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    use.peakMegabytes = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;
    use.ok = true;
    return use;
}

// The CPU ticks a running process has used (utime + stime of /proc/PID/stat).
long long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

void Report(benchmark::State& state, const ChildUse& use) {
    if (!use.ok) {
        state.SkipWithError("the program did not run");
        return;
    }
    state.counters["cpu_s"] = use.cpuSeconds;
    state.counters["peak_MB"] = use.peakMegabytes;
}

#ifdef KESTREL_PROGRAM_PATH
// The window program opens the list given by -f on its first showing and
// shows every record; it has done its start when it stops using the CPU.
void BM_KestrelStartWithList100k(benchmark::State& state) {
    const fs::path& dir = Folder();
    for (auto _ : state) {
        const pid_t pid = Spawn({KESTREL_PROGRAM_PATH, "--data-dir", (dir / "data").string(), "-f",
                                 (dir / "list.vaz").string()},
                                {"QT_QPA_PLATFORM=offscreen"});
        if (pid < 0) break;
        long long last = -1;
        int still = 0;
        for (int i = 0; i < 600 && still < 6; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const long long now = CpuTicks(pid);
            still = (now == last) ? still + 1 : 0;
            last = now;
        }
        kill(pid, SIGKILL);
        Report(state, Reap(pid));
    }
}
BENCHMARK(BM_KestrelStartWithList100k)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

#ifdef KESTREL_MAIN_FORM_BENCH_PATH
// The window's peak after opening the list and showing every record (全て
// 表示), offscreen: the main window's own benchmark run in a process of its
// own on the list written here.
void BM_WindowOpenAndDisplayAll100kPeak(benchmark::State& state) {
    const fs::path& dir = Folder();
    for (auto _ : state) {
        const pid_t pid = Spawn(
            {KESTREL_MAIN_FORM_BENCH_PATH, "--benchmark_filter=BM_MainFormOpenAndDisplayAll100k"},
            {"KESTREL_BENCH_LIST=" + (dir / "list.vaz").string()});
        if (pid < 0) break;
        Report(state, Reap(pid));
    }
}
BENCHMARK(BM_WindowOpenAndDisplayAll100kPeak)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

#ifdef KESTREL_CLI_PROGRAM_PATH
void BM_KestrelCliList100k(benchmark::State& state) {
    const fs::path& dir = Folder();
    for (auto _ : state) {
        const pid_t pid =
            Spawn({KESTREL_CLI_PROGRAM_PATH, "list", (dir / "list.vaz").string()}, {});
        if (pid < 0) break;
        Report(state, Reap(pid));
    }
}
BENCHMARK(BM_KestrelCliList100k)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
