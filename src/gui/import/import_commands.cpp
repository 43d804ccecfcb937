#include "gui/import/import_commands.h"

#include <QAction>
#include <QComboBox>
#include <QTimer>

#include "core/document/vadodediz_list.h"
#include "core/util/function_id.h"
#include "gui/import/import_csv_form.h"
#include "gui/import/import_html_form.h"
#include "gui/main/main_form.h"

namespace kestrel {

ImportCommands::ImportCommands(MainForm& form) : QObject(&form), m_form(form) {
    setObjectName(QStringLiteral("ImportCommands"));
    QAction* csv = form.Command(QStringLiteral("MenuFileImportCSV"));
    QAction* html = form.Command(QStringLiteral("MenuFileImportHtml"));
    csv->setEnabled(true);
    html->setEnabled(true);
    // The tool buttons ImportCSVSpeedButton and ImportHtmlSpeedButton share these actions.
    connect(csv, &QAction::triggered, this, &ImportCommands::MenuFileImportCSVClick);
    connect(html, &QAction::triggered, this, &ImportCommands::MenuFileImportHtmlClick);
}

ImportDocumentParts ImportCommands::Parts() {
    VadodedizList& document = m_form.Document();
    return {document.Store(), document.InsertBoxes(), document.Settings()};
}

ImportCSVForm* ImportCommands::CsvForm() {
    if (!m_csvForm) m_csvForm = new ImportCSVForm(m_form.Context(), Parts(), &m_form);
    return m_csvForm;
}

ImportHtmlForm* ImportCommands::HtmlForm() {
    if (!m_htmlForm)
        m_htmlForm =
            new ImportHtmlForm(m_form.Context(), Parts(), m_form.Document().Site(), &m_form);
    return m_htmlForm;
}

void ImportCommands::MenuFileImportCSVClick() {
    RunCsvImport({});
}

void ImportCommands::MenuFileImportHtmlClick() {
    RunHtmlImport({});
}

void ImportCommands::RunCsvImport(const QString& file) {
    SetCurrentFunctionId(kFnMainFormMenuFileImportCSVClick);
    m_form.SetStatusText(QString());
    ImportCSVForm* form = CsvForm();
    // The file is chosen once the window shows (its first showing resets it).
    if (!file.isEmpty()) QTimer::singleShot(0, form, [form, file] { form->ChooseFile(file); });
    const bool ok = form->exec() == ImportCSVForm::kOk;
    AfterImport(ok, form->ChangedDocument(), form->DisplayRow());
}

void ImportCommands::RunHtmlImport(const QString& file) {
    SetCurrentFunctionId(kFnMainFormMenuFileImportHtmlClick);
    m_form.SetStatusText(QString());
    ImportHtmlForm* form = HtmlForm();
    if (!file.isEmpty()) QTimer::singleShot(0, form, [form, file] { form->ChooseFile(file); });
    const bool ok = form->exec() == ImportHtmlForm::kOk;
    AfterImport(ok, form->ChangedDocument(), form->DisplayRow());
}

void ImportCommands::AfterImport(bool ok, bool changed, int displayRow) {
    // Records added or completed before a failed pass stay in the list: the
    // list is shown anew and the document marked as changed for them too.
    if (!ok && !changed) {
        m_form.SetStatusText(QString());
        m_form.SetFocusForVisibleList();
        return;
    }
    // Item 0 of the display filter is "全て"; item k is insert-box row k - 1.
    m_form.DisplayFilter()->setCurrentIndex(displayRow + 1);
    m_form.VadodedizDispButtonClick();
    m_form.Document().MarkModified();
}

}  // namespace kestrel
