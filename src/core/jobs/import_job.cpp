/*
 * Runs one import pass into a document as a single undo step and keeps its outcome for the save
 * decision. ImportCsv and ImportRows each wrap their pass in a lambda and hand it to Run. Run
 * fixes the pass's date and resets the outcome to kFailed. It then opens the undo step and gives
 * the pass a target built from the document's store, insert boxes, entry IDs and that date, and
 * marks that a pass ran. ShouldSave reads that mark and the outcome, so it answers false until a
 * pass has returned.
 */
#include "core/jobs/import_job.h"

#include <ctime>
#include <utility>

#include "core/document/vadodediz_list.h"
#include "core/import/csv_import.h"

namespace kestrel {

std::chrono::year_month_day LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1 below.
    localtime_r(&now, &local);
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

ImportJob::ImportJob(VadodedizList& document, ImportJobOptions options)
    : m_document(document), m_options(std::move(options)) {}

template <typename Pass>
const ImportOutcome& ImportJob::Run(Pass&& pass) {
    // The date is fixed once, before the pass, so every record of one pass gets the same date.
    m_today = m_options.today ? *m_options.today : LocalToday();
    // Reset first so an earlier pass's outcome never lingers; if the pass throws, it stays kFailed
    // and m_ran stays false.
    m_outcome = ImportOutcome{ImportResult::kFailed, {}};
    {
        // Whatever the pass adds or completes is one step, the entry IDs
        // it issued with it; a step the caller holds open takes it in.
        const UndoStepScope step(m_document, {UndoStepKind::kImport, 0});
        m_outcome = pass(ImportTarget{m_document.Store(), m_document.InsertBoxes(),
                                      m_document.EntryIds(), m_today});
    }
    // Set only after the step's scope closed and the pass returned.
    m_ran = true;
    return m_outcome;
}

const ImportOutcome& ImportJob::ImportCsv(const std::filesystem::path& file, bool header,
                                          const ImportChoices& choices,
                                          const ImportSettings& settings, std::string* reason) {
    return Run([&](ImportTarget target) {
        return ImportCsvFile(file, header, target, choices, settings, m_options.pump, reason);
    });
}

const ImportOutcome& ImportJob::ImportRows(std::span<const std::vector<std::string>> rows,
                                           const ImportChoices& choices,
                                           const ImportSettings& settings) {
    return Run([&](ImportTarget target) {
        // Qualified because the member ImportRows hides the free function of the same name.
        return kestrel::ImportRows(target, rows, choices, settings, m_options.pump);
    });
}

bool ImportJob::ShouldSave() const {
    // A stopped pass that is not kFailed and changed records still counts.
    return m_ran && m_options.save == ImportSave::kWhenChanged &&
           m_outcome.result != ImportResult::kFailed && Changed();
}

}  // namespace kestrel
