// The history file beside a document: runs and checks, the failing-streak
// query, documents of other names, folders that cannot be written, and a
// writer killed in the middle of a run.
#include "core/history/check_history_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::S;

// The destructor gives the owner full rights again before removing the tree; without that, the
// read-only folder made in the unwritable test could not be emptied.
class TempDir final {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kestrel-history-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(m_path, fs::perms::owner_all, ec);
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// On failure this records a test failure and returns a null pointer, so callers that go on to use
// the store check it first or rely on the earlier expectation.
std::unique_ptr<CheckHistoryStore> OpenOk(const fs::path& doc, CheckHistoryStore::Mode mode) {
    std::unique_ptr<CheckHistoryStore> store;
    EXPECT_EQ(CheckHistoryStore::Open(doc, mode, store), HistoryOpenResult::kOk);
    return store;
}

// A found check gets HTTP 200 and a linkUrl; a missed one gets 404 and an empty linkUrl. siteName
// goes through S, so it is stored in Shift_JIS.
HistoryCheck Check(const std::string& id, bool found, std::int32_t state) {
    HistoryCheck c;
    c.entryId = id;
    c.siteUrl = "http://" + id + ".example/";
    c.siteName = S("サイト") + id;
    c.state = state;
    c.kind = 0;
    c.readCode = found ? 13 : 9;
    c.httpStatus = found ? 200 : 404;
    c.found = found;
    if (found) c.linkUrl = "http://neko.example.jp/";
    return c;
}

// One finished run at time `started` with the given checks.
void AddRun(CheckHistoryStore& store, std::int64_t started,
            const std::vector<HistoryCheck>& checks) {
    // BeginRun returns the new run's id, and 0 means failure. The checks are added with the run's
    // own start time, and EndRun then closes the run five seconds later.
    const std::int64_t id = store.BeginRun(started, 0);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(store.AddChecks(id, started, checks));
    HistoryRun run;
    run.id = id;
    run.ended = started + 5;
    run.endReason = 0;
    run.checked = static_cast<int>(checks.size());
    for (const HistoryCheck& c : checks) {
        // Counts go at index state + 1; for example, a check with state 2 is counted at
        // stateCounts[3].
        ++run.stateCounts[static_cast<std::size_t>(c.state + 1)];
        if (c.found) ++run.found;
    }
    ASSERT_TRUE(store.EndRun(run));
}

// The history path keeps the document's folder and stem and swaps the extension: links.vaz becomes
// links.history.sqlite3.
TEST(CheckHistoryStoreTest, TheFileIsNamedAfterTheDocument) {
    EXPECT_EQ(CheckHistoryPath("/d/links.vaz"), fs::path("/d/links.history.sqlite3"));
    EXPECT_EQ(CheckHistoryPath("links.vaz"), fs::path("links.history.sqlite3"));
}

TEST(CheckHistoryStoreTest, RunsAndChecksComeBackNewestFirstPerEntry) {
    TempDir dir;
    const fs::path doc = dir.Path() / "links.vaz";
    {
        auto store = OpenOk(doc, CheckHistoryStore::Mode::kWrite);
        HistoryCheck flagged = Check("A", true, 2);
        // The values 9 and 1 only need to come back unchanged from the file.
        flagged.flags = 9;
        flagged.topSub = 1;
        // A Shift_JIS URL must come back byte for byte (compared at the end of this test).
        flagged.siteUrl = S("http://例え.jp/");
        AddRun(*store, 1000, {flagged, Check("B", true, 2)});
        AddRun(*store, 2000, {Check("A", false, 3), Check("B", true, 2)});
    }
    // The writing store was closed at the end of the block; the file now sits beside the document
    // under the derived name.
    EXPECT_TRUE(fs::exists(dir.Path() / "links.history.sqlite3"));
    auto store = OpenOk(doc, CheckHistoryStore::Mode::kRead);
    const std::vector<HistoryRun> runs = store->Runs();
    ASSERT_EQ(runs.size(), 2u);
    // Runs() lists runs oldest first, while ChecksOfEntry lists an entry's checks newest first.
    EXPECT_EQ(runs[0].started, 1000);
    EXPECT_EQ(runs[0].ended, 1005);
    // Run 1 had A and B both at state 2, so index 3 holds 2. In run 2, A is at state 3 (index 4)
    // and B at state 2 (index 3).
    EXPECT_EQ(runs[0].stateCounts[3], 2);
    EXPECT_EQ(runs[1].stateCounts[3], 1);
    EXPECT_EQ(runs[1].stateCounts[4], 1);
    EXPECT_EQ(runs[1].found, 1);

    // A was missed at 2000 and found at 1000, so the 2000 check comes first. C was never checked
    // and gives an empty list, not an error.
    const std::vector<HistoryEntryCheck> a = store->ChecksOfEntry("A");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].started, 2000);
    EXPECT_FALSE(a[0].check.found);
    EXPECT_EQ(a[0].check.httpStatus, 404);
    EXPECT_EQ(a[1].started, 1000);
    EXPECT_EQ(a[1].check.flags, 9u);
    EXPECT_EQ(a[1].check.topSub, 1);
    EXPECT_EQ(a[1].check.siteUrl, S("http://例え.jp/"));  // Shift_JIS back out
    EXPECT_EQ(a[1].check.linkUrl, "http://neko.example.jp/");
    EXPECT_TRUE(store->ChecksOfEntry("C").empty());
}

// Streaks count each entry's own checks, newest first, until the first one with the link. A misses
// at 200, 300 and 400 (streak 3, since 200, last found 100). B misses at 300 and 400 (streak 2). D
// misses all four (streak 4, since 100, never found).
TEST(CheckHistoryStoreTest, FailingPartnersAreThoseWhoseLastNChecksAllMissed) {
    TempDir dir;
    const fs::path doc = dir.Path() / "links.vaz";
    auto store = OpenOk(doc, CheckHistoryStore::Mode::kWrite);
    // A: found, then missed three times. B: missed, found, missed twice.
    // C: missed once (server down), then found. D: missed four times.
    AddRun(*store, 100,
           {Check("A", true, 2), Check("B", false, 3), Check("C", true, 2), Check("D", false, 4)});
    // C's miss at 200 is followed by a find at 300, so C is not failing at any threshold.
    AddRun(*store, 200,
           {Check("A", false, 3), Check("B", true, 2), Check("C", false, 2), Check("D", false, 4)});
    // B's find at 200 breaks its streak, so B's streak starts at 300.
    AddRun(*store, 300,
           {Check("A", false, 3), Check("B", false, 3), Check("C", true, 2), Check("D", false, 4)});
    // A partial run over A, B and D only.
    AddRun(*store, 400, {Check("A", false, 3), Check("B", false, 3), Check("D", false, 4)});

    // Longer streaks come first: D with 4, then A with 3. lastFound is the time of the last check
    // with the link, and 0 when there was none, as for D.
    const std::vector<HistoryFailingPartner> three = store->FailingPartners(3);
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(three[0].entryId, "D");
    EXPECT_EQ(three[0].streak, 4);
    EXPECT_EQ(three[0].since, 100);
    EXPECT_FALSE(three[0].lastFound);
    EXPECT_EQ(three[1].entryId, "A");
    EXPECT_EQ(three[1].streak, 3);
    EXPECT_EQ(three[1].since, 200);  // since when the link is gone
    EXPECT_EQ(three[1].lastFound, 100);
    EXPECT_EQ(three[1].siteName, S("サイトA"));

    // With a threshold of 2, B joins at the end. No one reaches 5 because D's streak is 4. A
    // threshold of 0 still needs the latest check to be a miss, so C stays out.
    const std::vector<HistoryFailingPartner> two = store->FailingPartners(2);
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[2].entryId, "B");
    EXPECT_EQ(two[2].since, 300);
    EXPECT_EQ(store->FailingPartners(5).size(), 0u);
    EXPECT_EQ(store->FailingPartners(0).size(), 3u);  // at least one miss
}

// The characters ?, # and %20 in the name must end up in the file name as they are, not be read as
// URI options when the file is opened.
TEST(CheckHistoryStoreTest, PathsWithUriCharactersAreFilesNotOptions) {
    TempDir dir;
    const fs::path doc = dir.Path() / "a?mode=ro#%20.vaz";
    {
        auto store = OpenOk(doc, CheckHistoryStore::Mode::kWrite);
        AddRun(*store, 100, {Check("A", true, 2)});
    }
    EXPECT_TRUE(fs::exists(dir.Path() / "a?mode=ro#%20.history.sqlite3"));
    auto store = OpenOk(doc, CheckHistoryStore::Mode::kRead);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Runs().size(), 1u);
}

// A history is tied to its own document, so a copy beside a document of another name is refused in
// both modes and store stays null.
TEST(CheckHistoryStoreTest, AHistoryOfAnotherDocumentNameIsNeverUsed) {
    TempDir dir;
    {
        auto store = OpenOk(dir.Path() / "links.vaz", CheckHistoryStore::Mode::kWrite);
        AddRun(*store, 100, {Check("A", true, 2)});
    }
    // A copy of the history beside another document (its own document is
    // still there: a history whose document is gone went with a renamed one).
    std::ofstream(dir.Path() / "links.vaz") << "document";
    fs::copy_file(dir.Path() / "links.history.sqlite3", dir.Path() / "other.history.sqlite3");
    std::unique_ptr<CheckHistoryStore> store;
    EXPECT_EQ(
        CheckHistoryStore::Open(dir.Path() / "other.vaz", CheckHistoryStore::Mode::kRead, store),
        HistoryOpenResult::kForeign);
    EXPECT_EQ(store, nullptr);
    EXPECT_EQ(
        CheckHistoryStore::Open(dir.Path() / "other.vaz", CheckHistoryStore::Mode::kWrite, store),
        HistoryOpenResult::kForeign);
    EXPECT_EQ(store, nullptr);
    // A document without a history, and a file that is no history at all.
    EXPECT_EQ(
        CheckHistoryStore::Open(dir.Path() / "new.vaz", CheckHistoryStore::Mode::kRead, store),
        HistoryOpenResult::kNoHistory);
    // Opening for reading never creates the file.
    EXPECT_FALSE(fs::exists(dir.Path() / "new.history.sqlite3"));
    std::ofstream(dir.Path() / "junk.history.sqlite3") << "not a database at all, just text\n";
    // A file that is not a database is kBroken when read; opening it for writing only has to fail,
    // whatever the result.
    EXPECT_EQ(
        CheckHistoryStore::Open(dir.Path() / "junk.vaz", CheckHistoryStore::Mode::kRead, store),
        HistoryOpenResult::kBroken);
    EXPECT_NE(
        CheckHistoryStore::Open(dir.Path() / "junk.vaz", CheckHistoryStore::Mode::kWrite, store),
        HistoryOpenResult::kOk);
}

// Both a missing folder and a path through a plain file give kUnwritable, and no folder is created
// on the way.
TEST(CheckHistoryStoreTest, AFolderThatCannotBeWrittenGivesNoHistory) {
    TempDir dir;
    std::unique_ptr<CheckHistoryStore> store;
    // A missing folder, and a "folder" that is a file.
    EXPECT_EQ(CheckHistoryStore::Open(dir.Path() / "gone" / "links.vaz",
                                      CheckHistoryStore::Mode::kWrite, store),
              HistoryOpenResult::kUnwritable);
    std::ofstream(dir.Path() / "file") << "x";
    EXPECT_EQ(CheckHistoryStore::Open(dir.Path() / "file" / "links.vaz",
                                      CheckHistoryStore::Mode::kWrite, store),
              HistoryOpenResult::kUnwritable);
    EXPECT_FALSE(fs::exists(dir.Path() / "gone"));

    // Only the folder's permissions are tested below, and the superuser ignores them.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path ro = dir.Path() / "ro";
    fs::create_directory(ro);
    {
        auto writable = OpenOk(ro / "links.vaz", CheckHistoryStore::Mode::kWrite);
        AddRun(*writable, 100, {Check("A", true, 2)});
    }
    // The folder loses its write right after a history was written there. After that, neither a
    // new history nor the existing one can be opened for writing.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(CheckHistoryStore::Open(ro / "new.vaz", CheckHistoryStore::Mode::kWrite, store),
              HistoryOpenResult::kUnwritable);
    EXPECT_EQ(CheckHistoryStore::Open(ro / "links.vaz", CheckHistoryStore::Mode::kWrite, store),
              HistoryOpenResult::kUnwritable);
    // What is there can still be read.
    auto reader = OpenOk(ro / "links.vaz", CheckHistoryStore::Mode::kRead);
    ASSERT_NE(reader, nullptr);
    // The existing history still opens for reading and shows its one run.
    EXPECT_EQ(reader->Runs().size(), 1u);
}

// A forked child writes and is killed with SIGKILL, so none of its destructors or cleanup run; the
// parent then checks that only committed data is in the file.
TEST(CheckHistoryStoreTest, AWriterKilledInTheMiddleOfARunLeavesEverythingCommitted) {
    TempDir dir;
    const fs::path doc = dir.Path() / "links.vaz";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit so the test framework's exit handlers do not run in it. The
    // parent only checks that the child was killed, not these exit codes.
    if (child == 0) {
        ::close(ready[0]);
        std::unique_ptr<CheckHistoryStore> store;
        if (CheckHistoryStore::Open(doc, CheckHistoryStore::Mode::kWrite, store) !=
            HistoryOpenResult::kOk)
            ::_exit(1);
        std::vector<HistoryCheck> batch;
        for (int i = 0; i < 500; ++i) batch.push_back(Check("E" + std::to_string(i), true, 2));
        AddRun(*store, 100, batch);
        // A run that never ends: batch after batch until the parent kills us.
        const std::int64_t id = store->BeginRun(200, 0);
        bool told = false;
        for (;;) {
            // Each AddChecks call adds all 500 entries of one batch to the open run.
            if (!store->AddChecks(id, 200, batch)) ::_exit(2);
            if (!told) {
                const char c = 'r';
                // The byte is sent only after the first batch of the second run has gone in. So
                // when the kill comes, every entry has its check from run 1 plus at least one from
                // run 2, hence the minimum of 2 below.
                if (::write(ready[1], &c, 1) != 1) ::_exit(3);
                told = true;
            }
        }
    }
    ::close(ready[1]);
    char c = 0;
    // This blocks until the child's byte arrives. If the child exits first, its write end closes,
    // read returns 0 and the assertion fails.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // WIFSIGNALED confirms that the kill ended the child, not one of its _exit calls.
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = OpenOk(doc, CheckHistoryStore::Mode::kRead);
    ASSERT_NE(store, nullptr);
    const std::vector<HistoryRun> runs = store->Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].endReason, 0);
    EXPECT_EQ(runs[0].checked, 500);
    // A run that never reached EndRun reads back with kHistoryRunUnfinished and no end time.
    EXPECT_EQ(runs[1].endReason, kHistoryRunUnfinished);
    EXPECT_FALSE(runs[1].ended);
    // Whole batches only: every entry has the same number of checks.
    const std::size_t first = store->ChecksOfEntry("E0").size();
    EXPECT_GE(first, 2u);
    // If a batch were only partly kept, E499 would have fewer checks than E0.
    EXPECT_EQ(store->ChecksOfEntry("E499").size(), first);
    // And the writer can go on with the file.
    auto writer = OpenOk(doc, CheckHistoryStore::Mode::kWrite);
    ASSERT_NE(writer, nullptr);
    // After the crash the file still opens for writing, and a new run is added on top of the two
    // already there.
    AddRun(*writer, 300, {Check("E0", false, 3)});
    EXPECT_EQ(writer->Runs().size(), 3u);
}

}  // namespace
}  // namespace kestrel
