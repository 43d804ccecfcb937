#pragma once
// The import job: one CSV or HTML link import into a document, as the window
// and kestrel-cli use it. The undo step around the pass, the entry IDs the
// document issues for the records added, today's date, the pass itself, its
// outcome and whether the document should be saved afterwards.
//
//     ImportJob job(document, {.save = ImportSave::kWhenChanged});
//     job.ImportCsv(file, header, choices, settings, &reason);  // or ImportRows
//     job.Outcome();     // result and counts
//     job.ShouldSave();  // the save policy's answer
//
// Threads: the pass runs on the calling thread, the one that owns the
// document; the options' event pump lets window events run every few rows.
// Reading and splitting a CSV file is about a fifth of a pass
// (bench_import); the rest is applying the rows, which must happen on the
// owning thread, so a worker thread would not spare that thread the pump.

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/import/import_fields.h"
#include "core/import/row_import.h"
#include "core/util/events.h"

namespace kestrel {

class VadodedizList;

// What becomes of the records a pass added or completed.
enum class ImportSave {
    kLeaveToUser,  // the window: the document is marked as modified, saving is the user's
    kWhenChanged,  // kestrel-cli: saved when a pass that did not fail changed a record
};

struct ImportJobOptions {
    ImportSave save = ImportSave::kLeaveToUser;
    // The date of the entry IDs' year and of the entry dates; none: the
    // local date of the system clock when the pass starts.
    std::optional<std::chrono::year_month_day> today;
    EventPump pump;  // every few rows; empty: none
};

class ImportJob final {
public:
    // document must outlive the job.
    explicit ImportJob(VadodedizList& document, ImportJobOptions options = {});
    ImportJob(const ImportJob&) = delete;
    ImportJob& operator=(const ImportJob&) = delete;

    // The pass over the lines of a CSV file (the first skipped when header).
    // A file that cannot be read gives kFailed with nothing changed and the
    // reason in *reason (may be null).
    const ImportOutcome& ImportCsv(const std::filesystem::path& file, bool header,
                                   const ImportChoices& choices, const ImportSettings& settings,
                                   std::string* reason = nullptr);
    // The pass over rows made already (the HTML link import's alignment grid).
    const ImportOutcome& ImportRows(std::span<const std::vector<std::string>> rows,
                                    const ImportChoices& choices, const ImportSettings& settings);

    // After a pass; before one the result is kFailed with no counts.
    bool Ran() const { return m_ran; }
    const ImportOutcome& Outcome() const { return m_outcome; }
    // The pass added or completed a record (those before a stop or a
    // failure stay in the document).
    bool Changed() const { return m_outcome.Changed(); }
    // The save policy's answer: the policy is kWhenChanged and a pass that
    // did not fail changed a record. A pass stopped by the entry-ID counter
    // is saved with the rows before the stop.
    bool ShouldSave() const;
    // The date of the last pass.
    std::chrono::year_month_day Today() const { return m_today; }

    const ImportJobOptions& Options() const { return m_options; }

private:
    template <typename Pass>
    const ImportOutcome& Run(Pass&& pass);

    VadodedizList& m_document;
    ImportJobOptions m_options;
    ImportOutcome m_outcome{ImportResult::kFailed, {}};
    std::chrono::year_month_day m_today{};
    bool m_ran = false;
};

// The local date of the system clock.
std::chrono::year_month_day LocalToday();

}  // namespace kestrel
