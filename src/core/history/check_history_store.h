#pragma once
// The check history of one list document: an SQLite file beside the document,
// named after it with ".history.sqlite3" ("links.vaz" keeps its history in
// "links.history.sqlite3"), so that it moves with the document. The list
// document itself never changes for it.
//
// A run is one row of `runs` (start, end, mode, how it ended, counts per link
// state); every partner it checked is one row of `checks` (run, entry ID, site
// URL, state and kind decided, fetch result code and HTTP status, page checked,
// the found link's URL, follow flags, and what search engines see of the page:
// its final and canonical address, the robots.txt verdict and the anchor text
// of the link back; a history made before those four columns gets them, empty,
// when it is next opened for writing). `partners` keeps, per entry ID and site
// URL, the current run of checks that did not find the link back (how many,
// since when) and when the link was last found, so that "failed N times in a
// row" needs no scan of the checks.
//
// Whose history it is: `meta` holds the name of the document it was made for
// and the identity of the history file itself (device and inode). A history
// is the document's when it was made for the document's name; when it was
// made for another name, it is still the document's if it is the very file
// made then (the pair was renamed: a rename keeps the inode), or if no
// document of that name is beside it any more (the pair was moved by copying).
// Otherwise it is a copy of another document's history: refused (kForeign).
// Opening it for writing then records the document's name and the file's
// identity again.
//
// The history must be a plain file: a symbolic link is refused, so that
// SQLite never makes its -wal, -shm or journal files anywhere but beside the
// document (SQLite would make them beside the link's target). A folder, a FIFO
// or a device under the history's name is refused before SQLite sees it.
//
// Writes go in transactions (WAL journal): a failed write or a crash loses at
// most the rows of the batch being written and never what is already stored.
// A run whose end was never recorded reads as unfinished (end reason -1).
// A read that fails (a damaged page, a dropped table, a lock) gives nothing
// and sets ReadResult(): callers never show part of a history as the whole.
//
// Texts are Shift_JIS in this interface and UTF-8 inside the file. Times are
// seconds since the epoch.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kestrel {

// The history file of a document path.
std::filesystem::path CheckHistoryPath(const std::filesystem::path& documentPath);

// Why a history could not be opened (or read). history_texts.h names each.
enum class HistoryOpenResult : int {
    kOk = 0,
    kNoHistory = 1,     // reading: the document has no history file yet
    kUnwritable = 2,    // writing: the folder is missing or cannot be written
    kForeign = 3,       // the file is a copy of another document's history
    kBroken = 4,        // not a history file, damaged, or a read of it failed
    kNoPermission = 5,  // the user's own file, but its permissions forbid the access
    kOtherUser = 6,     // another user's file that this user may not read or write
    kLocked = 7,        // another program holds the file's lock (after waiting)
    kFolder = 8,        // a folder has the history's name
    kSpecialFile = 9,   // a FIFO, socket or device has the history's name
    kLink = 10,         // the history's name is a symbolic link (refused)
    kDiskError = 11,    // the disk refused the write (full, I/O error)
};

// The end reason of a run whose end was never recorded.
inline constexpr int kHistoryRunUnfinished = -1;
// Counts per link state: index state + 1 (-1 unset, 0 新規 ... 4 不明).
inline constexpr std::size_t kHistoryStateSlots = 6;

struct HistoryCheck {
    std::string entryId;
    std::string siteUrl;
    std::string siteName;
    std::string linkUrl;  // the href of the link back found, if any
    std::int32_t state = -1;
    std::int32_t kind = -1;
    std::int32_t topSub = 0;
    int readCode = 0;
    int httpStatus = 0;
    std::uint32_t flags = 0;
    bool found = false;  // the link back was found in this check
    bool rendered = false;  // the page was rendered (its scripts run) before the search
    // What search engines see of the page (empty when it was not read, and in
    // checks recorded before these were kept):
    std::string finalUrl;      // the address read after redirects
    std::string canonicalUrl;  // its canonical address; empty when it names none
    std::string robotsTxt;     // "allowed", "disallowed" or "unknown" (RobotsTxtVerdictText)
    std::string anchorText;    // the link back's anchor text; empty without a link back
};

struct HistoryRun {
    std::int64_t id = 0;
    std::int64_t started = 0;
    std::optional<std::int64_t> ended;
    int mode = 0;
    int endReason = kHistoryRunUnfinished;
    int checked = 0;
    int found = 0;
    std::array<int, kHistoryStateSlots> stateCounts{};
};

// One check of a partner, with the start of its run.
struct HistoryEntryCheck {
    std::int64_t runId = 0;
    std::int64_t started = 0;
    HistoryCheck check;
};

// One check of a run (the partner's name as last recorded) with the same
// partner's check before that run, if it had one (its state, kind, page,
// read result, status, link, flags and found; the partner's texts are those
// of `check`).
struct HistoryRunCheck {
    HistoryCheck check;
    std::optional<HistoryCheck> previous;
};

struct HistoryFailingPartner {
    std::string entryId;
    std::string siteUrl;
    std::string siteName;
    int streak = 0;                         // checks in a row without the link back
    std::int64_t since = 0;                 // start of the run of the first of them
    std::optional<std::int64_t> lastFound;  // start of the last run that found it
};

class CheckHistoryStore final {
public:
    enum class Mode { kRead, kWrite };

    // Opens the history of documentPath. kWrite creates the file when needed;
    // kRead never creates anything.
    static HistoryOpenResult Open(const std::filesystem::path& documentPath, Mode mode,
                                  std::unique_ptr<CheckHistoryStore>& out);
    ~CheckHistoryStore();
    CheckHistoryStore(const CheckHistoryStore&) = delete;
    CheckHistoryStore& operator=(const CheckHistoryStore&) = delete;

    // A new run; its id, or 0 when the write failed.
    std::int64_t BeginRun(std::int64_t started, int mode);
    // The checks of a run, in one transaction; false when it failed (nothing
    // of the batch is then stored).
    bool AddChecks(std::int64_t runId, std::int64_t started, std::span<const HistoryCheck> checks);
    // The end of a run with its counts.
    bool EndRun(const HistoryRun& run);
    // Removes a run that has no checks (one that did not take place).
    bool DeleteEmptyRun(std::int64_t runId);

    // The reads below give nothing (an empty list) when SQLite fails in
    // any step of them, and ReadResult() then says why.

    // Every run, oldest first.
    std::vector<HistoryRun> Runs() const;
    // The checks of one entry ID, newest first.
    std::vector<HistoryEntryCheck> ChecksOfEntry(std::string_view entryId) const;
    // The checks of one run in the order they were made (grid order), each
    // with the partner's (same entry ID and site URL) latest earlier check.
    std::vector<HistoryRunCheck> RunChecks(std::int64_t runId) const;
    // The partners whose last n checks (n >= 1) all missed the link back,
    // longest streak first.
    std::vector<HistoryFailingPartner> FailingPartners(int n) const;

    // kOk while every read succeeded; after a failed one kLocked (another
    // program held the lock too long) or kBroken. It stays set.
    HistoryOpenResult ReadResult() const { return m_readResult; }

    // The message of the last failure (UTF-8).
    const std::string& LastError() const { return m_error; }

private:
    explicit CheckHistoryStore(sqlite3* db) : m_db(db) {}
    bool Exec(const char* sql);
    // Notes a failed read (the connection's last error).
    void ReadFailed() const;

    sqlite3* m_db;
    bool m_hasRendered = true;  // the checks table has its "rendered" column
    bool m_hasFacts = false;  // the checks table has the search-engine columns
    mutable std::string m_error;
    mutable HistoryOpenResult m_readResult = HistoryOpenResult::kOk;
};

}  // namespace kestrel
