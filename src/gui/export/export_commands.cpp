#include "gui/export/export_commands.h"

#include <QAction>
#include <QDir>

#include "core/list/grid_rows.h"
#include "core/util/function_id.h"
#include "gui/export/export_create_html_form.h"
#include "gui/export/export_form.h"
#include "gui/export/export_preview_file.h"
#include "gui/export/style_setting_form.h"
#include "gui/export/web_preview_browser.h"
#include "gui/main/main_form.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {

ExportCommands::ExportCommands(MainForm& mainForm)
    : QObject(&mainForm),
      m_mainForm(mainForm),
      m_previewFile(std::make_unique<ExportPreviewFile>(mainForm.Context().dataDir)),
      m_browserFactory(&WebPreviewBrowser::Create) {
    setObjectName(QStringLiteral("ExportCommands"));
    m_previewFile->WriteSkeleton();

    QAction* style = mainForm.Command(QStringLiteral("MenuSettingStyle"));
    QAction* exportHtml = mainForm.Command(QStringLiteral("MenuFileExportHtml"));
    // The tool buttons StyleSpeedButton and ExportHtmlSpeedButton share these.
    for (QAction* action : {style, exportHtml}) action->setEnabled(true);
    connect(style, &QAction::triggered, this, &ExportCommands::MenuSettingStyleClick);
    connect(exportHtml, &QAction::triggered, this, &ExportCommands::MenuFileExportHtmlClick);
    connect(&mainForm, &MainForm::DocumentReset, this, &ExportCommands::DocumentReset);
}

ExportCommands::~ExportCommands() = default;

StyleSettingForm* ExportCommands::StyleSetting() {
    if (!m_styleSettingForm) {
        m_styleSettingForm = new StyleSettingForm(m_mainForm.Basic().CustomStyles,
                                                  *m_mainForm.Context().prompts, &m_mainForm);
    }
    return m_styleSettingForm;
}

ExportForm* ExportCommands::Export() {
    if (!m_exportForm) {
        m_exportForm =
            new ExportForm(m_mainForm.Basic().CustomStyles, m_mainForm.Document().Rows(),
                           m_mainForm.Document().InsertBoxes(), *m_mainForm.Context().prompts, &m_mainForm);
        m_exportForm->SetCodeWindow([this] { return CreateHtml(); });
    }
    return m_exportForm;
}

ExportCreateHtmlForm* ExportCommands::CreateHtml() {
    if (!m_createHtmlForm) {
        ExportOutputHooks hooks;
        hooks.hasRecords = [this] { return m_mainForm.Document().Rows().ShownRecordCount() > 0; };
        hooks.workDirectory = [this] { return SjisToQString(m_mainForm.Document().Settings().WorkDirectory); };
        hooks.setStatus = [this](const QString& text) { m_mainForm.SetStatusText(text); };
        m_createHtmlForm = std::make_unique<ExportCreateHtmlForm>(
            *m_mainForm.Context().prompts, *m_mainForm.Context().clipboard, *m_previewFile,
            m_browserFactory, std::move(hooks), Export());
    }
    return m_createHtmlForm.get();
}

void ExportCommands::MenuSettingStyleClick() {
    SetCurrentFunctionId(kFnMainFormMenuSettingStyleClick);
    m_mainForm.SetStatusText(QString());
    m_mainForm.SetStatusText(QStringLiteral("スタイルの設定"));
    StyleSetting()->exec();
    m_mainForm.SetFocusForVisibleList();
}

void ExportCommands::MenuFileExportHtmlClick() {
    SetCurrentFunctionId(kFnMainFormMenuFileExportHtmlClick);
    m_mainForm.SetStatusText(QString());
    m_mainForm.SetStatusText(QStringLiteral("エクスポート"));
    Export()->exec();
    m_mainForm.SetFocusForVisibleList();
}

void ExportCommands::DocumentReset() {
    if (m_styleSettingForm) m_styleSettingForm->ClearTexts();
    if (m_exportForm) m_exportForm->ClearTexts();
}

}  // namespace kestrel
