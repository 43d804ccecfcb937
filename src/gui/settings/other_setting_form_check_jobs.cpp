// The other-settings window's "同時接続数": the pages a link-check run
// fetches at once. It belongs to the installation, not to the document: it
// is read from and written to the INI file.
#include <QSpinBox>

#include "gui/linkcheck/link_check_ini.h"
#include "gui/settings/other_setting_form.h"
#include "gui/util/prompts.h"

namespace kestrel {

void OtherSettingForm::SetCheckJobsIni(const QString& iniPath) {
    m_checkJobsIniPath = iniPath;
}

void OtherSettingForm::ShowCheckJobs() {
    m_shownCheckJobs = ReadCheckJobs(m_checkJobsIniPath);
    m_checkJobsSpinBox->setValue(m_shownCheckJobs);
}

void OtherSettingForm::RestoreCheckJobs() {
    m_checkJobsSpinBox->setValue(m_shownCheckJobs);
}

void OtherSettingForm::StoreCheckJobs() {
    const int jobs = m_checkJobsSpinBox->value();
    if (m_checkJobsIniPath.isEmpty() || jobs == m_shownCheckJobs) return;
    if (WriteCheckJobs(m_checkJobsIniPath, jobs)) {
        m_shownCheckJobs = jobs;
        return;
    }
    m_prompts.Error(
        this, QStringLiteral("同時接続数を保存できませんでした！\n%1").arg(m_checkJobsIniPath));
}

}  // namespace kestrel
