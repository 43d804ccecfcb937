#include "gui/import/import_commands.h"

#include <QAction>
#include <QTimer>

#include "core/document/vadodediz_list.h"
#include "core/settings/basic_settings.h"
#include "core/util/function_id.h"
#include "gui/import/import_csv_form.h"
#include "gui/import/import_html_form.h"
#include "gui/main/main_host.h"

namespace kestrel {

ImportCommands::ImportCommands(MainHost& host) : QObject(host.HostWindow()), m_host(host) {
    setObjectName(QStringLiteral("ImportCommands"));
    QAction* csv = host.Action(MainCommand::kFileImportCsv);
    QAction* html = host.Action(MainCommand::kFileImportHtml);
    csv->setEnabled(true);
    html->setEnabled(true);
    // The tool buttons ImportCSVSpeedButton and ImportHtmlSpeedButton share these actions.
    connect(csv, &QAction::triggered, this, &ImportCommands::MenuFileImportCSVClick);
    connect(html, &QAction::triggered, this, &ImportCommands::MenuFileImportHtmlClick);
}

ImportCSVForm* ImportCommands::CsvForm() {
    if (!m_csvForm)
        m_csvForm = new ImportCSVForm(m_host.Context(), m_host.Document(), m_host.HostWindow());
    return m_csvForm;
}

ImportHtmlForm* ImportCommands::HtmlForm() {
    if (!m_htmlForm)
        m_htmlForm = new ImportHtmlForm(m_host.Context(), m_host.Document(), m_host.HostWindow());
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
    m_host.SetStatusText(QString());
    ImportCSVForm* form = CsvForm();
    // The file is chosen once the window shows (its first showing resets it).
    if (!file.isEmpty()) QTimer::singleShot(0, form, [form, file] { form->ChooseFile(file); });
    bool ok = false;
    {
        // Whatever the import adds or completes is one step.
        const UndoStepScope step(m_host.Document(), {UndoStepKind::kImport, 0});
        ok = form->exec() == ImportCSVForm::kOk;
    }
    AfterImport(ok, form->ChangedDocument(), form->DisplayRow());
}

void ImportCommands::RunHtmlImport(const QString& file) {
    SetCurrentFunctionId(kFnMainFormMenuFileImportHtmlClick);
    m_host.SetStatusText(QString());
    ImportHtmlForm* form = HtmlForm();
    if (!file.isEmpty()) QTimer::singleShot(0, form, [form, file] { form->ChooseFile(file); });
    bool ok = false;
    {
        const UndoStepScope step(m_host.Document(), {UndoStepKind::kImport, 0});
        ok = form->exec() == ImportHtmlForm::kOk;
    }
    AfterImport(ok, form->ChangedDocument(), form->DisplayRow());
}

void ImportCommands::AfterImport(bool ok, bool changed, int displayRow) {
    // Records added or completed before a failed pass stay in the list: the
    // list is shown anew and the document marked as changed for them too.
    if (!ok && !changed) {
        m_host.SetStatusText(QString());
        m_host.SetFocusForVisibleList();
        return;
    }
    m_host.DisplayRecords(displayRow);
    m_host.Document().MarkModified();
}

}  // namespace kestrel
