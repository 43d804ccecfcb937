/*
 * Connects the main window's style and HTML-export actions to their dialogs, which are made on
 * first use and kept for later runs. CreateHtml makes the export form's code window lazily,
 * building the export form first if needed. It gives the code window hooks into the host for the
 * record count, the work directory and the status text. On a document reset, each form that exists
 * has its texts cleared. The preview file's skeleton is written once, in the constructor.
 */
#include "gui/export/export_commands.h"

#include <QAction>
#include <QDir>

#include "core/document/vadodediz_list.h"
#include "core/settings/basic_settings.h"
#include "core/util/function_id.h"
#include "gui/export/export_create_html_form.h"
#include "gui/export/export_form.h"
#include "gui/export/export_preview_file.h"
#include "gui/export/style_setting_form.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/main/main_host.h"
#include "gui/util/sjis_qstring.h"
#include "gui/util/web_views.h"

namespace kestrel {

ExportCommands::ExportCommands(MainHost& host)
    : QObject(host.HostWindow()),
      m_host(host),
      m_previewFile(std::make_unique<ExportPreviewFile>(host.Context().dataDir)),
      m_browserFactory(&MakePreviewBrowser) {
    setObjectName(QStringLiteral("ExportCommands"));
    m_previewFile->WriteSkeleton();

    QAction* style = host.Action(MainCommand::kSettingStyle);
    QAction* exportHtml = host.Action(MainCommand::kFileExportHtml);
    // The tool buttons StyleSpeedButton and ExportHtmlSpeedButton share these.
    for (QAction* action : {style, exportHtml}) action->setEnabled(true);
    connect(style, &QAction::triggered, this, &ExportCommands::MenuSettingStyleClick);
    connect(exportHtml, &QAction::triggered, this, &ExportCommands::MenuFileExportHtmlClick);
    connect(&host.Events(), &MainHostEvents::DocumentReset, this, &ExportCommands::DocumentReset);
}

ExportCommands::~ExportCommands() = default;

StyleSettingForm* ExportCommands::StyleSetting() {
    // The dialog is parented to the host window, which owns and deletes it; the member pointer
    // only caches it.
    if (!m_styleSettingForm) {
        m_styleSettingForm = new StyleSettingForm(m_host.Basic().CustomStyles,
                                                  *m_host.Context().prompts, m_host.HostWindow());
    }
    return m_styleSettingForm;
}

ExportForm* ExportCommands::Export() {
    if (!m_exportForm) {
        m_exportForm = new ExportForm(m_host.Basic().CustomStyles, m_host.Rows(),
                                      m_host.Document().InsertBoxes(), *m_host.Context().prompts,
                                      m_host.HostWindow());
        // The callback delays making the code window until the export form asks for it.
        m_exportForm->SetCodeWindow([this] { return CreateHtml(); });
    }
    return m_exportForm;
}

ExportCreateHtmlForm* ExportCommands::CreateHtml() {
    if (!m_createHtmlForm) {
        ExportOutputHooks hooks;
        hooks.hasRecords = [this] { return m_host.Rows().ShownRecordCount() > 0; };
        hooks.workDirectory = [this] {
            return SjisToQString(m_host.Document().Settings().WorkDirectory);
        };
        hooks.setStatus = [this](const QString& text) { m_host.SetStatusText(text); };
        // This object owns the code window, not a Qt parent; Export() supplies the export form and
        // builds it first if needed.
        m_createHtmlForm = std::make_unique<ExportCreateHtmlForm>(
            *m_host.Context().prompts, *m_host.Context().clipboard, *m_previewFile,
            m_browserFactory, std::move(hooks), Export());
    }
    return m_createHtmlForm.get();
}

void ExportCommands::MenuSettingStyleClick() {
    SetCurrentFunctionId(kFnMainFormMenuSettingStyleClick);
    m_host.SetStatusText(QString());
    m_host.SetStatusText(QStringLiteral("スタイルの設定"));
    // exec blocks until the dialog closes, and focus then returns to the visible list.
    StyleSetting()->exec();
    m_host.SetFocusForVisibleList();
}

void ExportCommands::MenuFileExportHtmlClick() {
    SetCurrentFunctionId(kFnMainFormMenuFileExportHtmlClick);
    m_host.SetStatusText(QString());
    m_host.SetStatusText(QStringLiteral("エクスポート"));
    Export()->exec();
    m_host.SetFocusForVisibleList();
}

void ExportCommands::DocumentReset() {
    // A form not yet made has nothing to clear.
    if (m_styleSettingForm) m_styleSettingForm->ClearTexts();
    if (m_exportForm) m_exportForm->ClearTexts();
}

}  // namespace kestrel
