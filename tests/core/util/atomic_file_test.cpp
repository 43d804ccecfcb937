// Replacing files safely: the old content survives every failure, links are
// written through, permission bits are kept, nothing is left behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "core/support/document_holders.h"
#include "core/support/special_files.h"
#include "core/util/atomic_file.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// Counts the folder's entries at that moment; the tests use it after each write to show that no
// temporary file was left beside the target.
std::size_t EntryCount(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// The mode is narrowed to 0640 first, so the check shows the replacement carries over the old bits
// rather than applying a default.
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

// With a umask of 022, a new file is expected to get 0666 & ~022 = 0644. The old umask is restored
// before any assertion, so a failing check cannot leave the setting in place for later tests.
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

// The link is relative, resolved from its own folder. The result's File must name the resolved
// target, and the link must still be a symlink afterwards, not a regular file put in its place.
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

// The producer writes part of the content, sets errno and returns false; Reason is expected to be
// the system message for that errno. The partial content must not reach the file, and no temporary
// may stay behind.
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

    // A directory at the target path must be refused and left in place.
    fs::create_directories(dir / "sub.vaz");
    EXPECT_FALSE(WriteFileAtomically(dir / "sub.vaz", "x"));
    EXPECT_TRUE(fs::is_directory(dir / "sub.vaz"));
}

// A 64 KiB size limit against a 1 MiB write makes the write fail partway; the 100000-byte old
// content must survive intact with no leftover file.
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
    // Only the soft limit is lowered, below the unchanged hard limit, so no privilege is needed
    // and the saved values can be put back.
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

// The folder allows reading and searching but not writing, so no temporary file can be created
// there. Root ignores these bits, hence the skip, and write permission is given back before the
// checks.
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

// The write runs as another user who may write the folder but not the file. Afterwards the inode
// and owner must be the same, so the file was neither renamed over nor recreated.
TEST(AtomicFile, AFileTheUserMayNotWriteIsNotReplaced) {
    ScratchDir dir("atomic_not_writable");
    const fs::path file = dir / "list.vaz";
    WriteBytes(file, "old");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // Read-only for everyone, in a folder anyone may write: the rename
    // would succeed, the program must not try.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.Path(), fs::perms::all);
    // The lambda reports through its return value; kImpossible means no unprivileged user was
    // available, and the test is skipped.
    const test::Unprivileged verdict = test::RunUnprivileged([&] {
        const AtomicWriteResult r = WriteFileAtomically(file, "new");
        const std::string refusal = ReplaceRefusal(file);
        if (r || r.Reason != "Permission denied" || r.File != file ||
            refusal != "Permission denied") {
            std::fprintf(stderr, "written: %d, reason: %s, refusal: %s\n", r.Ok, r.Reason.c_str(),
                         refusal.c_str());
            return false;
        }
        return true;
    });
    if (verdict == test::Unprivileged::kImpossible) GTEST_SKIP() << "no unprivileged user";
    EXPECT_EQ(verdict, test::Unprivileged::kPassed);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

// An empty string means nothing blocks a replacement, and that includes a target that does not
// exist yet. A missing folder's reason names that folder.
TEST(AtomicFile, ReplaceRefusalNamesWhatStandsInTheWay) {
    ScratchDir dir("atomic_refusal");
    WriteBytes(dir / "list.vaz", "old");
    EXPECT_EQ(ReplaceRefusal(dir / "list.vaz"), "");
    EXPECT_EQ(ReplaceRefusal(dir / "new.vaz"), "");
    EXPECT_EQ(ReplaceRefusal(dir / "missing" / "x.vaz"),
              "No such file or directory (the folder " + (dir / "missing").string() + ")");
    fs::create_directory(dir / "sub.vaz");
    EXPECT_EQ(ReplaceRefusal(dir / "sub.vaz"), "Is a directory");
    ASSERT_TRUE(test::MakeFifo(dir / "fifo.vaz"));
    EXPECT_EQ(ReplaceRefusal(dir / "fifo.vaz"), "Not a regular file (a FIFO)");
}

// Only root may give a file to another user, so only root runs this. Masking with 07777 keeps the
// set-ID, sticky and permission bits, so the comparison covers all of them.
TEST(AtomicFile, TheOwnerAndGroupAreKeptWhereTheUserMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    ScratchDir dir("atomic_owner");
    const fs::path file = dir / "list.vaz";
    WriteBytes(file, "old");
    ASSERT_EQ(::chown(file.c_str(), test::kNobodyUid, test::kNobodyGid), 0);
    ASSERT_EQ(::chmod(file.c_str(), 02640), 0);
    const AtomicWriteResult r = WriteFileAtomically(file, "new");
    ASSERT_TRUE(r) << r.Reason;
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, test::kNobodyUid);
    EXPECT_EQ(after.st_gid, test::kNobodyGid);
    EXPECT_EQ(after.st_mode & 07777, 02640u);  // the set-group-ID bit survives the chown
    EXPECT_EQ(ReadBytes(file), "new");
}

// By default each device node or FIFO is refused with a reason naming its kind. With
// SpecialFiles::kWriteInto the bytes go into the node itself: the full device fails with ENOSPC,
// and a FIFO with no reader fails with its own reason rather than blocking.
TEST(AtomicFile, DevicesAndFifosAreNeverReplaced) {
    ::alarm(60);  // a FIFO without a reader must not be waited for
    ScratchDir dir("atomic_special");
    ASSERT_TRUE(test::MakeCharDevice(dir / "null", test::kNullDevice));
    ASSERT_TRUE(test::MakeCharDevice(dir / "full", test::kFullDevice));
    ASSERT_TRUE(test::MakeFifo(dir / "fifo"));
    const auto isCharDevice = [](const fs::path& p) { return fs::is_character_file(p); };

    // Refused by default (the documents, the basic-settings file).
    const AtomicWriteResult refused = WriteFileAtomically(dir / "null", "x");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Reason, "Not a regular file (a character device)");
    EXPECT_EQ(refused.File, dir / "null");
    const AtomicWriteResult fifoRefused = WriteFileAtomically(dir / "fifo", "x");
    EXPECT_EQ(fifoRefused.Reason, "Not a regular file (a FIFO)");

    // Written into where asked for (an export's output).
    EXPECT_TRUE(WriteFileAtomically(dir / "null", "x", SpecialFiles::kWriteInto));
    const AtomicWriteResult full = WriteFileAtomically(dir / "full", "x", SpecialFiles::kWriteInto);
    EXPECT_FALSE(full);
    EXPECT_EQ(full.Reason, "No space left on device");
    const AtomicWriteResult noReader =
        WriteFileAtomically(dir / "fifo", "x", SpecialFiles::kWriteInto);
    EXPECT_FALSE(noReader);
    EXPECT_EQ(noReader.Reason, "No process reads the FIFO");

    std::string got;
    std::thread reader([&] {
        got = ReadBytes(dir / "fifo");  // waits for the writer
    });
    AtomicWriteResult fed;
    // The reader thread may not have opened the FIFO yet when writing starts. So the write is
    // retried up to 500 times, 10 ms apart (about 5 seconds at most), for as long as the only
    // failure is the missing reader.
    for (int attempt = 0; attempt < 500; ++attempt) {
        fed = WriteFileAtomically(dir / "fifo", "through the pipe", SpecialFiles::kWriteInto);
        if (fed || fed.Reason != "No process reads the FIFO") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reader.join();
    EXPECT_TRUE(fed) << fed.Reason;
    EXPECT_EQ(got, "through the pipe");

    // The nodes must still be of the same kinds afterwards, and no other entry may appear: three
    // entries in all.
    EXPECT_TRUE(isCharDevice(dir / "null"));
    EXPECT_TRUE(isCharDevice(dir / "full"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_EQ(EntryCount(dir.Path()), 3u);
    ::alarm(0);
}

}  // namespace
}  // namespace kestrel
