// Replacing files safely: the old content survives every failure, links are
// written through, permission bits are kept, nothing is left behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "core/support/document_holders.h"
#include "core/util/atomic_file.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

std::size_t EntryCount(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(AtomicFile, ReplacesTheContentAndKeepsThePermissionBits) {
    ScratchDir dir("atomic_replace");
    const fs::path file = dir / "list.vaz";
    WriteBytes(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const AtomicWriteResult r = WriteFileAtomically(file, "new content");
    ASSERT_TRUE(r) << r.Reason;
    EXPECT_EQ(ReadBytes(file), "new content");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(EntryCount(dir.Path()), 1u);  // no temporary file left
}

TEST(AtomicFile, NewFileGetsTheUsualModeLessTheUmask) {
    ScratchDir dir("atomic_new");
    const mode_t old = ::umask(022);
    const AtomicWriteResult r = WriteFileAtomically(dir / "a.txt", "x");
    ::umask(old);
    ASSERT_TRUE(r);
    EXPECT_EQ(fs::status(dir / "a.txt").permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

TEST(AtomicFile, ALinkIsWrittenThroughAndStaysALink) {
    ScratchDir dir("atomic_link");
    fs::create_directories(dir / "real");
    WriteBytes(dir / "real" / "list.vaz", "old");
    fs::create_symlink("real/list.vaz", dir / "link.vaz");
    const AtomicWriteResult r = WriteFileAtomically(dir / "link.vaz", "new");
    ASSERT_TRUE(r) << r.Reason;
    EXPECT_EQ(r.File, dir / "real" / "list.vaz");
    EXPECT_TRUE(fs::is_symlink(dir / "link.vaz"));
    EXPECT_EQ(ReadBytes(dir / "real" / "list.vaz"), "new");
}

TEST(AtomicFile, AFailingProducerOrWriteKeepsTheOldFileAndSaysWhy) {
    ScratchDir dir("atomic_fail");
    const fs::path file = dir / "list.vaz";
    WriteBytes(file, "old");
    const AtomicWriteResult refused = WriteFileAtomically(
        file, [](const std::function<bool(std::string_view)>& write) {
            write("half");
            errno = ENOSPC;
            return false;
        });
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Reason, "No space left on device");
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);

    const AtomicWriteResult folder = WriteFileAtomically(dir / "missing" / "x.vaz", "x");
    EXPECT_FALSE(folder);
    EXPECT_EQ(folder.Reason, "No such file or directory");

    fs::create_directories(dir / "sub.vaz");
    EXPECT_FALSE(WriteFileAtomically(dir / "sub.vaz", "x"));
    EXPECT_TRUE(fs::is_directory(dir / "sub.vaz"));
}

TEST(AtomicFile, AFileSizeLimitActsAsAFullDisk) {
    ScratchDir dir("atomic_full");
    const fs::path file = dir / "list.vaz";
    const std::string old(100000, 'o');
    WriteBytes(file, old);
    // Writing past the limit fails with EFBIG instead of killing the process.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const AtomicWriteResult r = WriteFileAtomically(file, std::string(1 << 20, 'n'));
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Reason, "File too large");
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(AtomicFile, AReadOnlyFolderRefusesAndKeepsTheFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    ScratchDir dir("atomic_readonly");
    const fs::path file = dir / "list.vaz";
    WriteBytes(file, "old");
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    const AtomicWriteResult r = WriteFileAtomically(file, "new");
    fs::permissions(dir.Path(), fs::perms::owner_all);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Reason, "Permission denied");
    EXPECT_EQ(ReadBytes(file), "old");
}

}  // namespace
}  // namespace kestrel
