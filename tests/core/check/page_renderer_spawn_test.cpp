// How SpawnedPageRenderer runs the renderer program, with small shell
// programs in its place: what its exit status and output make of a page,
// that a renderer which outlives its cap is killed with every process it
// started, that no more than two run at once, and where the program is
// looked for.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/check/spawned_page_renderer.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PageRendererSpawnTest : public ::testing::Test {
protected:
    PageRendererSpawnTest() {
        std::string pattern = (fs::temp_directory_path() / "kestrel-spawn-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    ~PageRendererSpawnTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // An executable shell program named name in the scratch folder.
    std::string Program(const std::string& name, const std::string& body) {
        const fs::path path = dir / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    std::string Read(const std::string& name) {
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

TEST_F(PageRendererSpawnTest, TheExitStatusAndOutputMakeTheOutcome) {
    struct Case {
        const char* body;
        RenderStatus status;
        std::string html;
    };
    const Case cases[] = {
        {"printf '<html><body>ok</body></html>'", RenderStatus::kRendered,
         "<html><body>ok</body></html>"},
        {"printf 'partial'; exit 1", RenderStatus::kFailed, ""},
        {"exit 4", RenderStatus::kTimedOut, ""},
        {"kill -9 $$", RenderStatus::kFailed, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string program = Program("r" + std::to_string(++n), c.body);
        SpawnedPageRenderer renderer({.program = program});
        const RenderedPage page = renderer.Render("http://127.0.0.1:1/p.html");
        EXPECT_EQ(page.status, c.status) << c.body;
        EXPECT_EQ(page.html, c.html) << c.body;
    }
}

// The URL comes after "--", so that no URL is read as an option; the cap
// goes with --timeout.
TEST_F(PageRendererSpawnTest, TheUrlIsNeverAnOption) {
    const std::string program =
        Program("args", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                            (dir / "args.txt").string() + "\"");
    SpawnedPageRenderer renderer({.program = program, .cap = 7s});
    renderer.Render("--no-sandbox");
    std::string expected = "--timeout\n7\n";
    if (::geteuid() == 0) expected += "--no-sandbox\n";
    expected += "--\n--no-sandbox\n";
    EXPECT_EQ(Read("args.txt"), expected);
}

// A renderer that does not end after its cap and the grace is killed, and so
// is what it started; the page counts as timed out.
TEST_F(PageRendererSpawnTest, ARendererThatHangsIsKilledWithItsHelpers) {
    const std::string program = Program(
        "hang", "sleep 300 & echo $! > \"" + (dir / "helper.pid").string() + "\"\nsleep 300");
    SpawnedPageRenderer renderer({.program = program, .cap = 1s});
    const RenderedPage page = renderer.Render("http://127.0.0.1:1/p.html");
    EXPECT_EQ(page.status, RenderStatus::kTimedOut);
    const pid_t helper = std::stoi(Read("helper.pid"));
    // Gone, or a zombie waiting for init to reap it, once the signal took
    // effect.
    const auto alive = [helper] {
        if (::kill(helper, 0) != 0) return false;
        std::ifstream stat("/proc/" + std::to_string(helper) + "/stat");
        std::string pid, name, state;
        stat >> pid >> name >> state;
        return state != "Z";
    };
    for (int i = 0; i < 500 && alive(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(alive());
}

TEST_F(PageRendererSpawnTest, NoMoreThanTwoRenderAtOnce) {
    // Each run notes how many runs there are while it is one of them.
    const std::string runs = (dir / "runs").string();
    fs::create_directory(runs);
    const std::string program =
        Program("count", "touch \"" + runs + "/$$\"\nls \"" + runs + "\" | wc -l >> \"" +
                             (dir / "counts.txt").string() + "\"\nsleep 0.3\nrm \"" + runs +
                             "/$$\"\nprintf '<html></html>'");
    SpawnedPageRenderer renderer({.program = program});
    std::vector<std::thread> threads;
    std::vector<RenderStatus> statuses(5, RenderStatus::kNotRendered);
    for (std::size_t i = 0; i < statuses.size(); ++i)
        threads.emplace_back(
            [&, i] { statuses[i] = renderer.Render("http://127.0.0.1:1/").status; });
    for (std::thread& t : threads) t.join();
    for (const RenderStatus s : statuses) EXPECT_EQ(s, RenderStatus::kRendered);
    std::istringstream counts(Read("counts.txt"));
    int seen = 0;
    for (int count = 0; counts >> count; ++seen) EXPECT_LE(count, SpawnedPageRenderer::kMaxRenders);
    EXPECT_EQ(seen, 5);
}

TEST_F(PageRendererSpawnTest, TheProgramIsLookedForOnPath) {
    const std::string program = Program("kestrel-render", "exit 0");
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    ::setenv("PATH", ("relative/bin:" + dir.string() + ":/usr/bin").c_str(), 1);
    EXPECT_EQ(FindRenderProgram(), program);
    ::setenv("PATH", "/nonexistent:relative", 1);
    EXPECT_EQ(FindRenderProgram(), "");
    ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace kestrel
