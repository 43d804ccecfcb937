// The main window as the features' host: its commands by typed id, the file
// menu, the display command and the link-status window's history button.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

#include "gui/linkcheck/link_condition_form.h"
#include "gui/main/main_form.h"
#include "ui_main_form.h"

namespace kestrel {
namespace {

// The object name each command's action carries (its menu item's name).
QString ActionName(MainCommand command) {
    // Each MainCommand has a case. Any other value gives an empty name for Action to look up.
    switch (command) {
        case MainCommand::kFileImportCsv: return QStringLiteral("MenuFileImportCSV");
        case MainCommand::kFileImportHtml: return QStringLiteral("MenuFileImportHtml");
        case MainCommand::kFileExportHtml: return QStringLiteral("MenuFileExportHtml");
        case MainCommand::kViewSearch: return QStringLiteral("MenuViewSearch");
        case MainCommand::kViewSort: return QStringLiteral("MenuViewSort");
        case MainCommand::kViewDuplicate: return QStringLiteral("MenuViewDuplicate");
        case MainCommand::kViewCheckHistory: return QStringLiteral("MenuViewCheckHistory");
        case MainCommand::kOptionSendMail: return QStringLiteral("MenuOptionSendMail");
        case MainCommand::kOptionSequenceWriteBbs:
            return QStringLiteral("MenuOptionSequenceWriteBBS");
        case MainCommand::kOptionSelectWriteBbs: return QStringLiteral("MenuOptionSelectWriteBBS");
        case MainCommand::kOptionWebMail: return QStringLiteral("MenuOptionWebMail");
        case MainCommand::kOptionUserBbs: return QStringLiteral("MenuOptionUserBBS");
        case MainCommand::kSettingMailFixedDocument:
            return QStringLiteral("MenuSettingMailFixedDocument");
        case MainCommand::kSettingStyle: return QStringLiteral("MenuSettingStyle");
    }
    return {};
}

}  // namespace

QAction* MainForm::Action(MainCommand command) const {
    // The action is found by its object name in m_commands.
    return m_commands.value(ActionName(command));
}

QPushButton* MainForm::Button(MainButton button) const {
    switch (button) {
        case MainButton::kMail: return m_ui->MailButton;
        case MainButton::kContact: return m_ui->ContactButton;
    }
    return nullptr;
}

void MainForm::AddCommandAfter(QAction* action, MainCommand after) {
    QAction* anchor = Action(after);
    // The action goes into the first menu that holds the anchor, and tool buttons are passed over.
    // If no menu holds the anchor, nothing is added.
    for (QObject* holder : anchor->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(holder);
        if (!menu) continue;  // a tool button
        const QList<QAction*> actions = menu->actions();
        const qsizetype at = actions.indexOf(anchor);
        // With actions [A, anchor], at is 1 and at + 1 is not below 2, so nullptr appends the new
        // action at the end of the menu.
        menu->insertAction(at + 1 < actions.size() ? actions[at + 1] : nullptr, action);
        return;
    }
}

// insertBoxRow -1 selects item 0, all records, and row 2 selects item 3. The display button's
// routine then runs with that choice.
void MainForm::DisplayRecords(int insertBoxRow) {
    // Item 0 of the display filter is "全て"; item k is insert-box row k - 1.
    DisplayFilter()->setCurrentIndex(insertBoxRow + 1);
    VadodedizDispButtonClick();
}

void MainForm::ClearDisplayFilter() {
    // With no item chosen, the display button asks for one before listing anything.
    DisplayFilter()->setCurrentIndex(-1);
}

void MainForm::SetHistoryRequest(std::function<void()> request) {
    // The request is handed on to the link-status window's history button.
    LinkCondition()->SetHistoryHandler(std::move(request));
}

}  // namespace kestrel
