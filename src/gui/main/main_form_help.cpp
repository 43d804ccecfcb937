// The help menu: the help file, the support window and the version box.
#include <QFileInfo>

#include "core/util/function_id.h"
#include "gui/help/about_box.h"
#include "gui/help/support_form.h"
#include "gui/main/main_form.h"
#include "gui/util/prompts.h"
#include "gui/util/shell.h"

namespace kestrel {

void MainForm::MenuHelpHelpClick() {
    SetCurrentFunctionId(kFnMainFormMenuHelpHelpClick);
    SetStatusText(QStringLiteral("ヘルプ．"));
    const QString path = HelpFilePath();
    if (!QFileInfo(path).isFile()) {
        m_context.prompts->Error(this, QStringLiteral("ヘルプファイルが見付かりません！"));
        return;
    }
    if (!m_context.shell->OpenFile(path))
        m_context.prompts->Error(this, QStringLiteral("ヘルプファイルを開けませんでした！"));
}

void MainForm::MenuHelpUserSupportClick() {
    SetCurrentFunctionId(kFnMainFormMenuHelpUserSupportClick);
    SetStatusText(QStringLiteral("ユーザーサポート．"));
    if (!m_supportForm) m_supportForm = new SupportForm(m_context, m_positions, this);
    m_supportForm->ShowModal();
}

void MainForm::MenuHelpVersionClick() {
    SetCurrentFunctionId(kFnMainFormMenuHelpVersionClick);
    SetStatusText(QStringLiteral("バージョン情報．"));
    if (!m_aboutBox) m_aboutBox = new AboutBox(this);
    m_aboutBox->open();
}

}  // namespace kestrel
