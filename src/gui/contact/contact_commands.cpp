/*
 * Connects the main window's contact menu items, the mail and contact buttons, and the grid's two
 * letter keys to their handlers. It also creates the four browser windows and the shared browser
 * profile, but only when they are first used. Each handler opens a CommandScope, which sets the
 * current function id for the run. It then checks the grid's selection and shown records, and
 * either shows a prompt or opens its window modally. Most paths end by returning focus to the
 * visible list. The destructor deletes the windows before the profile.
 */
#include "gui/contact/contact_commands.h"

#include <QAction>
#include <QPushButton>
#include <QUrl>

#include "core/contact/write_support.h"
#include "core/document/vadodediz_list.h"
#include "core/settings/basic_settings.h"
#include "core/util/function_id.h"
#include "gui/contact/bbs_write_support2_form.h"
#include "gui/contact/bbs_write_support_form.h"
#include "gui/contact/mail_document.h"
#include "gui/contact/mail_sender.h"
#include "gui/contact/user_page_form.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/main/main_form_grid_commands.h"
#include "gui/main/main_host.h"
#include "gui/util/prompts.h"
#include "gui/util/shell.h"
#include "gui/util/sjis_qstring.h"
#include "gui/util/wait_cursor.h"
#include "gui/util/web_views.h"

namespace kestrel {
namespace {

// Prompts shared by the mail button, the contact button and the sequence commands.
const QString kOneRowOnly = QStringLiteral("1行だけ選択してください！");
const QString kNoData = QStringLiteral("データがありません！");

// Rows spanned by the selection, both ends inclusive: StartRow 3 and EndRow 5 give 3.
int SelectedRowCount(const VadodedizGridRows& rows) {
    return rows.Selection.EndRow - rows.Selection.StartRow + 1;
}

// The command's function id for its run, and a cleared status bar.
class CommandScope final {
public:
    CommandScope(MainHost& host, FunctionId id) {
        SetCurrentFunctionId(id);
        host.SetStatusText({});
    }
    // Runs when the handler's scope ends, whichever path it leaves by, so the command's id never
    // outlives its run.
    ~CommandScope() { SetCurrentFunctionId(kFnNone); }
};

}  // namespace

// Parented to the host window, so Qt deletes these commands together with it.
ContactCommands::ContactCommands(MainHost& host) : QObject(host.HostWindow()), m_host(host) {
    using Handler = void (ContactCommands::*)();
    // Each pair keeps a menu command with its handler; the loop enables the action and connects
    // its triggered signal.
    const std::pair<MainCommand, Handler> commands[] = {
        {MainCommand::kOptionSequenceWriteBbs, &ContactCommands::MenuOptionSequenceWriteBBSClick},
        {MainCommand::kOptionSelectWriteBbs, &ContactCommands::MenuOptionSelectWriteBBSClick},
        {MainCommand::kOptionWebMail, &ContactCommands::MenuOptionWebMailClick},
        {MainCommand::kOptionUserBbs, &ContactCommands::MenuOptionUserBBSClick},
    };
    for (const auto& [command, handler] : commands) {
        QAction* action = host.Action(command);
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }
    const std::pair<MainButton, Handler> buttons[] = {
        {MainButton::kMail, &ContactCommands::MailButtonClick},
        {MainButton::kContact, &ContactCommands::ContactButtonClick},
    };
    for (const auto& [button, handler] : buttons) {
        QPushButton* widget = host.Button(button);
        widget->setEnabled(true);
        connect(widget, &QPushButton::clicked, this, handler);
    }
    // The grid's letter keys M and F run the same two buttons.
    MainFormGridCommands& grid = host.GridCommands();
    grid.mail = [this] { MailButtonClick(); };
    grid.contact = [this] { ContactButtonClick(); };
}

ContactCommands::~ContactCommands() {
    // The pages go before the profile they were made with.
    delete m_writeSupport;
    delete m_writeSupport2;
    delete m_webMail;
    delete m_userBBS;
    // Still null if the web views failed to load, or if a factory was given to SetBrowserFactory
    // before the first window; deleting null does nothing.
    delete m_profile;
}

// The factory is settled once. On the first call with none set, the web views are loaded. A
// factory set earlier is kept, and then no profile is made.
ContactServices ContactCommands::Services() {
    if (!m_browserFactory) {
        QString error;
        if (const WebViews* web = LoadWebViews(&error)) {
            m_profile = web->makeContactProfile(m_host.Context().dataDir);
            m_browserFactory = web->contactBrowsers(m_profile);
        } else {
            // When loading fails, every window gets a browser made by
            // MakeUnavailableContactBrowser; the error text is captured by value for it.
            m_browserFactory = [error](QWidget* parent) {
                return MakeUnavailableContactBrowser(parent, error);
            };
        }
    }
    // The clipboard comes from the host context on each call; the factory is copied into the
    // returned services.
    return ContactServices{*m_host.Context().clipboard, m_browserFactory};
}

BBSWriteSupportForm* ContactCommands::WriteSupport() {
    // Made on first use and kept afterwards, so the window's remembered choice and placement carry
    // over from one showing to the next.
    if (!m_writeSupport)
        m_writeSupport =
            new BBSWriteSupportForm(MailDocumentOf(m_host), Services(), m_host.HostWindow());
    return m_writeSupport;
}

BBSWriteSupport2Form* ContactCommands::WriteSupport2() {
    if (!m_writeSupport2)
        m_writeSupport2 =
            new BBSWriteSupport2Form(MailDocumentOf(m_host), m_host.Rows(),
                                     *m_host.Context().prompts, Services(), m_host.HostWindow());
    return m_writeSupport2;
}

WebMailForm* ContactCommands::WebMail() {
    if (!m_webMail)
        m_webMail =
            new WebMailForm(MailDocumentOf(m_host), m_host.Rows(), Services(), m_host.HostWindow());
    return m_webMail;
}

BBSUserForm* ContactCommands::UserBBS() {
    if (!m_userBBS)
        m_userBBS =
            new BBSUserForm(MailDocumentOf(m_host), m_host.Rows(), Services(), m_host.HostWindow());
    return m_userBBS;
}

void ContactCommands::MailButtonClick() {
    CommandScope scope(m_host, kFnMainFormMailButtonClick);
    const VadodedizGridRows& rows = m_host.Rows();
    Prompts& prompts = *m_host.Context().prompts;
    const int partners = rows.ShownRecordCount();
    // The address is read only when at least one record is shown; with none, an empty view goes to
    // DecideMailButton.
    const std::string_view address =
        partners >= 1 ? rows.Cell(kColMailAddress, rows.Selection.CurrentRow) : std::string_view();
    // The action is chosen from the selected-row count, the shown records, the document's
    // mail-button mode and the current row's address.
    switch (DecideMailButton(SelectedRowCount(rows), partners,
                             m_host.Document().Settings().MailButtonIndex, address)) {
        case MailButtonAction::kOneRowOnly:
            prompts.Information(m_host.HostWindow(), kOneRowOnly);
            break;
        case MailButtonAction::kNoData:
            prompts.Information(m_host.HostWindow(), kNoData);
            break;
        case MailButtonAction::kWebMail:
            m_host.SetStatusText(QStringLiteral("Webメール."));
            // MenuOptionWebMailClick opens its own CommandScope, which sets its id and clears the
            // status bar. After it returns, the function id is kFnNone for the rest of this
            // handler.
            MenuOptionWebMailClick();
            break;
        case MailButtonAction::kUserBBS:
            m_host.SetStatusText(QStringLiteral("BBS表示."));
            MenuOptionUserBBSClick();
            break;
        case MailButtonAction::kNoMailAddress:
            prompts.Information(m_host.HostWindow(),
                                QStringLiteral("メールアドレスが有りません！"));
            break;
        case MailButtonAction::kMailProgram: {
            // The address is checked before any mail program starts. A refused address gets
            // MailSender's message, naming the 宛先 field and the fault.
            if (const MailAddressFault fault = CheckMailAddress(address);
                fault != MailAddressFault::kNone) {
                prompts.Information(m_host.HostWindow(), MailSender::RefusedAddressMessage(
                                                             QStringLiteral("宛先"), fault));
                break;
            }
            m_host.SetStatusText(QStringLiteral("メールソフト起動."));
            // The address is the link's path: characters such as "?" stay
            // part of it and cannot add headers to the mail.
            QUrl link;
            link.setScheme(QStringLiteral("mailto"));
            link.setPath(SjisToQString(address));
            // When OpenMail fails, the user gets a prompt and the status text set above is
            // cleared.
            if (!m_host.Context().shell->OpenMail(link.toString(QUrl::FullyEncoded))) {
                prompts.Information(m_host.HostWindow(),
                                    QStringLiteral("メールソフトを起動できませんでした！"));
                m_host.SetStatusText({});
            }
            break;
        }
        case MailButtonAction::kOutlook:
            m_host.SetStatusText(QStringLiteral("Outlookでメール送信."));
            // The Outlook mode and the send-mail mode trigger the same send-mail action; only the
            // status text differs.
            m_host.Action(MainCommand::kOptionSendMail)->trigger();
            break;
        case MailButtonAction::kSendMail:
            m_host.SetStatusText(QStringLiteral("メール送信機能."));
            m_host.Action(MainCommand::kOptionSendMail)->trigger();
            break;
    }
    // Reached after every case, prompts included, so focus always returns to the list.
    m_host.SetFocusForVisibleList();
}

void ContactCommands::ContactButtonClick() {
    CommandScope scope(m_host, kFnMainFormContactButtonClick);
    const VadodedizGridRows& rows = m_host.Rows();
    Prompts& prompts = *m_host.Context().prompts;
    // More than one selected row is refused before the record count is checked, so that prompt
    // wins whenever both apply.
    if (SelectedRowCount(rows) > 1) {
        prompts.Information(m_host.HostWindow(), kOneRowOnly);
    } else if (rows.ShownRecordCount() < 1) {
        prompts.Information(m_host.HostWindow(), kNoData);
    } else {
        // Uses the current row, not the start of the selection.
        const GridRow& row = rows.Row(rows.Selection.CurrentRow);
        const std::string_view url = row.Cell(kColContactForm);
        // A URL that is unset, or that IsBrowsableUrl rejects, gets the prompt and no window.
        if (IsUrlUnset(url) || !IsBrowsableUrl(url)) {
            prompts.Information(m_host.HostWindow(), QStringLiteral("URLが有りません！"));
        } else {
            m_host.SetStatusText(QStringLiteral("BBS・メールフォーム"));
            WriteSupport()->ShowModal(row);
        }
    }
    m_host.SetFocusForVisibleList();
}

// first and last are grid positions. They are passed to BuildWriteSequence together with the store
// and the display order. An empty result is reported as no URL found.
void ContactCommands::RunSequence(int first, int last, const QString& status,
                                  const QString& caption) {
    const VadodedizGridRows& rows = m_host.Rows();
    Prompts& prompts = *m_host.Context().prompts;
    if (rows.ShownRecordCount() < 1) {
        prompts.Information(m_host.HostWindow(), kNoData);
        return;
    }
    std::vector<WriteTarget> targets;
    {
        // The wait cursor lasts only while the sequence is built, and is gone before any prompt
        // appears.
        WaitCursor wait;
        targets = BuildWriteSequence(rows.Store(), rows.Order(), first, last);
    }
    if (targets.empty()) {
        prompts.Information(m_host.HostWindow(), QStringLiteral("URLが見付かりません！"));
        return;
    }
    m_host.SetStatusText(status);
    BBSWriteSupport2Form* form = WriteSupport2();
    // The caption is set on each run because one window serves both the whole-list command and the
    // selection command.
    form->setWindowTitle(caption);
    form->ShowModal(WriteSequence(std::move(targets)));
    m_host.SetFocusForVisibleList();
}

void ContactCommands::MenuOptionSequenceWriteBBSClick() {
    CommandScope scope(m_host, kFnMainFormMenuOptionSequenceWriteBBSClick);
    // The range runs from 1 to the shown record count, in the same form as the selection's
    // StartRow..EndRow.
    RunSequence(1, m_host.Rows().ShownRecordCount(),
                QStringLiteral("BBS・メールフォーム連続書き込み（全体）．"),
                QStringLiteral("BBS・メールフォーム連続書き込み（全体）"));
}

void ContactCommands::MenuOptionSelectWriteBBSClick() {
    CommandScope scope(m_host, kFnMainFormMenuOptionSelectWriteBBSClick);
    const GridSelection& selection = m_host.Rows().Selection;
    // The selection's ends, inclusive, as SelectedRowCount counts them.
    RunSequence(selection.StartRow, selection.EndRow,
                QStringLiteral("BBS・メールフォーム連続書き込み（選択範囲）．"),
                QStringLiteral("BBS・メールフォーム連続書き込み（選択範囲）"));
}

void ContactCommands::MenuOptionWebMailClick() {
    CommandScope scope(m_host, kFnMainFormMenuOptionWebMailClick);
    // The user's web-mail URL from the site settings; if it is unset or not browsable, the handler
    // stops here with a prompt.
    const std::string& url = m_host.Document().Site().WebMailUrl;
    if (IsUrlUnset(url) || !IsBrowsableUrl(url)) {
        m_host.Context().prompts->Information(m_host.HostWindow(),
                                              QStringLiteral("WebメールURLが設定されていません！"));
        return;
    }
    m_host.SetStatusText(QStringLiteral("Webメール．"));
    WebMail()->ShowModal();
    m_host.SetFocusForVisibleList();
}

void ContactCommands::MenuOptionUserBBSClick() {
    CommandScope scope(m_host, kFnMainFormMenuOptionUserBBSClick);
    // The user BBS opens the site's ContactFormUrl.
    const std::string& url = m_host.Document().Site().ContactFormUrl;
    if (IsUrlUnset(url) || !IsBrowsableUrl(url)) {
        m_host.Context().prompts->Information(m_host.HostWindow(),
                                              QStringLiteral("BBSが設定されていません！"));
        return;
    }
    m_host.SetStatusText(QStringLiteral("ユーザーBBS．"));
    UserBBS()->ShowModal();
    m_host.SetFocusForVisibleList();
}

}  // namespace kestrel
