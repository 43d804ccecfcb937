/*
 * Reads the changes of one stored run and turns them into rows to show. The path overload opens
 * the history for reading and passes the open store to the store overload. That overload lists the
 * runs, takes the asked run or the last one listed, and reads that run's checks. It then pairs
 * each change from ChangesOfRun with the entry ID, site name and URL of the check the change
 * points at. A failed read gives the store's result and error, with no rows.
 */
#include "core/history/run_changes.h"

#include <memory>

namespace kestrel {

RunChangeList ReadRunChanges(const CheckHistoryStore& store, std::optional<std::int64_t> runId) {
    RunChangeList out;
    const auto failed = [&] {
        out.result = store.ReadResult();
        out.error = store.LastError();
        out.rows.clear();
        return out;
    };
    const std::vector<HistoryRun> runs = store.Runs();
    if (store.ReadResult() != HistoryOpenResult::kOk) return failed();
    if (runs.empty()) {
        out.result = HistoryOpenResult::kNoHistory;
        return out;
    }
    out.runId = runId.value_or(runs.back().id);
    // A run ID that is not among the runs returns kOk with runMissing set and no rows, not an
    // error.
    bool known = false;
    for (const HistoryRun& r : runs) known = known || r.id == out.runId;
    if (!known) {
        out.runMissing = true;
        return out;
    }
    const std::vector<HistoryRunCheck> checks = store.RunChecks(out.runId);
    if (store.ReadResult() != HistoryOpenResult::kOk) return failed();
    for (PartnerChange& c : ChangesOfRun(checks)) {
        const HistoryCheck& check = checks[c.check].check;
        out.rows.push_back({check.entryId, check.siteName, check.siteUrl, c.kind,
                            std::move(c.before), std::move(c.after)});
    }
    return out;
}

RunChangeList ReadRunChanges(const std::filesystem::path& documentPath,
                             std::optional<std::int64_t> runId) {
    std::unique_ptr<CheckHistoryStore> store;
    const HistoryOpenResult opened =
        CheckHistoryStore::Open(documentPath, CheckHistoryStore::Mode::kRead, store);
    if (opened != HistoryOpenResult::kOk) {
        RunChangeList out;
        out.result = opened;
        return out;
    }
    return ReadRunChanges(*store, runId);
}

}  // namespace kestrel
