#pragma once
// The parts of the open document an import window changes, and the run of a
// row-import pass over them under a waiting window.

#include <QString>

#include <functional>

#include "core/import/row_import.h"

class QWidget;

namespace kestrel {

struct AppContext;
struct DocumentSettings;
class InsertBoxList;
class VadodedizDataSource;

struct ImportDocumentParts {
    VadodedizDataSource& store;
    const InsertBoxList& insertBoxes;
    DocumentSettings& settings;  // the entry-ID rule and counter
};

// The waiting windows "CSV取り込み中" and "ＨＴＭＬ取り込み中".
enum class ImportLoading { kCsv, kHtml };

// Shows the waiting window over owner and runs pass on the document once its
// timer fires; the entry-ID counter goes back into the settings afterwards.
ImportOutcome RunImportPass(
    AppContext& context, ImportDocumentParts parts, ImportLoading loading, QWidget* owner,
    const std::function<ImportOutcome(ImportTarget, const EventPump&)>& pass);

// The message box that reports a pass.
void ReportImportOutcome(AppContext& context, QWidget* parent, ImportResult result,
                         const char* doneText, const char* failedText);

}  // namespace kestrel
