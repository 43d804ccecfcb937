/*
 * Runs one import pass on the document inside a waiting window and turns its result into a
 * message. RunImportPass builds an ImportJob with the context's date and an event pump, hands it
 * to the caller's pass through WaitingForm::Run, and returns the job's outcome afterwards.
 * ReportImportOutcome maps each ImportResult to an information, warning or error box.
 */
#include "gui/import/import_document.h"

#include <QCoreApplication>

#include <chrono>
#include <utility>

#include "core/import/import_texts.h"
#include "gui/app/app_context.h"
#include "gui/util/prompts.h"
#include "gui/util/waiting_form.h"

namespace kestrel {

ImportOutcome RunImportPass(AppContext& context, VadodedizList& document, ImportLoading loading,
                            QWidget* owner, const std::function<void(ImportJob&)>& pass) {
    const bool csv = loading == ImportLoading::kCsv;
    WaitingForm::Look look{
        csv ? QStringLiteral("ImportLoadingCSVForm") : QStringLiteral("ImportLoadingHtmlForm"),
        csv ? QStringLiteral("CSV取り込み中") : QStringLiteral("ＨＴＭＬ取り込み中"),
        QStringLiteral("取り込み中です．．．"), 200};
    WaitingForm waiting(look, owner);

    // The job takes the date as a std::chrono::year_month_day, so the QDate fields are converted
    // one by one.
    const QDate today = context.Today();
    const std::chrono::year_month_day day{std::chrono::year{today.year()},
                                          std::chrono::month{static_cast<unsigned>(today.month())},
                                          std::chrono::day{static_cast<unsigned>(today.day())}};
    ImportJobOptions options{.save = ImportSave::kLeaveToUser, .today = day};
    // Processing events keeps the waiting window painted during the pass. It also lets other
    // window input run, so callers must guard against re-entry.
    options.pump = [] { QCoreApplication::processEvents(); };
    ImportJob job(document, std::move(options));
    // The job is captured by reference, and Outcome is read only after Run has returned.
    waiting.Run([&] { pass(job); });
    return job.Outcome();
}

void ReportImportOutcome(AppContext& context, QWidget* parent, ImportResult result,
                         const char* doneText, const char* failedText) {
    switch (result) {
        case ImportResult::kAllProcessed:
            context.prompts->Information(parent, QString::fromUtf8(doneText));
            break;
        case ImportResult::kFull:
            context.prompts->Information(parent, QString::fromUtf8(import_texts::kFull));
            break;
        case ImportResult::kEntryIdsExhausted:
            // The rows before the stop stay in the document.
            context.prompts->Warning(parent, QString::fromUtf8(import_texts::kEntryIdsExhausted));
            break;
        case ImportResult::kFailed:
            context.prompts->Error(parent, QString::fromUtf8(failedText));
            break;
    }
}

}  // namespace kestrel
