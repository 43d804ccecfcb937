// The settings commands: the user site and the other settings. The windows
// edit the document's holders kept by the main window.
#include <QAction>

#include "core/util/function_id.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/main_form.h"
#include "gui/settings/other_setting_form.h"
#include "gui/settings/user_site_input_form.h"

namespace kestrel {

// Enables and connects the user-site and other-settings commands, which AddCommand left disabled.
void MainForm::ConnectSettingCommands() {
    QAction* userSite = Command(QStringLiteral("MenuSettingUserSite"));
    QAction* other = Command(QStringLiteral("MenuSettingOther"));
    for (QAction* action : {userSite, other}) action->setEnabled(true);
    connect(userSite, &QAction::triggered, this, &MainForm::MenuSettingUserSiteClick);
    connect(other, &QAction::triggered, this, &MainForm::MenuSettingOtherClick);
}

// Made on first use over the document's site. FormCreate runs once, after construction, and each
// stored site refreshes the window's site labels.
UserSiteInputForm* MainForm::UserSiteInput() {
    if (!m_userSiteInputForm) {
        m_userSiteInputForm = new UserSiteInputForm(m_document.Site(), m_positions, this);
        m_userSiteInputForm->FormCreate();
        connect(m_userSiteInputForm, &UserSiteInputForm::SiteStored, this,
                &MainForm::ShowSiteLabels);
    }
    return m_userSiteInputForm;
}

// Made on first use. It gets the INI path for the job settings, marks the document modified on
// DocumentChanged, and refreshes the filter and the column widths when settings are stored.
// OtherSettingCreated is emitted only here, once, after the display filter is filled, so listeners
// receive a fully set-up form.
OtherSettingForm* MainForm::OtherSetting() {
    if (!m_otherSettingForm) {
        m_otherSettingForm =
            new OtherSettingForm(m_document, *m_context.prompts, m_positions, this);
        m_otherSettingForm->FormCreate();
        m_otherSettingForm->SetCheckJobsIni(m_context.IniPath());
        connect(m_otherSettingForm, &OtherSettingForm::DocumentChanged, this,
                [this] { m_document.MarkModified(); });
        connect(m_otherSettingForm, &OtherSettingForm::SettingsStored, this,
                &MainForm::OtherSettingsStored);
        FillDisplayFilter();
        emit OtherSettingCreated(m_otherSettingForm);
    }
    return m_otherSettingForm;
}

void MainForm::ShowSiteLabels() {
    SetSiteLabels(m_document.Site().SiteName, m_document.Site().SiteUrl);
}

// Stored settings can change the insert boxes listed in the filter and the grid's column widths.
void MainForm::OtherSettingsStored() {
    FillDisplayFilter();
    ApplyGridColumnWidths();
}

void MainForm::MenuSettingUserSiteClick() {
    SetCurrentFunctionId(kFnMainFormMenuSettingUserSiteClick);
    SetStatusText({});
    {
        // The inner block ends the undo step before the function id is cleared.
        const UndoStepScope step(m_document, {UndoStepKind::kUserSite, 0});
        if (UserSiteInput()->ShowModal() == UserSiteInputForm::kUpdated) m_document.MarkModified();
    }
    SetCurrentFunctionId(kFnNone);
}

void MainForm::MenuSettingOtherClick() {
    SetCurrentFunctionId(kFnMainFormMenuSettingOtherClick);
    SetStatusText({});
    // The list below is refreshed whatever the dialog returned.
    if (OtherSetting()->ShowModal() == OtherSettingForm::kUpdated) m_document.MarkModified();
    // The insert boxes' names and the IDs in the rows may have changed.
    FillDisplayFilter();
    m_gridModel->AllChanged();
    m_stringGrid->DrawVadodedizSGAll();
    SetCurrentFunctionId(kFnNone);
}

}  // namespace kestrel
