#pragma once
// The run of an import pass on the open document under a waiting window, and
// the message that reports it.

#include <QString>

#include <functional>

#include "core/jobs/import_job.h"

class QWidget;

namespace kestrel {

struct AppContext;
class VadodedizList;

// The waiting windows "CSV取り込み中" and "ＨＴＭＬ取り込み中".
enum class ImportLoading { kCsv, kHtml };

// Shows the waiting window over owner and, once its timer fires, runs pass
// with an import job on the document: today is the context's, window events
// run every few rows, saving is left to the user. The outcome of the pass.
ImportOutcome RunImportPass(AppContext& context, VadodedizList& document, ImportLoading loading,
                            QWidget* owner, const std::function<void(ImportJob&)>& pass);

// The message box that reports a pass.
void ReportImportOutcome(AppContext& context, QWidget* parent, ImportResult result,
                         const char* doneText, const char* failedText);

}  // namespace kestrel
