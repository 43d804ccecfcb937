// The main window's menu and tool bar. Every command of the program has its
// menu item here, named as the rest of the program refers to it. Each tool
// button has an action of its own that follows its menu item's enabled
// state and runs the menu item; the link-check buttons also disable
// themselves while the run they started lasts. Commands whose work lives in
// other parts of the program stay disabled until those parts connect them.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "gui/main/main_form.h"
#include "gui/util/icons.h"

namespace kestrel {
namespace {

// Adds a top-level menu and names it so other code can find it by object name, as
// RecentFilesCommands does for MenuFile.
QMenu* AddMenu(QMenuBar* bar, const char* objectName, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QString::fromLatin1(objectName));
    return menu;
}

// One tool button: its object name, the command whose icon and enabled state it mirrors, the
// tooltip and label text, whether a separator precedes it, and whether it greys out while its
// command runs.
struct ToolButtonSpec {
    const char* objectName;  // the tool button's name
    const char* command;     // the menu item it shares its action and icon with
    const char* hint;
    bool separatorBefore;
    // Defaults to false, so only the entries that give a fifth value, the two link-check buttons,
    // set it.
    bool disabledWhileRunning = false;  // greyed out while its command runs
};

// The tool bar shows the buttons in this array's order. Every command named here must already have
// been added by BuildMenus, which the Q_ASSERT in BuildToolBar checks in debug builds.
const ToolButtonSpec kToolButtons[] = {
    {"NewFileSpeedButton", "MenuFileNew", "新規作成", false},
    {"OpenFileSpeedButton", "MenuFileOpen", "ファイルを開く", false},
    {"SaveFileSpeedButton", "MenuFileSave", "上書き保存", false},
    {"ImportCSVSpeedButton", "MenuFileImportCSV", "インポートCSV", true},
    {"ImportHtmlSpeedButton", "MenuFileImportHtml", "インポートHTML", false},
    {"ExportHtmlSpeedButton", "MenuFileExportHtml", "エクスポートHTML", false},
    {"DeleteSpeedButton", "MenuEditDelete", "削除", true},
    {"SearchSpeedButton", "MenuViewSearch", "検索", true},
    {"SortSpeedButton", "MenuViewSort", "並べ替え", false},
    {"BrowserSpeedButton", "MenuViewBrowser", "ブラウザ起動", false},
    {"LinkCheckSpeedButton", "MenuExecuteLinkCheck", "相互リンク点検", true, true},
    {"SelectLinkCheckSpeedButton", "MenuExecuteSelectLinkCheck", "選択範囲の相互リンク点検", false,
     true},
    {"WebMailSpeedButton", "MenuOptionWebMail", "Webメール", true},
    {"BBSUserSpeedButton", "MenuOptionUserBBS", "ユーザーBBS", false},
    {"WriteBBSAllSpeedButton", "MenuOptionSequenceWriteBBS",
     "BBS・メールフォーム連続書き込み（全体）", false},
    {"WriteBBSSelectSpeedButton", "MenuOptionSelectWriteBBS",
     "BBS・メールフォーム連続書き込み（選択範囲）", false},
    {"ResetNumberSpeedButton", "MenuSettingResetNumber", "登録ID連番調整", true},
    {"SettingSpeedButton", "MenuSettingOther", "その他の設定", false},
    {"FixedDocumentSpeedButton", "MenuSettingMailFixedDocument", "定型文の設定", false},
    {"StyleSpeedButton", "MenuSettingStyle", "スタイルの設定", false},
    {"HomePageSpeedButton", "MenuViewHomePage", "ユーザーホームページ", true},
    {"HelpSpeedButton", "MenuHelpHelp", "ヘルプ", false},
};

}  // namespace

// Creates the menu item, names it, gives it the icon for its name and registers it in m_commands
// under that name so Command can find it. Every command starts disabled until its feature enables
// it when connecting a handler; an empty shortcut is not set.
QAction* MainForm::AddCommand(QMenu* menu, const char* objectName, const QString& text,
                              const QKeySequence& shortcut) {
    QAction* action = menu->addAction(text);
    const QString name = QString::fromLatin1(objectName);
    action->setObjectName(name);
    action->setIcon(CommandIcon(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    action->setEnabled(false);
    m_commands.insert(name, action);
    return action;
}

// Builds every menu in menu-bar order. Only the exit command and the three help commands are
// enabled and connected here; all other commands wait for their feature's connect step.
void MainForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    QMenu* file = AddMenu(bar, "MenuFile", QStringLiteral("ファイル(&F)"));
    AddCommand(file, "MenuFileNew", QStringLiteral("新規作成(&N)"),
               QKeySequence(Qt::CTRL | Qt::Key_N));
    AddCommand(file, "MenuFileOpen", QStringLiteral("開く(&O)"),
               QKeySequence(Qt::CTRL | Qt::Key_O));
    AddCommand(file, "MenuFileSave", QStringLiteral("上書き保存(&S)"),
               QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCommand(file, "MenuFileAsSave", QStringLiteral("名前を付けて保存(&A)"));
    file->addSeparator();
    // The import submenu is made directly rather than with AddMenu, because it hangs off the File
    // menu, not off the menu bar.
    QMenu* import = file->addMenu(QStringLiteral("インポート(&I)"));
    import->setObjectName(QStringLiteral("MenuFileImport"));
    AddCommand(import, "MenuFileImportCSV", QStringLiteral("CSV"));
    AddCommand(import, "MenuFileImportHtml", QStringLiteral("HTML"));
    AddCommand(file, "MenuFileExportHtml", QStringLiteral("エクスポートHTML(&E)"));
    file->addSeparator();
    QAction* end = AddCommand(file, "MenuFileEnd", QStringLiteral("終了(&X)"));
    // Exit is enabled here because this is the only place it is connected.
    end->setEnabled(true);
    connect(end, &QAction::triggered, this, &MainForm::MenuFileEndClick);

    QMenu* edit = AddMenu(bar, "MenuEdit", QStringLiteral("編集(&E)"));
    AddCommand(edit, "MenuEditUndo", QStringLiteral("元に戻す(&U)"),
               QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = AddCommand(edit, "MenuEditRedo", QStringLiteral("やり直し(&R)"));
    // Redo gets two shortcuts, which setShortcuts sets as its whole list.
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addSeparator();
    AddCommand(edit, "MenuEditNewInsert", QStringLiteral("新規ﾚｺｰﾄﾞ(&N)"),
               QKeySequence(Qt::CTRL | Qt::Key_R));
    AddCommand(edit, "MenuEditDelete", QStringLiteral("削除(&D)"));
    edit->addSeparator();
    AddCommand(edit, "MenuEditCut", QStringLiteral("切り取り(&T)"));
    AddCommand(edit, "MenuEditCopy", QStringLiteral("コピー(&C)"));
    AddCommand(edit, "MenuEditPaste", QStringLiteral("貼り付け(&P)"));

    QMenu* view = AddMenu(bar, "MenuView", QStringLiteral("表示(&V)"));
    AddCommand(view, "MenuViewVadodediz", QStringLiteral("リンクの状況(&L)"));
    AddCommand(view, "MenuViewCheckHistory", QStringLiteral("点検履歴(&H)"));
    view->addSeparator();
    AddCommand(view, "MenuViewSearch", QStringLiteral("検索(&F)"),
               QKeySequence(Qt::CTRL | Qt::Key_F));
    AddCommand(view, "MenuViewSort", QStringLiteral("並べ替え(&I)"));
    AddCommand(view, "MenuViewDuplicate", QStringLiteral("重複検査(&D)"));
    view->addSeparator();
    AddCommand(view, "MenuViewBrowser", QStringLiteral("ブラウザ起動(&B)"));
    AddCommand(view, "MenuViewHomePage", QStringLiteral("ホームページ(&H)"));

    QMenu* execute = AddMenu(bar, "MenuExecute", QStringLiteral("実行(&R)"));
    AddCommand(execute, "MenuExecuteLinkCheck", QStringLiteral("相互リンク点検(全体)(&R)"));
    AddCommand(execute, "MenuExecuteSelectLinkCheck",
               QStringLiteral("相互リンク点検(選択範囲)(&S)"));

    QMenu* option = AddMenu(bar, "MenuOption", QStringLiteral("オプション(&O)"));
    AddCommand(option, "MenuOptionWebMail", QStringLiteral("Webメール(&E)"));
    AddCommand(option, "MenuOptionUserBBS", QStringLiteral("ユーザーBBS(&B)"));
    option->addSeparator();
    AddCommand(option, "MenuOptionSendMail", QStringLiteral("メール送信(&M)"));
    option->addSeparator();
    AddCommand(option, "MenuOptionSequenceWriteBBS",
               QStringLiteral("BBS・フォーム連続書き込み（全体）(&W)"));
    AddCommand(option, "MenuOptionSelectWriteBBS",
               QStringLiteral("BBS・フォーム連続書き込み（選択範囲）(&X)"));

    QMenu* setting = AddMenu(bar, "MenuSetting", QStringLiteral("設定(&S)"));
    AddCommand(setting, "MenuSettingUserSite", QStringLiteral("ユーザーサイト設定(&U)"));
    AddCommand(setting, "MenuSettingOther", QStringLiteral("その他の設定(&O)"));
    setting->addSeparator();
    AddCommand(setting, "MenuSettingResetNumber", QStringLiteral("登録ＩＤ連番調整(&I)"),
               QKeySequence(Qt::CTRL | Qt::Key_I));
    setting->addSeparator();
    AddCommand(setting, "MenuSettingMailFixedDocument", QStringLiteral("定型文の設定(&F)"));
    AddCommand(setting, "MenuSettingStyle", QStringLiteral("スタイルの設定(&S)"));

    QMenu* help = AddMenu(bar, "MenuHelp", QStringLiteral("ヘルプ(&H)"));
    QAction* helpHelp = AddCommand(help, "MenuHelpHelp", QStringLiteral("ヘルプ(&H)"));
    help->addSeparator();
    QAction* support =
        AddCommand(help, "MenuHelpUserSupport", QStringLiteral("ユーザーサポート(&U)"));
    QAction* version = AddCommand(help, "MenuHelpVersion", QStringLiteral("バージョン情報(&A)"));
    for (QAction* action : {helpHelp, support, version}) action->setEnabled(true);
    connect(helpHelp, &QAction::triggered, this, &MainForm::MenuHelpHelpClick);
    connect(support, &QAction::triggered, this, &MainForm::MenuHelpUserSupportClick);
    connect(version, &QAction::triggered, this, &MainForm::MenuHelpVersionClick);
}

// Must run after BuildMenus: each button copies its command's icon, and its enabled state as it is
// when the button is built.
void MainForm::BuildToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setFixedHeight(kToolBarHeight);
    m_toolBar->setIconSize(QSize(22, 22));
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Pinned to the top area: it cannot be moved or floated, and it gets no context menu.
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    for (const ToolButtonSpec& spec : kToolButtons) {
        QAction* command = Command(QString::fromLatin1(spec.command));
        Q_ASSERT(command);
        // The separator goes before the button, so a flag on the first entry would put one at the
        // very start of the bar.
        if (spec.separatorBefore) m_toolBar->addSeparator();
        auto* button = new QToolButton(m_toolBar);
        button->setObjectName(QString::fromLatin1(spec.objectName));
        button->setAutoRaise(true);
        const QIcon icon = command->icon();
        // The button's own action: the hint shows on the tool button only.
        auto* own = new QAction(icon, QString::fromUtf8(spec.hint), button);
        own->setObjectName(button->objectName());
        own->setToolTip(QString::fromUtf8(spec.hint));
        own->setEnabled(command->isEnabled());
        // From here on, the button's enabled state follows the menu item's.
        connect(command, &QAction::enabledChanged, own, &QAction::setEnabled);
        const bool disabledWhileRunning = spec.disabledWhileRunning;
        // The command is the connection's context, so the connection ends when the command is
        // destroyed. trigger runs the menu item's slots before it returns; for a link-check run
        // that includes the progress window's modal loop, so the button stays grey until the run
        // ends and then takes the command's state again.
        connect(own, &QAction::triggered, command, [own, command, disabledWhileRunning] {
            // Nothing runs while the menu item is disabled, whatever the button's own state.
            if (!command->isEnabled()) return;
            if (disabledWhileRunning) own->setEnabled(false);
            command->trigger();
            own->setEnabled(command->isEnabled());
        });
        // The button takes its icon, text, tooltip and enabled state from its own action, and a
        // click triggers that action.
        button->setDefaultAction(own);
        m_toolBar->addWidget(button);
    }
}

}  // namespace kestrel
