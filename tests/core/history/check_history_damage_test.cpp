// Histories that cannot be used as they are: a damaged page or dropped tables
// (a failed read is "cannot read", never an empty list), a lock held by
// another program, a folder, FIFO or symbolic link under the history's name,
// files of other users or without permission, and a document renamed together
// with its history (still its history; a copy beside another document is not).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/history/check_history_store.h"
#include "core/history/history_texts.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using Mode = CheckHistoryStore::Mode;
using test::S;
using test::U;

// Makes a fresh folder for each test under the system temp folder; the folder and everything in it
// go away when the object is destroyed.
class TempDir final {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kestrel-histdmg-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the buffer it is given, so the pattern must be a
        // writable string and not a literal.
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // Errors are collected in ec and ignored, so cleanup never throws from the destructor.
        std::error_code ec;
        // A test may change the folder's own mode (the permissions test gives it perms::all), so
        // the owner is given full rights again before removal.
        fs::permissions(m_path, fs::perms::owner_all, ec);
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Builds one partner's check. `found` picks one of two fixed sets of state, read code and HTTP
// status (2/13/200 when found, 3/9/404 when not). The 40 'x' characters make each site name
// longer.
HistoryCheck Check(const std::string& id, bool found) {
    HistoryCheck c;
    c.entryId = id;
    c.siteUrl = "http://" + id + ".example/";
    c.siteName = S("サイト") + id + std::string(40, 'x');
    c.state = found ? 2 : 3;
    c.kind = 0;
    c.readCode = found ? 13 : 9;
    c.httpStatus = found ? 200 : 404;
    c.found = found;
    return c;
}

// An ASSERT that fails here returns only from this helper and not from the calling test, which
// then runs on.
void AddRun(CheckHistoryStore& store, std::int64_t started,
            const std::vector<HistoryCheck>& checks) {
    const std::int64_t id = store.BeginRun(started, 0);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(store.AddChecks(id, started, checks));
    HistoryRun run;
    run.id = id;
    // The run is closed 5 after it started, and `checked` counts the checks passed in, so three
    // partners give checked = 3.
    run.ended = started + 5;
    run.endReason = 0;
    run.checked = static_cast<int>(checks.size());
    ASSERT_TRUE(store.EndRun(run));
}

// A document file and its history with two runs over `partners` partners who
// all miss the link back.
void MakeHistory(const fs::path& doc, int partners = 3) {
    // The document file is written before its history is opened.
    std::ofstream(doc) << "document";
    // The store is a local, so it is released when MakeHistory returns, before any test opens the
    // history file by other means.
    std::unique_ptr<CheckHistoryStore> store;
    ASSERT_EQ(CheckHistoryStore::Open(doc, Mode::kWrite, store), HistoryOpenResult::kOk);
    std::vector<HistoryCheck> checks;
    // Partner ids are "E0", "E1", … "E<partners-1>", all not found. Both runs get the same list.
    for (int i = 0; i < partners; ++i) checks.push_back(Check("E" + std::to_string(i), false));
    AddRun(*store, 100, checks);
    AddRun(*store, 200, checks);
}

// Opens and drops the store, keeping only the result. It also checks that a store is handed back
// exactly when the result is kOk.
HistoryOpenResult OpenResult(const fs::path& doc, Mode mode) {
    std::unique_ptr<CheckHistoryStore> store;
    const HistoryOpenResult result = CheckHistoryStore::Open(doc, mode, store);
    EXPECT_EQ(store != nullptr, result == HistoryOpenResult::kOk);
    return result;
}

// Runs SQL on the history file directly (as another program would).
void Sql(const fs::path& history, const std::string& sql) {
    // sqlite3_open creates the file when it is missing, which is how the foreign-file test puts a
    // plain SQLite file under the history's name.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(history.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message is copied before sqlite3_free, so it can still be printed by the ASSERT after
    // the connection is closed.
    const std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    // The assertion comes after sqlite3_close, so the connection is closed even when the SQL
    // fails.
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// Returns the first column of the first row, or -1 when the statement cannot be prepared or gives
// no row. The read-only open never creates or changes the history.
std::int64_t SqlNumber(const fs::path& history, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(history.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    std::int64_t out = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        out = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    // Sorted so that comparisons do not depend on the order the folder is listed in.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(CheckHistoryDamageTest, AnOverwrittenPartnersPageIsAFailedReadNotAnAllClear) {
    TempDir dir;
    const fs::path doc = dir.Path() / "links.vaz";
    const fs::path history = CheckHistoryPath(doc);
    MakeHistory(doc, 300);  // partners over many pages
    // rootpage is the page number of the table's first page. SQLite counts pages from 1, so the
    // page starts at byte (root - 1) * pageSize; for example root 3 with 4096-byte pages starts at
    // byte 8192.
    const std::int64_t root =
        SqlNumber(history, "SELECT rootpage FROM sqlite_schema WHERE name = 'partners'");
    const std::int64_t pageSize = SqlNumber(history, "PRAGMA page_size");
    ASSERT_GT(root, 1);
    const fs::path wal = history.string() + "-wal";
    // With a non-empty write-ahead log, a newer copy of the page could live in the -wal file and
    // the overwrite of the main file would not be seen.
    ASSERT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0);  // all in the main file
    {
        std::fstream f(history, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((root - 1) * pageSize);
        // The whole page is overwritten with one repeated byte, which destroys its b-tree header.
        const std::string junk(static_cast<std::size_t>(pageSize), '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    std::unique_ptr<CheckHistoryStore> store;
    // Opening still succeeds; the damage is found only when the partners are read.
    ASSERT_EQ(CheckHistoryStore::Open(doc, Mode::kRead, store), HistoryOpenResult::kOk);
    EXPECT_EQ(store->Runs().size(), 2u);  // the runs are intact...
    EXPECT_EQ(store->ReadResult(), HistoryOpenResult::kOk);
    // An empty list alone cannot tell "no failing partners" from "could not read". Callers must
    // check ReadResult after such a call.
    EXPECT_TRUE(store->FailingPartners(1).empty());  // ...the partners are not
    EXPECT_EQ(store->ReadResult(), HistoryOpenResult::kBroken);
    EXPECT_FALSE(store->LastError().empty());
    // It stays failed; a later good read does not clear it.
    EXPECT_EQ(store->Runs().size(), 2u);
    EXPECT_EQ(store->ReadResult(), HistoryOpenResult::kBroken);
}

TEST(CheckHistoryDamageTest, DroppedTablesAreABrokenHistoryAndAreNotMadeAgain) {
    // Each table is dropped in a fresh folder, so every pass starts from an intact history.
    for (const char* table : {"partners", "runs", "checks"}) {
        SCOPED_TRACE(table);
        TempDir dir;
        const fs::path doc = dir.Path() / "links.vaz";
        MakeHistory(doc);
        Sql(CheckHistoryPath(doc), std::string("DROP TABLE ") + table);
        EXPECT_EQ(OpenResult(doc, Mode::kRead), HistoryOpenResult::kBroken);
        EXPECT_EQ(OpenResult(doc, Mode::kWrite), HistoryOpenResult::kBroken);
        // Neither mode created the dropped table again: it is still absent from the schema.
        EXPECT_EQ(SqlNumber(CheckHistoryPath(doc),
                            std::string("SELECT count(*) FROM sqlite_schema WHERE name = '") +
                                table + "'"),
                  0);
    }
    // A column gone is as bad as a table gone.
    TempDir dir;
    const fs::path doc = dir.Path() / "links.vaz";
    MakeHistory(doc);
    // Dropping one column of partners is enough for the read open to be refused.
    Sql(CheckHistoryPath(doc), "ALTER TABLE partners DROP COLUMN last_found");
    EXPECT_EQ(OpenResult(doc, Mode::kRead), HistoryOpenResult::kBroken);
}

TEST(CheckHistoryDamageTest, AnotherSqliteFileIsNeverTakenForAHistory) {
    TempDir dir;
    const fs::path doc = dir.Path() / "links.vaz";
    // There is no document file and no history tables, only a foreign table.
    Sql(CheckHistoryPath(doc), "CREATE TABLE notes(x); INSERT INTO notes VALUES(1)");
    EXPECT_EQ(OpenResult(doc, Mode::kRead), HistoryOpenResult::kBroken);
    EXPECT_EQ(OpenResult(doc, Mode::kWrite), HistoryOpenResult::kBroken);
    // The write open added nothing: the schema still holds only the one foreign table.
    EXPECT_EQ(SqlNumber(CheckHistoryPath(doc), "SELECT count(*) FROM sqlite_schema"), 1);
}

TEST(CheckHistoryDamageTest, ALockHeldByAnotherProgramIsNamedAsALock) {
    TempDir dir;
    const fs::path doc = dir.Path() / "links.vaz";
    MakeHistory(doc);
    // Another program in the middle of a write, keeping the file to itself.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(CheckHistoryPath(doc).c_str(), &other), SQLITE_OK);
    // EXCLUSIVE locking mode together with an open exclusive transaction keeps the file locked for
    // as long as `other` stays open.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "INSERT INTO runs(started, mode) VALUES(300, 0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Both modes report the lock itself, not a damaged history.
    EXPECT_EQ(OpenResult(doc, Mode::kWrite), HistoryOpenResult::kLocked);
    EXPECT_EQ(OpenResult(doc, Mode::kRead), HistoryOpenResult::kLocked);
    // After rollback and close the lock is gone, and a write open succeeds again.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(OpenResult(doc, Mode::kWrite), HistoryOpenResult::kOk);
    EXPECT_NE(U(HistoryRecordNotice(HistoryOpenResult::kLocked)).find("ロック"), std::string::npos);
}

TEST(CheckHistoryDamageTest, AFolderOrAFifoUnderTheNameIsNamedAndNeverHangs) {
    TempDir dir;
    const fs::path doc = dir.Path() / "links.vaz";
    // A folder stands where the history file would be.
    fs::create_directory(CheckHistoryPath(doc));
    EXPECT_EQ(OpenResult(doc, Mode::kRead), HistoryOpenResult::kFolder);
    EXPECT_EQ(OpenResult(doc, Mode::kWrite), HistoryOpenResult::kFolder);

    const fs::path fifoDoc = dir.Path() / "fifo.vaz";
    // Opening a FIFO for reading normally blocks until a writer appears, so an open that reached
    // the FIFO would hang the test.
    ASSERT_EQ(::mkfifo(CheckHistoryPath(fifoDoc).c_str(), 0644), 0);
    EXPECT_EQ(OpenResult(fifoDoc, Mode::kRead), HistoryOpenResult::kSpecialFile);
    EXPECT_EQ(OpenResult(fifoDoc, Mode::kWrite), HistoryOpenResult::kSpecialFile);
    // Only the two history names exist: no document file and no -wal or -shm file was made beside
    // them.
    EXPECT_EQ(FilesIn(dir.Path()),
              (std::vector<std::string>{"fifo.history.sqlite3", "links.history.sqlite3"}));

    EXPECT_NE(U(HistoryRecordNotice(HistoryOpenResult::kFolder)).find("フォルダーがあります"),
              std::string::npos);
    EXPECT_NE(U(HistoryRecordNotice(HistoryOpenResult::kSpecialFile)).find("FIFO"),
              std::string::npos);
    // The read notice for a folder is checked as well as the record notice.
    EXPECT_NE(U(HistoryReadNotice(HistoryOpenResult::kFolder)).find("フォルダー"),
              std::string::npos);
}

TEST(CheckHistoryDamageTest, ASymbolicLinkIsRefusedAndNothingIsMadeBesideItsTarget) {
    TempDir dir;
    fs::create_directory(dir.Path() / "real");
    fs::create_directory(dir.Path() / "docs");
    MakeHistory(dir.Path() / "real" / "links.vaz");
    const std::vector<std::string> realBefore = FilesIn(dir.Path() / "real");
    const fs::path doc = dir.Path() / "docs" / "links.vaz";
    std::ofstream(doc) << "document";
    // The relative target is resolved from the link's folder (docs), so it points at the real
    // history in `real`.
    fs::create_symlink("../real/links.history.sqlite3", CheckHistoryPath(doc));
    EXPECT_EQ(OpenResult(doc, Mode::kWrite), HistoryOpenResult::kLink);
    EXPECT_EQ(OpenResult(doc, Mode::kRead), HistoryOpenResult::kLink);
    // A link to nothing: SQLite would make the target.
    const fs::path dangling = dir.Path() / "docs" / "new.vaz";
    // This link points at a file that does not exist yet.
    fs::create_symlink("../real/new.history.sqlite3", CheckHistoryPath(dangling));
    EXPECT_EQ(OpenResult(dangling, Mode::kWrite), HistoryOpenResult::kLink);

    // The write open through the dangling link created nothing beside its target. The real folder
    // holds the same names as before.
    EXPECT_EQ(FilesIn(dir.Path() / "real"), realBefore);  // no -wal, -shm or new file
    EXPECT_EQ(
        FilesIn(dir.Path() / "docs"),
        (std::vector<std::string>{"links.history.sqlite3", "links.vaz", "new.history.sqlite3"}));
    EXPECT_NE(U(HistoryRecordNotice(HistoryOpenResult::kLink)).find("シンボリックリンク"),
              std::string::npos);
}

TEST(CheckHistoryDamageTest, ADocumentRenamedWithItsHistoryKeepsIt) {
    TempDir dir;
    const fs::path old = dir.Path() / "links.vaz";
    MakeHistory(old);
    const fs::path renamed = dir.Path() / "2024.vaz";
    fs::rename(old, renamed);
    // Document and history are renamed together; CheckHistoryPath gives the history name for each
    // document name.
    fs::rename(CheckHistoryPath(old), CheckHistoryPath(renamed));
    // A new document takes the old name: the renamed history is still the
    // renamed document's (the same file), and not the new one's.
    std::ofstream(old) << "another document";
    {
        std::unique_ptr<CheckHistoryStore> store;
        ASSERT_EQ(CheckHistoryStore::Open(renamed, Mode::kRead, store), HistoryOpenResult::kOk);
        EXPECT_EQ(store->Runs().size(), 2u);
    }
    {
        std::unique_ptr<CheckHistoryStore> store;
        ASSERT_EQ(CheckHistoryStore::Open(renamed, Mode::kWrite, store), HistoryOpenResult::kOk);
        // Writing through the renamed document records its new name in the history.
        AddRun(*store, 300, {Check("E0", true)});
    }
    // The write recorded the new name: later runs and reads keep working.
    EXPECT_EQ(OpenResult(renamed, Mode::kWrite), HistoryOpenResult::kOk);
    {
        std::unique_ptr<CheckHistoryStore> store;
        ASSERT_EQ(CheckHistoryStore::Open(renamed, Mode::kRead, store), HistoryOpenResult::kOk);
        EXPECT_EQ(store->Runs().size(), 3u);
        EXPECT_EQ(store->ReadResult(), HistoryOpenResult::kOk);
    }

    // A copy of the pair beside the renamed document is a copy of its
    // history: the copy is another document's history.
    const fs::path copy = dir.Path() / "copy.vaz";
    fs::copy_file(renamed, copy);
    fs::copy_file(CheckHistoryPath(renamed), CheckHistoryPath(copy));
    // The copy's history says it belongs to the renamed document, which still exists beside it.
    // Both modes therefore refuse it as another document's history.
    EXPECT_EQ(OpenResult(copy, Mode::kRead), HistoryOpenResult::kForeign);
    EXPECT_EQ(OpenResult(copy, Mode::kWrite), HistoryOpenResult::kForeign);
    // Opening the copy changed nothing for the renamed document's own history.
    EXPECT_EQ(OpenResult(renamed, Mode::kRead), HistoryOpenResult::kOk);
}

TEST(CheckHistoryDamageTest, APairMovedByCopyingUnderANewNameKeepsItsHistory) {
    TempDir dir;
    fs::create_directory(dir.Path() / "old");
    fs::create_directory(dir.Path() / "new");
    const fs::path old = dir.Path() / "old" / "links.vaz";
    MakeHistory(old);
    const fs::path moved = dir.Path() / "new" / "2024.vaz";
    fs::copy_file(old, moved);
    fs::copy_file(CheckHistoryPath(old), CheckHistoryPath(moved));
    // Unlike the copy test above, the original pair is gone before the moved one is opened.
    fs::remove(old);
    fs::remove(CheckHistoryPath(old));
    EXPECT_EQ(OpenResult(moved, Mode::kRead), HistoryOpenResult::kOk);
    EXPECT_EQ(OpenResult(moved, Mode::kWrite), HistoryOpenResult::kOk);
    // From then on it is the moved document's, even beside a new "links.vaz".
    std::ofstream(dir.Path() / "new" / "links.vaz") << "another document";
    // A new document under the old name does not claim the moved history back.
    EXPECT_EQ(OpenResult(moved, Mode::kRead), HistoryOpenResult::kOk);
}

// Runs `body` in a child process as the user "nobody" and hands back the
// numbers it wrote; nullopt when the change of user is impossible here.
std::optional<std::vector<int>> AsUnprivilegedUser(const std::function<std::vector<int>()>& body) {
    // Only the superuser can change to another user, so every other caller gets nullopt.
    if (::geteuid() != 0) return std::nullopt;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    // The child runs `body` and sends its numbers to the parent as raw ints through the pipe.
    if (child == 0) {
        ::close(pipeFds[0]);
        // The group is changed before the user, because once the user is 65534 it no longer has
        // the right to change its group. Exit code 3 marks a failed change of user.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const std::vector<int> out = body();
        const auto bytes = static_cast<ssize_t>(out.size() * sizeof(int));
        ::_exit(::write(pipeFds[1], out.data(), static_cast<std::size_t>(bytes)) == bytes ? 0 : 2);
    }
    ::close(pipeFds[1]);
    std::vector<int> out;
    int value = 0;
    // Reads one int at a time until end of file or a short read.
    while (::read(pipeFds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
        out.push_back(value);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal, or one that could not change user, gives nullopt and lets the
    // caller skip.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 3) return std::nullopt;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return out;
}

int Code(const fs::path& doc, Mode mode) {
    std::unique_ptr<CheckHistoryStore> store;
    // The result is turned into an int so that it can pass through the pipe.
    return static_cast<int>(CheckHistoryStore::Open(doc, mode, store));
}

TEST(CheckHistoryDamageTest, PermissionsAndOtherUsersFilesAreNamedAsSuch) {
    TempDir dir;
    // mkdtemp makes the folder for its owner only; the other user must be able to enter it.
    fs::permissions(dir.Path(), fs::perms::all);  // everyone may make files here
    const fs::path theirs = dir.Path() / "theirs.vaz";
    const fs::path secret = dir.Path() / "secret.vaz";
    const fs::path mine = dir.Path() / "mine.vaz";
    MakeHistory(theirs);
    MakeHistory(secret);
    MakeHistory(mine);
    // theirs is readable by all but writable only by its owner, secret is readable and writable
    // only by its owner, and mine is read-only for everyone.
    fs::permissions(CheckHistoryPath(theirs), fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
    fs::permissions(CheckHistoryPath(secret), fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(CheckHistoryPath(mine),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // A folder this user cannot write, with a history in it.
    const fs::path roFolder = dir.Path() / "ro";
    fs::create_directory(roFolder);
    MakeHistory(roFolder / "links.vaz");

    // The superuser ignores permission bits, so only a non-root run can try the read-only case
    // directly.
    if (::geteuid() != 0) {
        // The user's own read-only history can be tried without another user.
        EXPECT_EQ(OpenResult(mine, Mode::kWrite), HistoryOpenResult::kNoPermission);
        EXPECT_EQ(OpenResult(mine, Mode::kRead), HistoryOpenResult::kOk);
        GTEST_SKIP() << "another user's file needs the superuser to make";
    }
    // mine and the folder ro pass to 65534, so for that user mine is its own read-only file and ro
    // is its own folder, which it cannot write after the mode change below.
    ASSERT_EQ(::chown(CheckHistoryPath(mine).c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(roFolder.c_str(), 65534, 65534), 0);
    fs::permissions(roFolder, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::others_read |
                                  fs::perms::group_exec | fs::perms::others_exec);
    const auto codes = AsUnprivilegedUser([&] {
        return std::vector<int>{Code(theirs, Mode::kWrite),
                                Code(theirs, Mode::kRead),
                                Code(secret, Mode::kWrite),
                                Code(secret, Mode::kRead),
                                Code(mine, Mode::kWrite),
                                Code(mine, Mode::kRead),
                                Code(roFolder / "links.vaz", Mode::kWrite),
                                Code(roFolder / "links.vaz", Mode::kRead)};
    });
    if (!codes) GTEST_SKIP() << "cannot become an unprivileged user here";
    const auto code = [](HistoryOpenResult r) { return static_cast<int>(r); };
    // In the order of the calls above: theirs write/read, secret write/read, mine write/read, then
    // the history in ro write/read. Only the readable cases open in read mode.
    EXPECT_EQ(*codes, (std::vector<int>{
                          code(HistoryOpenResult::kOtherUser), code(HistoryOpenResult::kOk),
                          code(HistoryOpenResult::kOtherUser), code(HistoryOpenResult::kOtherUser),
                          code(HistoryOpenResult::kNoPermission), code(HistoryOpenResult::kOk),
                          code(HistoryOpenResult::kUnwritable), code(HistoryOpenResult::kOk)}));
    EXPECT_NE(U(HistoryRecordNotice(HistoryOpenResult::kOtherUser)).find("別のユーザー"),
              std::string::npos);
    EXPECT_NE(U(HistoryRecordNotice(HistoryOpenResult::kNoPermission)).find("権限"),
              std::string::npos);
    EXPECT_NE(U(HistoryRecordNotice(HistoryOpenResult::kUnwritable)).find("フォルダー"),
              std::string::npos);
}

TEST(CheckHistoryDamageTest, EveryCauseHasItsOwnNotice) {
    std::vector<std::string> record;
    std::vector<std::string> read;
    // Walks every result from 2 up to kDiskError, so each of these values needs both notices.
    for (int i = 2; i <= static_cast<int>(HistoryOpenResult::kDiskError); ++i) {
        const auto r = static_cast<HistoryOpenResult>(i);
        EXPECT_FALSE(HistoryRecordNotice(r).empty()) << i;
        EXPECT_FALSE(HistoryReadNotice(r).empty()) << i;
        record.push_back(HistoryRecordNotice(r));
        // Value 2 is left out of the read notices because, as its comment says, it only ever
        // arises when writing.
        if (i != 2) read.push_back(HistoryReadNotice(r));  // kUnwritable: only ever writing
    }
    std::sort(record.begin(), record.end());
    std::sort(read.begin(), read.end());
    // After sorting, std::unique returns end() only when no two neighbours are equal, that is,
    // when every notice differs from all the others.
    EXPECT_EQ(std::unique(record.begin(), record.end()), record.end());
    EXPECT_EQ(std::unique(read.begin(), read.end()), read.end());
}

}  // namespace
}  // namespace kestrel
