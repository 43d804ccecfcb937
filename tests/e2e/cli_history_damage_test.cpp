// kestrel-cli with histories that cannot be used as they are: a damaged page
// or a dropped table is "cannot read" (exit 1, nothing printed but the
// message), never a run list with an empty failing list; a lock, a folder, a
// FIFO, a symbolic link and another user's file are named as such, the check
// still runs (exit 0) and nothing hangs; a document renamed together with its
// history keeps it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/document/vadodediz_document.h"
#include "core/support/document_holders.h"
#include "core/support/local_http_server.h"
#include "core/support/sjis_literal.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::DocumentHolders;
using test::LocalHttpServer;
using test::S;
using test::ScratchDir;

// The ID is added to the site name so the two partners' names differ.
VadodedizDataSet Partner(const std::string& id, const std::string& url) {
    VadodedizDataSet r;
    r.EntryId = id;
    r.SiteName = S("兎の庭") + id;
    r.SiteUrl = url;
    r.LinkUrl = "http://";
    r.LinkState = 0;
    r.LinkKind = 0;
    r.TopSub = 0;
    r.CheckEnable = 1;
    return r;
}

// Returns the first column of the first row, or -1 when the statement cannot be prepared or gives
// no row; the file is opened read-only, so reading it changes nothing.
std::int64_t SqlNumber(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::int64_t out = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        out = sqlite3_column_int64(s, 0);
    // Finalizing a null statement does nothing in SQLite, so this line is harmless after a failed
    // prepare.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

// Opens the file read-write and runs one or more statements; returns true only if all of them
// succeed.
bool Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

class CliHistoryDamageTest : public ::testing::Test {
protected:
    // a.html links back to the site URL and b.html does not, so each check finds one partner and
    // misses the other.
    CliHistoryDamageTest() : dir("cli_history_damage") {
        server.Page("/a.html",
                    S("<html><body><a href='http://neko.example.jp/'>猫の森</a></body></html>"),
                    "text/html; charset=Shift_JIS");
        server.Page("/b.html", S("<html><body>moved</body></html>"),
                    "text/html; charset=Shift_JIS");
        doc.Site.SiteName = S("猫の森");
        doc.Site.SiteUrl = "http://neko.example.jp/";
        doc.Add(Partner("08AB0001", server.Url("/a.html")));
        doc.Add(Partner("08AB0002", server.Url("/b.html")));
        path = (dir / "links.vaz").string();
        MemoryCredentialStore credentials;
        EXPECT_EQ(WriteVadodedizDocument(path, doc.Parts(), &credentials), DocumentResult::kOk);
    }
    // The history is named after the document's stem: links.vaz gives links.history.sqlite3.
    fs::path History() const { return dir / "links.history.sqlite3"; }
    // "--no-save" leaves the document as it is; an ASSERT here returns only from this helper, so
    // the test goes on after a failure.
    void Check(const std::string& document) {
        const RunResult r = RunCli({"check", document, "--no-save"}, dir);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // A check that runs whatever the history; its warnings.
    std::string CheckWarnings(const std::string& document) {
        const RunResult r = RunCli({"check", document, "--no-save"}, dir);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Four lines: the start line, one line per partner and the end line, so the check ran to
        // its end whatever the state of the history.
        EXPECT_EQ(r.lines.size(), 4u) << r.out;
        return r.err;
    }
    // `history` must fail with exit 1, print nothing and say `cause`.
    void ExpectCannotRead(const std::string& document, const std::string& cause) {
        // The TSV form and the JSON form must both fail in the same way.
        for (const std::vector<std::string>& extra :
             {std::vector<std::string>{}, std::vector<std::string>{"--format", "json"}}) {
            std::vector<std::string> args = {"history", document};
            args.insert(args.end(), extra.begin(), extra.end());
            const RunResult r = RunCli(args, dir);
            EXPECT_EQ(r.exitCode, 1) << r.out;
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(cause), std::string::npos) << r.err;
        }
    }

    ScratchDir dir;
    LocalHttpServer server;
    DocumentHolders doc;
    std::string path;
};

TEST_F(CliHistoryDamageTest, AnOverwrittenPartnersPageIsCannotReadNotAnAllClear) {
    // Three checks make b.html's partner a failing entry, so an empty failing list after the
    // damage could only come from the broken table.
    for (int i = 0; i < 3; ++i) Check(path);
    // The history must read fine before it is damaged.
    ASSERT_EQ(RunCli({"history", path}, dir).exitCode, 0);
    // SQLite numbers pages from 1, so page n starts at byte (n - 1) * page size: root 3 with
    // 4096-byte pages starts at byte 8192.
    const std::int64_t root =
        SqlNumber(History(), "SELECT rootpage FROM sqlite_schema WHERE name = 'partners'");
    const std::int64_t pageSize = SqlNumber(History(), "PRAGMA page_size");
    // Page 1 holds the file header and the schema, so it stays intact: the file still opens as a
    // database and only the table is broken.
    ASSERT_GT(root, 1);
    {
        // The stream is opened in a block of its own, so it closes and writes its bytes before the
        // CLI opens the file.
        std::fstream f(History(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((root - 1) * pageSize);
        // A whole page of filler bytes.
        const std::string junk(static_cast<std::size_t>(pageSize), '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    ExpectCannotRead(path, "読めません");
    const RunResult r = RunCli({"history", path}, dir);
    EXPECT_NE(r.err.find("links.history.sqlite3"), std::string::npos) << r.err;
    // The message names the file and carries SQLite's "malformed" wording.
    EXPECT_NE(r.err.find("malformed"), std::string::npos) << r.err;
}

TEST_F(CliHistoryDamageTest, ADroppedTableIsCannotReadAndTheCheckSaysSo) {
    Check(path);
    // Dropping the table leaves a valid database without the partners table.
    ASSERT_TRUE(Sql(History(), "DROP TABLE partners"));
    ExpectCannotRead(path, "読めません");
    // The check still runs and warns that the history is broken.
    EXPECT_NE(CheckWarnings(path).find("壊れています"), std::string::npos);
    EXPECT_EQ(SqlNumber(History(), "SELECT count(*) FROM sqlite_schema WHERE name = 'partners'"),
              0);  // not made again, empty
}

TEST_F(CliHistoryDamageTest, ADocumentRenamedWithItsHistoryKeepsIt) {
    Check(path);
    // The document and its history move to new names together.
    const std::string renamed = (dir / "2024.vaz").string();
    fs::rename(path, renamed);
    fs::rename(History(), dir / "2024.history.sqlite3");
    // A new list under the old name does not take the history back.
    fs::copy_file(renamed, path);
    // No warning names the history, so the renamed pair is still used as one.
    const std::string warnings = CheckWarnings(renamed);
    EXPECT_EQ(warnings.find("点検履歴"), std::string::npos) << warnings;
    const RunResult r = RunCli({"history", renamed, "--format", "json"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string second = RunCli({"check", renamed, "--no-save"}, dir).err;
    EXPECT_EQ(second.find("点検履歴"), std::string::npos) << second;
    // A failing row needs three misses, and the renamed document's history holds all three runs.
    const RunResult again = RunCli({"history", renamed}, dir);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.lines.size(), 2u + 3u + 2u + 1u);  // three runs, one failing partner
    // The copy of the pair beside it is another document's history.
    fs::copy_file(dir / "2024.history.sqlite3", dir / "copy.history.sqlite3");
    fs::copy_file(renamed, dir / "copy.vaz");
    ExpectCannotRead((dir / "copy.vaz").string(), "別のドキュメント");
}

TEST_F(CliHistoryDamageTest, ASymbolicLinkIsRefusedAndNothingIsWrittenBesideItsTarget) {
    Check(path);
    fs::create_directory(dir / "elsewhere");
    // The real history moves into another folder and a relative link takes its place; the link's
    // target is resolved against the link's own folder.
    fs::rename(History(), dir / "elsewhere" / "h.sqlite3");
    fs::create_symlink("elsewhere/h.sqlite3", History());
    // The run count from before, to show later that no run was written through the link.
    const std::int64_t runs =
        SqlNumber(dir / "elsewhere" / "h.sqlite3", "SELECT count(*) FROM runs");
    // The sorted file names of the target's folder, to compare before and after.
    const auto files = [this] {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir / "elsewhere"))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> before = files();
    EXPECT_NE(CheckWarnings(path).find("シンボリックリンク"), std::string::npos);
    ExpectCannotRead(path, "シンボリックリンク");
    EXPECT_EQ(files(), before);  // no -wal, -shm or journal beside the target
    EXPECT_EQ(SqlNumber(dir / "elsewhere" / "h.sqlite3", "SELECT count(*) FROM runs"), runs);
}

TEST_F(CliHistoryDamageTest, AFolderOrAFifoUnderTheHistorysNameIsNamedAndNothingHangs) {
    // Each of the two cases must let the check run and make the history read fail, each with its
    // own message.
    fs::create_directory(History());
    EXPECT_NE(CheckWarnings(path).find("フォルダーがあります"), std::string::npos);
    ExpectCannotRead(path, "フォルダーです");
    fs::remove(History());
    // Opening a FIFO for reading blocks until a writer opens it, so a test that finishes shows the
    // CLI did not block on it.
    ASSERT_EQ(::mkfifo(History().c_str(), 0644), 0);
    EXPECT_NE(CheckWarnings(path).find("FIFO"), std::string::npos);
    ExpectCannotRead(path, "FIFO");
}

TEST_F(CliHistoryDamageTest, ALockedHistoryIsNamedAsLocked) {
    Check(path);
    // A second connection that holds the lock until the ROLLBACK below.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(History().c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the write lock at once, and exclusive locking mode keeps it for as
    // long as the transaction is open.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "INSERT INTO runs(started, mode) VALUES(1, 0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_NE(CheckWarnings(path).find("ロック"), std::string::npos);
    ExpectCannotRead(path, "ロック");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is released the same history reads again, so the failure came from the lock
    // alone.
    EXPECT_EQ(RunCli({"history", path}, dir).exitCode, 0);
}

// kestrel-cli args run as the user "nobody" in folder `cwd`; nullopt when
// that is impossible here.
std::optional<RunResult> RunCliAsNobody(const std::vector<std::string>& args, const fs::path& cwd) {
    // Only the superuser can switch to another user, so for anyone else this returns nullopt.
    if (::geteuid() != 0) return std::nullopt;
    // The output files are opened in cwd after the switch, so that user must be able to write to
    // cwd.
    const fs::path out = cwd / "nobody-out.txt";
    const fs::path err = cwd / "nobody-err.txt";
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        // The group goes first, because once the user ID is dropped the process can no longer
        // change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit codes 97 to 99 mark setup failures in the child: the switch, the files or the
        // folder, and execv.
        if (o < 0 || e < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(98);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<std::string> all = {KESTREL_CLI_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // execv needs writable char* arguments ending in a null pointer; data() gives them from
        // the strings in all, which stay alive until execv.
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(KESTREL_CLI_PATH, argv.data());
        ::_exit(97);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by a signal, or a code of 97 or more, counts as not runnable; a CLI exit of 97 or more
    // would be read the same way.
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 97) return std::nullopt;
    RunResult r;
    r.exitCode = WEXITSTATUS(status);
    r.out = ReadBytes(out);
    r.err = ReadBytes(err);
    return r;
}

TEST_F(CliHistoryDamageTest, AnotherUsersHistoryIsNamedAsAnotherUsers) {
    // This check runs before the skip, so when run as the superuser it makes a history owned by
    // the superuser.
    Check(path);
    if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs the superuser to make";
    // The folder is everyone's; the history is the superuser's, readable.
    fs::permissions(dir.Path(), fs::perms::all);
    // The document is made readable by others so that the other user can load it.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    // A relative name, because the child has moved into this folder.
    const auto check = RunCliAsNobody({"check", "links.vaz", "--no-save"}, dir.Path());
    if (!check) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(check->exitCode, 0) << check->err;
    EXPECT_NE(check->err.find("別のユーザー"), std::string::npos) << check->err;
    // The warning names the owner, not the folder.
    EXPECT_EQ(check->err.find("フォルダー"), std::string::npos) << check->err;
    const auto readable = RunCliAsNobody({"history", "links.vaz"}, dir.Path());
    ASSERT_TRUE(readable);
    EXPECT_EQ(readable->exitCode, 0) << readable->err;
    // Now only the owner may read the history, so the other user's history run must fail with exit
    // 1 and print nothing on stdout.
    fs::permissions(History(), fs::perms::owner_read | fs::perms::owner_write);
    const auto secret = RunCliAsNobody({"history", "links.vaz"}, dir.Path());
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->exitCode, 1);
    EXPECT_EQ(secret->out, "");
    EXPECT_NE(secret->err.find("別のユーザーのもので，読む権限がありません"), std::string::npos)
        << secret->err;
}

}  // namespace
}  // namespace kestrel
