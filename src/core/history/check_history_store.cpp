#include "core/history/check_history_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/text/codec.h"

namespace kestrel {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS runs(
  id INTEGER PRIMARY KEY,
  started INTEGER NOT NULL,
  ended INTEGER,
  mode INTEGER NOT NULL,
  end_reason INTEGER NOT NULL DEFAULT -1,
  checked INTEGER NOT NULL DEFAULT 0,
  found INTEGER NOT NULL DEFAULT 0,
  n_unset INTEGER NOT NULL DEFAULT 0,
  n_new INTEGER NOT NULL DEFAULT 0,
  n_applied INTEGER NOT NULL DEFAULT 0,
  n_listed INTEGER NOT NULL DEFAULT 0,
  n_not_listed INTEGER NOT NULL DEFAULT 0,
  n_unclear INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS checks(
  run_id INTEGER NOT NULL REFERENCES runs(id),
  entry_id TEXT NOT NULL,
  site_url TEXT NOT NULL,
  state INTEGER NOT NULL,
  kind INTEGER NOT NULL,
  top_sub INTEGER NOT NULL,
  read_code INTEGER NOT NULL,
  http_status INTEGER NOT NULL,
  link_url TEXT NOT NULL,
  flags INTEGER NOT NULL,
  found INTEGER NOT NULL,
  rendered INTEGER NOT NULL DEFAULT 0,
  final_url TEXT NOT NULL DEFAULT '',
  canonical_url TEXT NOT NULL DEFAULT '',
  robots_txt TEXT NOT NULL DEFAULT '',
  anchor_text TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS checks_entry ON checks(entry_id, run_id);
CREATE TABLE IF NOT EXISTS partners(
  entry_id TEXT NOT NULL,
  site_url TEXT NOT NULL,
  site_name TEXT NOT NULL,
  last_run INTEGER NOT NULL,
  streak INTEGER NOT NULL,
  since INTEGER,
  last_found INTEGER,
  PRIMARY KEY(entry_id, site_url)) WITHOUT ROWID;
)sql";

// The indexes of the changes between runs: a run's checks, and a partner's
// check before a run. Made on every opening for writing, so that histories
// made before them get them too.
constexpr const char* kChangeIndexes = R"sql(
CREATE INDEX IF NOT EXISTS checks_run ON checks(run_id);
CREATE INDEX IF NOT EXISTS checks_partner ON checks(entry_id, site_url, run_id);
)sql";

constexpr const char* kInsertCheck =
    "INSERT INTO checks(run_id, entry_id, site_url, state, kind, top_sub, read_code, "
    "http_status, link_url, flags, found, rendered, final_url, canonical_url, robots_txt, "
    "anchor_text) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)";

// The columns of what search engines see of a page, which histories made
// before them lack: added (empty) when such a history is opened for writing,
// read as empty when it is only read.
constexpr const char* kFactColumns[] = {"final_url", "canonical_url", "robots_txt", "anchor_text"};

// ?4 run, ?5 found, ?6 run start.
constexpr const char* kUpsertPartner =
    "INSERT INTO partners(entry_id, site_url, site_name, last_run, streak, since, last_found) "
    "VALUES(?1, ?2, ?3, ?4, CASE WHEN ?5 THEN 0 ELSE 1 END, CASE WHEN ?5 THEN NULL ELSE ?6 END, "
    "CASE WHEN ?5 THEN ?6 ELSE NULL END) "
    "ON CONFLICT(entry_id, site_url) DO UPDATE SET site_name = excluded.site_name, "
    "last_run = excluded.last_run, "
    "streak = CASE WHEN ?5 THEN 0 ELSE streak + 1 END, "
    "since = CASE WHEN ?5 THEN NULL WHEN streak = 0 THEN ?6 ELSE since END, "
    "last_found = CASE WHEN ?5 THEN ?6 ELSE last_found END";

bool IsAscii(std::string_view s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

std::string ToFile(std::string_view sjis) {
    return IsAscii(sjis) ? std::string(sjis) : SjisToUtf8(sjis);
}

std::string FromFile(const unsigned char* utf8) {
    if (utf8 == nullptr) return {};
    const std::string_view s(reinterpret_cast<const char*>(utf8));
    return IsAscii(s) ? std::string(s) : Utf8ToSjis(s);
}

// A prepared statement, finalised when it goes.
class Statement final {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_stmt != nullptr; }
    void Bind(int i, std::int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
    void Bind(int i, const std::string& utf8) {
        sqlite3_bind_text(m_stmt, i, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    void BindNull(int i) { sqlite3_bind_null(m_stmt, i); }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return sqlite3_step(m_stmt); }
    bool Run() {
        const int rc = Step();
        sqlite3_reset(m_stmt);
        return rc == SQLITE_DONE;
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
    bool IsNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    std::string Text(int col) const { return FromFile(sqlite3_column_text(m_stmt, col)); }
    std::string RawText(int col) const {
        const unsigned char* text = sqlite3_column_text(m_stmt, col);
        return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Rolls back a transaction that was not committed.
class Transaction final {
public:
    explicit Transaction(sqlite3* db) : m_db(db) {
        m_open = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction() {
        if (m_open) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool Open() const { return m_open; }
    bool Commit() {
        if (!m_open) return false;
        m_open = false;
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

private:
    sqlite3* m_db;
    bool m_open = false;
};

// A file path as an SQLite URI: the bytes that would end the path or begin an
// escape are escaped, so that no part of a path is read as an option.
std::string FileUri(const std::filesystem::path& path, bool immutable) {
    std::string uri = "file:";
    for (const char c : path.string()) {
        switch (c) {
            case '%':
                uri += "%25";
                break;
            case '?':
                uri += "%3f";
                break;
            case '#':
                uri += "%23";
                break;
            default:
                uri += c;
        }
    }
    if (immutable) uri += "?immutable=1";
    return uri;
}

// The statements that read every column the store uses: they prepare only
// when the tables are all there as this version made them.
constexpr const char* kSchemaProbes[] = {
    "SELECT key, value FROM meta LIMIT 0",
    "SELECT id, started, ended, mode, end_reason, checked, found, n_unset, n_new, n_applied, "
    "n_listed, n_not_listed, n_unclear FROM runs LIMIT 0",
    "SELECT run_id, entry_id, site_url, state, kind, top_sub, read_code, http_status, link_url, "
    "flags, found FROM checks LIMIT 0",
    "SELECT entry_id, site_url, site_name, last_run, streak, since, last_found FROM partners "
    "LIMIT 0",
};

bool HasFactColumns(sqlite3* db) {
    Statement s(db, "SELECT final_url, canonical_url, robots_txt, anchor_text FROM checks LIMIT 0");
    return s.Ok();
}

// Adds the fact columns a history lacks (inside the caller's transaction).
bool AddFactColumns(sqlite3* db) {
    for (const char* column : kFactColumns) {
        const std::string probe = std::string("SELECT ") + column + " FROM checks LIMIT 0";
        if (Statement(db, probe.c_str()).Ok()) continue;
        const std::string alter =
            std::string("ALTER TABLE checks ADD COLUMN ") + column + " TEXT NOT NULL DEFAULT ''";
        if (sqlite3_exec(db, alter.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    }
    return true;
}

bool SchemaComplete(sqlite3* db) {
    for (const char* probe : kSchemaProbes) {
        Statement s(db, probe);
        if (!s.Ok()) return false;
    }
    return true;
}

// The checks of a history made before pages were rendered have no
// "rendered" column: it is added when the history is opened for writing, and
// read as 0 when it is only read.
bool HasRenderedColumn(sqlite3* db) {
    Statement s(db, "SELECT rendered FROM checks LIMIT 0");
    return s.Ok();
}

bool AddRenderedColumn(sqlite3* db) {
    if (HasRenderedColumn(db)) return true;
    Statement checks(db, "SELECT run_id FROM checks LIMIT 0");
    if (!checks.Ok()) return true;  // no checks table: SchemaComplete says so
    return sqlite3_exec(db, "ALTER TABLE checks ADD COLUMN rendered INTEGER NOT NULL DEFAULT 0",
                        nullptr, nullptr, nullptr) == SQLITE_OK;
}

// What the history's name is in the folder.
enum class Found { kAbsent, kFile, kFolder, kLink, kSpecial, kNoAccess, kError };

Found Look(const std::filesystem::path& path, struct stat& st) {
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Found::kAbsent;
        return errno == EACCES ? Found::kNoAccess : Found::kError;
    }
    if (S_ISLNK(st.st_mode)) return Found::kLink;
    if (S_ISDIR(st.st_mode)) return Found::kFolder;
    if (!S_ISREG(st.st_mode)) return Found::kSpecial;
    return Found::kFile;
}

// Why a file the user may not read (or write) is refused: it is another
// user's, or the user's own with the permission taken away.
HistoryOpenResult PermissionResult(const struct stat& st) {
    return st.st_uid != ::geteuid() ? HistoryOpenResult::kOtherUser
                                    : HistoryOpenResult::kNoPermission;
}

bool MayAccess(const std::filesystem::path& path, int how) {
    return ::faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0;
}

// The result of an SQLite failure while opening or writing.
HistoryOpenResult FailureResult(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return HistoryOpenResult::kLocked;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:  // a table or column missing: not a history of this version
        case SQLITE_SCHEMA:
            return HistoryOpenResult::kBroken;
        case SQLITE_FULL:
        case SQLITE_IOERR:
            return HistoryOpenResult::kDiskError;
        default:  // SQLITE_CANTOPEN, SQLITE_READONLY, SQLITE_PERM ...
            return HistoryOpenResult::kUnwritable;
    }
}

// The result of a failure while reading: a lock held too long, else a file
// that cannot be read as a history.
HistoryOpenResult ReadFailureResult(int code) {
    return FailureResult(code) == HistoryOpenResult::kLocked ? HistoryOpenResult::kLocked
                                                             : HistoryOpenResult::kBroken;
}

// Steps through every row of s, handing each to row; false when a step failed.
template <typename RowFunction>
bool StepRows(Statement& s, RowFunction&& row) {
    int rc = SQLITE_ROW;
    while ((rc = s.Step()) == SQLITE_ROW) row();
    return rc == SQLITE_DONE;
}

// The history file's own identity ("device:inode"): a rename keeps it, a copy
// does not.
std::string FileIdentity(const struct stat& st) {
    return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
}

std::optional<std::string> MetaValue(sqlite3* db, const char* key, int* rc = nullptr) {
    Statement s(db, "SELECT value FROM meta WHERE key = ?1");
    if (!s.Ok()) {
        if (rc) *rc = sqlite3_errcode(db);
        return std::nullopt;
    }
    s.Bind(1, std::string(key));
    const int step = s.Step();
    if (rc) *rc = step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    if (step != SQLITE_ROW) return std::nullopt;
    return s.RawText(0);
}

// Whether the history made for the document `stored` (with file identity
// `storedId`, empty if unknown) is the history of the document at
// documentPath; the history file has the identity `currentId`.
bool BelongsTo(const std::filesystem::path& documentPath, const std::string& stored,
               const std::optional<std::string>& storedId, const std::string& currentId) {
    const std::string name = documentPath.filename().string();
    if (stored == name) return true;
    // The very file made for that name: the pair was renamed.
    if (storedId && *storedId == currentId) return true;
    // A name with a folder in it is no name this store wrote.
    if (stored.empty() || std::filesystem::path(stored).filename().string() != stored) return false;
    const std::filesystem::path folder =
        documentPath.has_parent_path() ? documentPath.parent_path() : std::filesystem::path(".");
    const std::filesystem::path storedDocument = folder / stored;
    std::error_code ec;
    // The document it was made for is gone from beside it: the pair was moved
    // by copying, or renamed by a program that copies.
    if (!std::filesystem::exists(storedDocument, ec) && !ec) return true;
    // The same document under a second name (a link to it).
    return std::filesystem::equivalent(storedDocument, documentPath, ec) && !ec;
}

}  // namespace

std::filesystem::path CheckHistoryPath(const std::filesystem::path& documentPath) {
    std::filesystem::path out = documentPath;
    out.replace_extension(".history.sqlite3");
    return out;
}

HistoryOpenResult CheckHistoryStore::Open(const std::filesystem::path& documentPath, Mode mode,
                                          std::unique_ptr<CheckHistoryStore>& out) {
    out.reset();
    const std::filesystem::path path = CheckHistoryPath(documentPath);
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    struct stat st {};
    const Found found = Look(path, st);
    switch (found) {
        case Found::kLink:
            return HistoryOpenResult::kLink;
        case Found::kFolder:
            return HistoryOpenResult::kFolder;
        case Found::kSpecial:
            return HistoryOpenResult::kSpecialFile;
        case Found::kNoAccess:
            // A folder on the way cannot be searched.
            return mode == Mode::kRead ? HistoryOpenResult::kNoPermission
                                       : HistoryOpenResult::kUnwritable;
        case Found::kError:
            return mode == Mode::kRead ? HistoryOpenResult::kBroken
                                       : HistoryOpenResult::kUnwritable;
        case Found::kAbsent:
            if (mode == Mode::kRead) return HistoryOpenResult::kNoHistory;
            break;
        case Found::kFile:
            break;
    }

    if (mode == Mode::kRead) {
        if (!MayAccess(path, R_OK)) return PermissionResult(st);
        const std::string currentId = FileIdentity(st);
        // A history in a folder that cannot be written cannot take the WAL's
        // shared-memory file: it is then read as it stands.
        for (const bool immutable : {false, true}) {
            sqlite3* db = nullptr;
            const std::string uri = FileUri(path, immutable);
            int rc = sqlite3_open_v2(uri.c_str(), &db,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                                     nullptr);
            std::unique_ptr<CheckHistoryStore> store(new CheckHistoryStore(db));
            std::optional<std::string> stored;
            if (rc == SQLITE_OK) {
                sqlite3_busy_timeout(db, 5000);
                stored = MetaValue(db, "document", &rc);
            }
            if (rc != SQLITE_OK) {
                // Not a lock, not a damaged file: the shared-memory file
                // could not be made, so the file is read as it stands.
                const HistoryOpenResult why = FailureResult(rc);
                if (!immutable && why != HistoryOpenResult::kLocked &&
                    why != HistoryOpenResult::kBroken)
                    continue;
                return ReadFailureResult(rc);
            }
            if (!stored || !SchemaComplete(db)) return HistoryOpenResult::kBroken;
            if (!BelongsTo(documentPath, *stored, MetaValue(db, "file"), currentId))
                return HistoryOpenResult::kForeign;
            store->m_hasRendered = HasRenderedColumn(db);
            store->m_hasFacts = HasFactColumns(db);
            out = std::move(store);
            return HistoryOpenResult::kOk;
        }
        return HistoryOpenResult::kBroken;
    }

    // SQLite would report a missing or read-only folder only at the first
    // write, and it makes the -wal and -shm files beside the history.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec) || !MayAccess(folder, W_OK | X_OK))
        return HistoryOpenResult::kUnwritable;
    if (found == Found::kFile && !MayAccess(path, R_OK | W_OK)) return PermissionResult(st);

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(
        path.c_str(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
        nullptr);
    std::unique_ptr<CheckHistoryStore> store(new CheckHistoryStore(db));
    if (rc != SQLITE_OK) return FailureResult(rc);
    sqlite3_busy_timeout(db, 5000);
    const auto failure = [db] { return FailureResult(sqlite3_extended_errcode(db)); };
    // A run's batches go to the WAL without waiting for the disk; the WAL is
    // synced at checkpoints, so a crash loses at most the last batches and
    // never leaves the file damaged. The cache holds a batch's index pages.
    if (!store->Exec("PRAGMA journal_mode=WAL") || !store->Exec("PRAGMA synchronous=NORMAL") ||
        !store->Exec("PRAGMA cache_size=-16384"))
        return failure();
    {
        Transaction t(db);
        if (!t.Open()) return failure();
        // The file as it is now (SQLite has just made it if it was missing).
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return HistoryOpenResult::kUnwritable;
        const std::string currentId = FileIdentity(st);
        const std::string name = documentPath.filename().string();
        Statement count(db, "SELECT count(*) FROM sqlite_schema");
        if (!count.Ok() || count.Step() != SQLITE_ROW) return failure();
        if (count.Int(0) == 0) {
            // A new file: the tables, the document's name and the file's identity.
            if (!store->Exec(kSchema)) return failure();
            Statement s(db,
                        "INSERT INTO meta(key, value) VALUES('document', ?1), ('version', '1'), "
                        "('file', ?2)");
            s.Bind(1, name);
            s.Bind(2, currentId);
            if (!s.Ok() || !s.Run()) return failure();
        } else {
            // Another SQLite file, or a history with tables gone, is never
            // filled up with new tables.
            const std::optional<std::string> stored = MetaValue(db, "document");
            if (!stored || !SchemaComplete(db)) return HistoryOpenResult::kBroken;
            const std::optional<std::string> storedId = MetaValue(db, "file");
            if (!BelongsTo(documentPath, *stored, storedId, currentId))
                return HistoryOpenResult::kForeign;
            if (!AddRenderedColumn(db)) return failure();
            if (*stored != name || storedId != currentId) {
                // Renamed or moved with its document: the pair as it is now.
                Statement s(db,
                            "INSERT INTO meta(key, value) VALUES('document', ?1), ('file', ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
                s.Bind(1, name);
                s.Bind(2, currentId);
                if (!s.Ok() || !s.Run()) return failure();
            }
            if (!AddFactColumns(db)) return failure();
        }
        store->m_hasFacts = true;
        if (!store->Exec(kChangeIndexes)) return failure();
        if (!t.Commit()) return failure();
    }
    out = std::move(store);
    return HistoryOpenResult::kOk;
}

CheckHistoryStore::~CheckHistoryStore() {
    sqlite3_close(m_db);
}

void CheckHistoryStore::ReadFailed() const {
    if (m_readResult == HistoryOpenResult::kOk)
        m_readResult = ReadFailureResult(sqlite3_extended_errcode(m_db));
    m_error = sqlite3_errmsg(m_db);
}

bool CheckHistoryStore::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    m_error = message ? message : sqlite3_errmsg(m_db);
    sqlite3_free(message);
    return false;
}

std::int64_t CheckHistoryStore::BeginRun(std::int64_t started, int mode) {
    Statement s(m_db, "INSERT INTO runs(started, mode) VALUES(?1, ?2)");
    s.Bind(1, started);
    s.Bind(2, mode);
    if (!s.Ok() || !s.Run()) {
        m_error = sqlite3_errmsg(m_db);
        return 0;
    }
    return sqlite3_last_insert_rowid(m_db);
}

bool CheckHistoryStore::AddChecks(std::int64_t runId, std::int64_t started,
                                  std::span<const HistoryCheck> checks) {
    if (checks.empty()) return true;
    Transaction t(m_db);
    Statement insert(m_db, kInsertCheck);
    Statement upsert(m_db, kUpsertPartner);
    if (!t.Open() || !insert.Ok() || !upsert.Ok()) {
        m_error = sqlite3_errmsg(m_db);
        return false;
    }
    for (const HistoryCheck& c : checks) {
        const std::string entryId = ToFile(c.entryId);
        const std::string siteUrl = ToFile(c.siteUrl);
        insert.Bind(1, runId);
        insert.Bind(2, entryId);
        insert.Bind(3, siteUrl);
        insert.Bind(4, c.state);
        insert.Bind(5, c.kind);
        insert.Bind(6, c.topSub);
        insert.Bind(7, c.readCode);
        insert.Bind(8, c.httpStatus);
        insert.Bind(9, ToFile(c.linkUrl));
        insert.Bind(10, static_cast<std::int64_t>(c.flags));
        insert.Bind(11, c.found ? 1 : 0);
        insert.Bind(12, c.rendered ? 1 : 0);
        insert.Bind(13, ToFile(c.finalUrl));
        insert.Bind(14, ToFile(c.canonicalUrl));
        insert.Bind(15, ToFile(c.robotsTxt));
        insert.Bind(16, ToFile(c.anchorText));
        upsert.Bind(1, entryId);
        upsert.Bind(2, siteUrl);
        upsert.Bind(3, ToFile(c.siteName));
        upsert.Bind(4, runId);
        upsert.Bind(5, c.found ? 1 : 0);
        upsert.Bind(6, started);
        if (!insert.Run() || !upsert.Run()) {
            m_error = sqlite3_errmsg(m_db);
            return false;
        }
    }
    if (!t.Commit()) {
        m_error = sqlite3_errmsg(m_db);
        return false;
    }
    return true;
}

bool CheckHistoryStore::EndRun(const HistoryRun& run) {
    Statement s(m_db,
                "UPDATE runs SET ended = ?2, end_reason = ?3, checked = ?4, found = ?5, "
                "n_unset = ?6, n_new = ?7, n_applied = ?8, n_listed = ?9, n_not_listed = ?10, "
                "n_unclear = ?11 WHERE id = ?1");
    s.Bind(1, run.id);
    if (run.ended) {
        s.Bind(2, *run.ended);
    } else {
        s.BindNull(2);
    }
    s.Bind(3, run.endReason);
    s.Bind(4, run.checked);
    s.Bind(5, run.found);
    for (std::size_t i = 0; i < kHistoryStateSlots; ++i)
        s.Bind(static_cast<int>(6 + i), run.stateCounts[i]);
    if (!s.Ok() || !s.Run()) {
        m_error = sqlite3_errmsg(m_db);
        return false;
    }
    return true;
}

bool CheckHistoryStore::DeleteEmptyRun(std::int64_t runId) {
    Statement s(m_db,
                "DELETE FROM runs WHERE id = ?1 AND NOT EXISTS "
                "(SELECT 1 FROM checks WHERE run_id = ?1)");
    s.Bind(1, runId);
    return s.Ok() && s.Run();
}

std::vector<HistoryRun> CheckHistoryStore::Runs() const {
    std::vector<HistoryRun> out;
    Statement s(m_db,
                "SELECT id, started, ended, mode, end_reason, checked, found, n_unset, n_new, "
                "n_applied, n_listed, n_not_listed, n_unclear FROM runs ORDER BY id");
    if (!s.Ok()) {
        ReadFailed();
        return out;
    }
    const bool complete = StepRows(s, [&] {
        HistoryRun r;
        r.id = s.Int(0);
        r.started = s.Int(1);
        if (!s.IsNull(2)) r.ended = s.Int(2);
        r.mode = static_cast<int>(s.Int(3));
        r.endReason = static_cast<int>(s.Int(4));
        r.checked = static_cast<int>(s.Int(5));
        r.found = static_cast<int>(s.Int(6));
        for (std::size_t i = 0; i < kHistoryStateSlots; ++i)
            r.stateCounts[i] = static_cast<int>(s.Int(static_cast<int>(7 + i)));
        out.push_back(r);
    });
    if (!complete) {
        ReadFailed();
        out.clear();
    }
    return out;
}

std::vector<HistoryEntryCheck> CheckHistoryStore::ChecksOfEntry(std::string_view entryId) const {
    std::vector<HistoryEntryCheck> out;
    // Histories made before a column was added read it as 0 or empty.
    const std::string select =
        std::string("SELECT c.run_id, r.started, c.site_url, c.state, c.kind, c.top_sub, "
                    "c.read_code, c.http_status, c.link_url, c.flags, c.found, ") +
        (m_hasRendered ? "c.rendered, " : "0, ") +
        (m_hasFacts ? "c.final_url, c.canonical_url, c.robots_txt, c.anchor_text "
                    : "'', '', '', '' ") +
        "FROM checks c JOIN runs r ON r.id = c.run_id WHERE c.entry_id = ?1 "
        "ORDER BY c.run_id DESC";
    Statement s(m_db, select.c_str());
    if (!s.Ok()) {
        ReadFailed();
        return out;
    }
    s.Bind(1, ToFile(entryId));
    const bool complete = StepRows(s, [&] {
        HistoryEntryCheck e;
        e.runId = s.Int(0);
        e.started = s.Int(1);
        e.check.entryId = std::string(entryId);
        e.check.siteUrl = s.Text(2);
        e.check.state = static_cast<std::int32_t>(s.Int(3));
        e.check.kind = static_cast<std::int32_t>(s.Int(4));
        e.check.topSub = static_cast<std::int32_t>(s.Int(5));
        e.check.readCode = static_cast<int>(s.Int(6));
        e.check.httpStatus = static_cast<int>(s.Int(7));
        e.check.linkUrl = s.Text(8);
        e.check.flags = static_cast<std::uint32_t>(s.Int(9));
        e.check.found = s.Int(10) != 0;
        e.check.rendered = s.Int(11) != 0;
        e.check.finalUrl = s.Text(12);
        e.check.canonicalUrl = s.Text(13);
        e.check.robotsTxt = s.Text(14);
        e.check.anchorText = s.Text(15);
        out.push_back(std::move(e));
    });
    if (!complete) {
        ReadFailed();
        out.clear();
    }
    return out;
}

namespace {

// The check columns from `first` on: state, kind, top_sub, read_code,
// http_status, link_url, flags, found.
void ReadCheckColumns(const Statement& s, int first, HistoryCheck& c) {
    c.state = static_cast<std::int32_t>(s.Int(first));
    c.kind = static_cast<std::int32_t>(s.Int(first + 1));
    c.topSub = static_cast<std::int32_t>(s.Int(first + 2));
    c.readCode = static_cast<int>(s.Int(first + 3));
    c.httpStatus = static_cast<int>(s.Int(first + 4));
    c.linkUrl = s.Text(first + 5);
    c.flags = static_cast<std::uint32_t>(s.Int(first + 6));
    c.found = s.Int(first + 7) != 0;
}

}  // namespace

std::vector<HistoryRunCheck> CheckHistoryStore::RunChecks(std::int64_t runId) const {
    std::vector<HistoryRunCheck> out;
    // The search-engine facts the changes compare (empty in a history made
    // before they were kept).
    const std::string facts =
        m_hasFacts ? ", c.final_url, c.robots_txt, c.anchor_text, q.final_url, q.robots_txt, "
                     "q.anchor_text "
                   : ", '', '', '', '', '', '' ";
    const std::string select =
        "SELECT c.entry_id, c.site_url, coalesce(p.site_name, ''), c.state, c.kind, "
        "c.top_sub, c.read_code, c.http_status, c.link_url, c.flags, c.found, q.run_id, "
        "q.state, q.kind, q.top_sub, q.read_code, q.http_status, q.link_url, q.flags, "
        "q.found" +
        facts +
        "FROM checks c "
        "LEFT JOIN partners p ON p.entry_id = c.entry_id AND p.site_url = c.site_url "
        "LEFT JOIN checks q ON q.rowid = (SELECT x.rowid FROM checks x "
        "WHERE x.entry_id = c.entry_id AND x.site_url = c.site_url AND x.run_id < ?1 "
        "ORDER BY x.run_id DESC LIMIT 1) "
        "WHERE c.run_id = ?1 ORDER BY c.rowid";
    Statement s(m_db, select.c_str());
    if (!s.Ok()) {
        ReadFailed();
        return out;
    }
    s.Bind(1, runId);
    Statement count(m_db, "SELECT count(*) FROM checks WHERE run_id = ?1");
    count.Bind(1, runId);
    if (count.Ok() && count.Step() == SQLITE_ROW)
        out.reserve(static_cast<std::size_t>(count.Int(0)));
    const bool complete = StepRows(s, [&] {
        HistoryRunCheck r;
        r.check.entryId = s.Text(0);
        r.check.siteUrl = s.Text(1);
        r.check.siteName = s.Text(2);
        ReadCheckColumns(s, 3, r.check);
        r.check.finalUrl = s.Text(20);
        r.check.robotsTxt = s.Text(21);
        r.check.anchorText = s.Text(22);
        if (!s.IsNull(11)) {
            HistoryCheck& previous = r.previous.emplace();
            ReadCheckColumns(s, 12, previous);
            previous.finalUrl = s.Text(23);
            previous.robotsTxt = s.Text(24);
            previous.anchorText = s.Text(25);
        }
        out.push_back(std::move(r));
    });
    if (!complete) {
        ReadFailed();
        out.clear();
    }
    return out;
}

std::vector<HistoryFailingPartner> CheckHistoryStore::FailingPartners(int n) const {
    std::vector<HistoryFailingPartner> out;
    Statement s(m_db,
                "SELECT entry_id, site_url, site_name, streak, since, last_found FROM partners "
                "WHERE streak >= ?1 ORDER BY streak DESC, since, entry_id");
    if (!s.Ok()) {
        ReadFailed();
        return out;
    }
    s.Bind(1, n < 1 ? 1 : n);
    const bool complete = StepRows(s, [&] {
        HistoryFailingPartner p;
        p.entryId = s.Text(0);
        p.siteUrl = s.Text(1);
        p.siteName = s.Text(2);
        p.streak = static_cast<int>(s.Int(3));
        p.since = s.Int(4);
        if (!s.IsNull(5)) p.lastFound = s.Int(5);
        out.push_back(std::move(p));
    });
    if (!complete) {
        ReadFailed();
        out.clear();
    }
    return out;
}

}  // namespace kestrel
