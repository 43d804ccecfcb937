#pragma once
// The changes of one run of a document's history, read from its history file
// and ready to show: which partner (entry ID, site name, page URL), which
// change, and what was seen before and after. Shared by `kestrel-cli changes`,
// the report mail of a check and the history window.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/history/check_history_store.h"
#include "core/history/partner_changes.h"

namespace kestrel {

struct RunChangeRow {
    std::string entryId;  // Shift_JIS, as the partner's check has them
    std::string siteName;
    std::string siteUrl;
    ChangeKind kind = ChangeKind::kLost;
    std::string before;
    std::string after;
};

struct RunChangeList {
    // kOk, or why the history could not be read (kNoHistory also when it has
    // no run yet).
    HistoryOpenResult result = HistoryOpenResult::kOk;
    bool runMissing = false;  // the run asked for is not in the history
    std::int64_t runId = 0;
    std::vector<RunChangeRow> rows;  // grid order
    std::string error;               // SQLite's message of a failed read
};

// The changes of run runId, or of the last run, of the history of
// documentPath.
RunChangeList ReadRunChanges(const std::filesystem::path& documentPath,
                             std::optional<std::int64_t> runId);

// The same from an open history.
RunChangeList ReadRunChanges(const CheckHistoryStore& store, std::optional<std::int64_t> runId);

}  // namespace kestrel
