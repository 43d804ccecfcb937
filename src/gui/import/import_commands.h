#pragma once
// The import commands of the main window: file menu "CSV" and "HTML" (tool
// buttons "インポートCSV" and "インポートHTML"). They own the import windows,
// created on first use, and after an import show the list anew with the
// insert box chosen for it and mark the document as changed.

#include <QObject>

#include "gui/import/import_document.h"

namespace kestrel {

class ImportCSVForm;
class ImportHtmlForm;
class MainHost;

class ImportCommands final : public QObject {
    Q_OBJECT
public:
    // Enables and connects the two commands; the main window owns the object.
    explicit ImportCommands(MainHost& host);

    ImportCSVForm* CsvForm();
    ImportHtmlForm* HtmlForm();

    // The import windows with file already chosen (a file dropped on the
    // main window); an empty file leaves the choice to the user.
    void RunCsvImport(const QString& file);
    void RunHtmlImport(const QString& file);

public slots:
    void MenuFileImportCSVClick();
    void MenuFileImportHtmlClick();

private:
    // The main window's reaction to a closed import window.
    void AfterImport(bool ok, bool changed, int displayRow);

    MainHost& m_host;
    ImportCSVForm* m_csvForm = nullptr;
    ImportHtmlForm* m_htmlForm = nullptr;
};

}  // namespace kestrel
