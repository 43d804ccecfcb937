/*
 * Runs the history command. It parses the document path and the --entry-id, --streak and --format
 * options and opens the document's check history store for reading. It then prints either every
 * run plus the partners failing for the last N checks, or the checks of one entry. Strings taken
 * from the store pass through SjisToUtf8 before output. TSV rows are joined by PrintRow, with
 * Field blanking tabs and line breaks in free-text fields; JSON is built as one nlohmann::json
 * value and dumped with an indent of 2. Each printer reads everything from the store and checks
 * ReadResult before printing anything.
 */
#include "cli/history_command.h"

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "core/check/follow_flags.h"
#include "core/document/vadodediz_document.h"
#include "core/history/check_history_store.h"
#include "core/history/history_texts.h"
#include "core/text/codec.h"

namespace kestrel::cli {
namespace {

constexpr const char* kUsage =
    "Usage: kestrel-cli history LIST.vaz [--entry-id ID] [--streak N] [--format tsv|json]\n";
constexpr int kDefaultStreak = 3;

struct HistoryArgs {
    std::string path;
    std::optional<std::string> entryId;  // UTF-8
    int streak = kDefaultStreak;
    bool json = false;
};

// An option with no value after it is handed to TakeDocumentPath like any other word; a repeated
// option keeps its last value.
std::optional<HistoryArgs> ParseArgs(std::span<char* const> args) {
    HistoryArgs out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--entry-id" && hasValue) {
            out.entryId = args[++i];
        } else if (arg == "--format" && hasValue) {
            const std::string_view format = args[++i];
            if (format != "tsv" && format != "json") return std::nullopt;
            out.json = format == "json";
        } else if (arg == "--streak" && hasValue) {
            const std::string_view n = args[++i];
            // At most four digits caps the value at 9999, so stoi cannot overflow, and only digits
            // pass, so "-1" and "+3" are refused; "0" passes here and is refused by the test
            // below.
            if (n.empty() || n.size() > 4 || n.find_first_not_of("0123456789") != n.npos)
                return std::nullopt;
            out.streak = std::stoi(std::string(n));
            if (out.streak < 1) return std::nullopt;
        } else if (!TakeDocumentPath(arg, out.path)) {
            return std::nullopt;
        }
    }
    if (out.path.empty()) return std::nullopt;
    return out;
}

// Shorthand for SjisToUtf8, used on every store string before it is printed.
std::string U8(std::string_view sjis) {
    return SjisToUtf8(sjis);
}

// A TSV field: tabs and line breaks would split the row.
std::string Field(std::string_view sjis) {
    std::string s = U8(sjis);
    for (char& c : s) {
        // Tab, LF and CR bytes never occur inside a multibyte UTF-8 sequence, so replacing them
        // byte by byte cannot break a character; "a\tb" becomes "a b".
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return s;
}

// Joins fields with tabs and escapes nothing; callers pass Field() results for strings that may
// hold tabs or line breaks.
void PrintRow(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += '\t';
        line += fields[i];
    }
    std::cout << line << '\n';
}

// RunJson pairs kStateKeys[i] with r.stateCounts[i], so the keys must stay in the order of the
// count slots.
constexpr std::array<const char*, kHistoryStateSlots> kStateKeys = {
    "unset", "new", "applied", "listed", "not_listed", "unclear"};

// started appears both as display text and as the raw number; ended is null while the run has no
// end time.
nlohmann::json RunJson(const HistoryRun& r) {
    nlohmann::json counts = nlohmann::json::object();
    for (std::size_t i = 0; i < kHistoryStateSlots; ++i) counts[kStateKeys[i]] = r.stateCounts[i];
    return {{"id", r.id},
            {"started", U8(HistoryTimeText(r.started))},
            {"started_unix", r.started},
            {"ended", r.ended ? nlohmann::json(U8(HistoryTimeText(*r.ended))) : nullptr},
            {"mode", r.mode},
            {"end_reason", r.endReason},
            {"checked", r.checked},
            {"found", r.found},
            {"states", counts}};
}

// Says why the history cannot be shown; exit code 1.
int CannotRead(const HistoryArgs& a, HistoryOpenResult why, const std::string& detail) {
    std::string message = U8(HistoryReadNotice(why));
    // detail is the store's last error text; RunHistory passes an empty one when opening fails, so
    // no SQLite part is shown then.
    if (!detail.empty()) message += " (SQLite: " + detail + ")";
    // The path printed is the history file derived from the document path, not the document
    // itself.
    std::fprintf(stderr, "kestrel-cli: %s: %s\n",
                 CheckHistoryPath(VadodedizDocumentPath(a.path)).c_str(), message.c_str());
    return kExitFailed;
}

// Everything is read before anything is printed: a history that fails in the
// middle prints nothing but the message.
int PrintList(const CheckHistoryStore& store, const HistoryArgs& a) {
    const std::vector<HistoryRun> runs = store.Runs();
    // ReadResult is checked only after both reads, so a failure in either one is caught before
    // anything is printed.
    const std::vector<HistoryFailingPartner> failing = store.FailingPartners(a.streak);
    if (store.ReadResult() != HistoryOpenResult::kOk)
        return CannotRead(a, store.ReadResult(), store.LastError());
    if (a.json) {
        // document holds only the file name of the resolved document path, not its directory.
        nlohmann::json out = {{"document", VadodedizDocumentPath(a.path).filename().string()},
                              {"runs", nlohmann::json::array()},
                              {"streak", a.streak},
                              {"failing", nlohmann::json::array()}};
        for (const HistoryRun& r : runs) out["runs"].push_back(RunJson(r));
        for (const HistoryFailingPartner& p : failing) {
            out["failing"].push_back(
                {{"entry_id", U8(p.entryId)},
                 {"site_name", U8(p.siteName)},
                 {"site_url", U8(p.siteUrl)},
                 {"streak", p.streak},
                 {"since", U8(HistoryTimeText(p.since))},
                 {"last_found",
                  p.lastFound ? nlohmann::json(U8(HistoryTimeText(*p.lastFound))) : nullptr}});
        }
        std::cout << out.dump(2) << '\n';
        return kExitOk;
    }
    std::cout << "# runs\n";
    std::vector<std::string> header = {"started", "ended", "mode", "end", "checked", "found"};
    // One column label per state from -1 to 4, for the columns that the stateCounts values fill on
    // each run row.
    for (std::int32_t state = -1; state <= 4; ++state)
        header.push_back(U8(HistoryStateText(state)));
    PrintRow(header);
    for (const HistoryRun& r : runs) {
        // The ended cell is blank while the run has no end time.
        std::vector<std::string> row = {
            U8(HistoryTimeText(r.started)), r.ended ? U8(HistoryTimeText(*r.ended)) : "",
            U8(HistoryModeText(r.mode)),    U8(HistoryEndText(r.endReason)),
            std::to_string(r.checked),      std::to_string(r.found)};
        for (const int count : r.stateCounts) row.push_back(std::to_string(count));
        PrintRow(row);
    }
    std::cout << "# failing: the last " << a.streak << " checks without the link back\n";
    PrintRow({"entry_id", "site_name", "site_url", "streak", "since", "last_found"});
    for (const HistoryFailingPartner& p : failing) {
        // Only the entry ID, site name and site URL go through Field; the other cells are numbers
        // or time and state texts.
        PrintRow({Field(p.entryId), Field(p.siteName), Field(p.siteUrl), std::to_string(p.streak),
                  U8(HistoryTimeText(p.since)),
                  p.lastFound ? U8(HistoryTimeText(*p.lastFound)) : ""});
    }
    return kExitOk;
}

// The UTF-8 ID from the command line is converted to Shift_JIS to match the store. When
// ChecksOfEntry returns nothing, TSV prints only the header and JSON an empty checks array, both
// with exit 0.
int PrintEntry(const CheckHistoryStore& store, const HistoryArgs& a) {
    const std::string id = Utf8ToSjis(*a.entryId);
    const std::vector<HistoryEntryCheck> checks = store.ChecksOfEntry(id);
    if (store.ReadResult() != HistoryOpenResult::kOk)
        return CannotRead(a, store.ReadResult(), store.LastError());
    if (a.json) {
        // entry_id echoes the ID exactly as given, without a round trip through Shift_JIS.
        nlohmann::json out = {{"entry_id", *a.entryId}, {"checks", nlohmann::json::array()}};
        for (const HistoryEntryCheck& e : checks) {
            const HistoryCheck& c = e.check;
            // Each check carries raw codes next to their texts (state, kind, flags), so a reader
            // can use either form.
            out["checks"].push_back({{"run", e.runId},
                                     {"date", U8(HistoryTimeText(e.started))},
                                     {"date_unix", e.started},
                                     {"state", c.state},
                                     {"state_text", U8(HistoryStateText(c.state))},
                                     {"kind", c.kind},
                                     {"kind_text", U8(HistoryKindText(c.kind))},
                                     {"found", c.found},
                                     {"http_status", c.httpStatus},
                                     {"read_code", c.readCode},
                                     {"page", c.topSub},
                                     {"site_url", U8(c.siteUrl)},
                                     {"link_url", U8(c.linkUrl)},
                                     {"flags", c.flags},
                                     {"flags_text", FollowFlagsText(c.flags)},
                                     {"rendered", c.rendered},
                                     {"final_url", U8(c.finalUrl)},
                                     {"canonical_url", U8(c.canonicalUrl)},
                                     {"robots_txt", c.robotsTxt},
                                     {"anchor_text", U8(c.anchorText)}});
        }
        std::cout << out.dump(2) << '\n';
        return kExitOk;
    }
    // The TSV form leaves out the rendered, final URL, canonical URL, robots.txt and anchor text
    // fields that the JSON form carries.
    PrintRow({"date", "state", "kind", "found", "http_status", "read_code", "page", "site_url",
              "link_url", "flags"});
    for (const HistoryEntryCheck& e : checks) {
        const HistoryCheck& c = e.check;
        PrintRow({U8(HistoryTimeText(e.started)), U8(HistoryStateText(c.state)),
                  U8(HistoryKindText(c.kind)), U8(HistoryFoundText(c.found)),
                  std::to_string(c.httpStatus), std::to_string(c.readCode),
                  U8(HistoryPageText(c.topSub)), Field(c.siteUrl), Field(c.linkUrl),
                  FollowFlagsText(c.flags)});
    }
    return kExitOk;
}

}  // namespace

int RunHistory(std::span<char* const> args) {
    const std::optional<HistoryArgs> parsed = ParseArgs(args);
    if (!parsed) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    std::unique_ptr<CheckHistoryStore> store;
    // The store is opened read-only from the resolved document path; on failure it is not used,
    // and CannotRead gets no SQLite detail.
    const HistoryOpenResult opened = CheckHistoryStore::Open(VadodedizDocumentPath(parsed->path),
                                                             CheckHistoryStore::Mode::kRead, store);
    if (opened != HistoryOpenResult::kOk) return CannotRead(*parsed, opened, {});
    // --entry-id selects the per-entry view; without it the run list and failing partners are
    // printed.
    const int code = parsed->entryId ? PrintEntry(*store, *parsed) : PrintList(*store, *parsed);
    // Flushing writes the buffered std::cout output before the exit code is returned to main.
    std::cout.flush();
    return code;
}

}  // namespace kestrel::cli
