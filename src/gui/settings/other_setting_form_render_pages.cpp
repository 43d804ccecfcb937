// The other-settings window's "スクリプトで作られるページも調べる": whether
// the link check renders a partner page that holds a script but no link
// back. Like "同時接続数" it belongs to the installation and is kept in the
// INI file.
#include <QCheckBox>

#include "gui/linkcheck/link_check_ini.h"
#include "gui/settings/other_setting_form.h"
#include "gui/util/prompts.h"

namespace kestrel {

void OtherSettingForm::ShowRenderPages() {
    m_shownRenderPages = ReadRenderPages(m_checkJobsIniPath);
    m_renderPagesCheckBox->setChecked(m_shownRenderPages);
}

void OtherSettingForm::RestoreRenderPages() {
    m_renderPagesCheckBox->setChecked(m_shownRenderPages);
}

void OtherSettingForm::StoreRenderPages() {
    const bool on = m_renderPagesCheckBox->isChecked();
    if (m_checkJobsIniPath.isEmpty() || on == m_shownRenderPages) return;
    if (WriteRenderPages(m_checkJobsIniPath, on)) {
        m_shownRenderPages = on;
        return;
    }
    m_prompts.Error(this,
                    QStringLiteral("スクリプトで作られるページの設定を保存できませんでした！\n%1")
                        .arg(m_checkJobsIniPath));
}

}  // namespace kestrel
