// The help menu: the user manual, the support window and the version box.

#include "core/util/function_id.h"
#include "gui/help/about_box.h"
#include "gui/help/manual_location.h"
#include "gui/help/manual_window.h"
#include "gui/help/support_form.h"
#include "gui/main/main_form.h"
#include "gui/util/prompts.h"
#include "gui/util/shell.h"

namespace kestrel {

void MainForm::MenuHelpHelpClick() {
    SetCurrentFunctionId(kFnMainFormMenuHelpHelpClick);
    SetStatusText(QStringLiteral("ヘルプ．"));
    const QString path = HelpFilePath();
    if (path.isEmpty()) {
        m_context.prompts->Error(this, QStringLiteral("ヘルプファイルが見付かりません！"));
        return;
    }
    // The default browser shows the manual; without one, a window of our own.
    if (m_context.shell->OpenFile(path)) return;
    auto* window = findChild<ManualWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) window = new ManualWindow(this);
    window->ShowPage(path);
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
