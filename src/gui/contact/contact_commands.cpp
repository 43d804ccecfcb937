#include "gui/contact/contact_commands.h"

#include <QAction>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineProfile>

#include "core/contact/write_support.h"
#include "core/document/vadodediz_list.h"
#include "core/list/grid_rows.h"
#include "core/util/function_id.h"
#include "gui/contact/bbs_write_support2_form.h"
#include "gui/contact/bbs_write_support_form.h"
#include "gui/contact/mail_commands.h"
#include "gui/contact/mail_document.h"
#include "gui/contact/mail_sender.h"
#include "gui/contact/user_page_form.h"
#include "gui/contact/web_contact_browser.h"
#include "gui/main/main_form.h"
#include "gui/util/prompts.h"
#include "gui/util/shell.h"
#include "gui/util/sjis_qstring.h"
#include "gui/util/wait_cursor.h"

namespace kestrel {
namespace {

const QString kOneRowOnly = QStringLiteral("1行だけ選択してください！");
const QString kNoData = QStringLiteral("データがありません！");

int SelectedRowCount(const VadodedizGridRows& rows) {
    return rows.Selection.EndRow - rows.Selection.StartRow + 1;
}

// The command's function id for its run, and a cleared status bar.
class CommandScope final {
public:
    CommandScope(MainForm& form, FunctionId id) {
        SetCurrentFunctionId(id);
        form.SetStatusText({});
    }
    ~CommandScope() { SetCurrentFunctionId(kFnNone); }
};

}  // namespace

ContactCommands::ContactCommands(MainForm& form) : QObject(&form), m_form(form) {
    struct Wiring {
        const char* name;
        void (ContactCommands::*handler)();
    };
    const Wiring commands[] = {
        {"MenuOptionSequenceWriteBBS", &ContactCommands::MenuOptionSequenceWriteBBSClick},
        {"MenuOptionSelectWriteBBS", &ContactCommands::MenuOptionSelectWriteBBSClick},
        {"MenuOptionWebMail", &ContactCommands::MenuOptionWebMailClick},
        {"MenuOptionUserBBS", &ContactCommands::MenuOptionUserBBSClick},
    };
    for (const Wiring& command : commands) {
        QAction* action = form.Command(QString::fromLatin1(command.name));
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, command.handler);
    }
    const Wiring buttons[] = {
        {"MailButton", &ContactCommands::MailButtonClick},
        {"ContactButton", &ContactCommands::ContactButtonClick},
    };
    for (const Wiring& button : buttons) {
        auto* widget = form.findChild<QPushButton*>(QString::fromLatin1(button.name));
        widget->setEnabled(true);
        connect(widget, &QPushButton::clicked, this, button.handler);
    }
    // The grid's letter keys M and F run the same two buttons.
    MainFormGridCommands& grid = form.GridCommands();
    grid.mail = [this] { MailButtonClick(); };
    grid.contact = [this] { ContactButtonClick(); };
}

ContactCommands::~ContactCommands() {
    // The pages go before the profile they were made with.
    delete m_writeSupport;
    delete m_writeSupport2;
    delete m_webMail;
    delete m_userBBS;
    delete m_profile;
}

ContactServices ContactCommands::Services() {
    if (!m_browserFactory) {
        m_profile = MakeContactProfile(m_form.Context().dataDir, nullptr);
        m_browserFactory = WebContactBrowserFactory(m_profile);
    }
    return ContactServices{*m_form.Context().clipboard, m_browserFactory};
}

BBSWriteSupportForm* ContactCommands::WriteSupport() {
    if (!m_writeSupport)
        m_writeSupport = new BBSWriteSupportForm(MailDocumentOf(m_form), Services(), &m_form);
    return m_writeSupport;
}

BBSWriteSupport2Form* ContactCommands::WriteSupport2() {
    if (!m_writeSupport2)
        m_writeSupport2 = new BBSWriteSupport2Form(MailDocumentOf(m_form), m_form.Document().Rows(),
                                                   *m_form.Context().prompts, Services(), &m_form);
    return m_writeSupport2;
}

WebMailForm* ContactCommands::WebMail() {
    if (!m_webMail)
        m_webMail =
            new WebMailForm(MailDocumentOf(m_form), m_form.Document().Rows(), Services(), &m_form);
    return m_webMail;
}

BBSUserForm* ContactCommands::UserBBS() {
    if (!m_userBBS)
        m_userBBS =
            new BBSUserForm(MailDocumentOf(m_form), m_form.Document().Rows(), Services(), &m_form);
    return m_userBBS;
}

void ContactCommands::MailButtonClick() {
    CommandScope scope(m_form, kFnMainFormMailButtonClick);
    const VadodedizGridRows& rows = m_form.Document().Rows();
    Prompts& prompts = *m_form.Context().prompts;
    const int partners = rows.ShownRecordCount();
    const std::string_view address =
        partners >= 1 ? rows.Cell(kColMailAddress, rows.Selection.CurrentRow) : std::string_view();
    switch (DecideMailButton(SelectedRowCount(rows), partners,
                             m_form.Document().Settings().MailButtonIndex, address)) {
        case MailButtonAction::kOneRowOnly:
            prompts.Information(&m_form, kOneRowOnly);
            break;
        case MailButtonAction::kNoData:
            prompts.Information(&m_form, kNoData);
            break;
        case MailButtonAction::kWebMail:
            m_form.SetStatusText(QStringLiteral("Webメール."));
            MenuOptionWebMailClick();
            break;
        case MailButtonAction::kUserBBS:
            m_form.SetStatusText(QStringLiteral("BBS表示."));
            MenuOptionUserBBSClick();
            break;
        case MailButtonAction::kNoMailAddress:
            prompts.Information(&m_form, QStringLiteral("メールアドレスが有りません！"));
            break;
        case MailButtonAction::kMailProgram: {
            if (const MailAddressFault fault = CheckMailAddress(address);
                fault != MailAddressFault::kNone) {
                prompts.Information(
                    &m_form, MailSender::RefusedAddressMessage(QStringLiteral("宛先"), fault));
                break;
            }
            m_form.SetStatusText(QStringLiteral("メールソフト起動."));
            // The address is the link's path: characters such as "?" stay
            // part of it and cannot add headers to the mail.
            QUrl link;
            link.setScheme(QStringLiteral("mailto"));
            link.setPath(SjisToQString(address));
            if (!m_form.Context().shell->OpenMail(link.toString(QUrl::FullyEncoded))) {
                prompts.Information(&m_form,
                                    QStringLiteral("メールソフトを起動できませんでした！"));
                m_form.SetStatusText({});
            }
            break;
        }
        case MailButtonAction::kOutlook:
            m_form.SetStatusText(QStringLiteral("Outlookでメール送信."));
            m_form.Mail().MenuOptionSendMailClick();
            break;
        case MailButtonAction::kSendMail:
            m_form.SetStatusText(QStringLiteral("メール送信機能."));
            m_form.Mail().MenuOptionSendMailClick();
            break;
    }
    m_form.SetFocusForVisibleList();
}

void ContactCommands::ContactButtonClick() {
    CommandScope scope(m_form, kFnMainFormContactButtonClick);
    const VadodedizGridRows& rows = m_form.Document().Rows();
    Prompts& prompts = *m_form.Context().prompts;
    if (SelectedRowCount(rows) > 1) {
        prompts.Information(&m_form, kOneRowOnly);
    } else if (rows.ShownRecordCount() < 1) {
        prompts.Information(&m_form, kNoData);
    } else {
        const GridRow& row = rows.Row(rows.Selection.CurrentRow);
        const std::string_view url = row.Cell(kColContactForm);
        if (IsUrlUnset(url) || !IsBrowsableUrl(url)) {
            prompts.Information(&m_form, QStringLiteral("URLが有りません！"));
        } else {
            m_form.SetStatusText(QStringLiteral("BBS・メールフォーム"));
            WriteSupport()->ShowModal(row);
        }
    }
    m_form.SetFocusForVisibleList();
}

void ContactCommands::RunSequence(int first, int last, const QString& status,
                                  const QString& caption) {
    const VadodedizGridRows& rows = m_form.Document().Rows();
    Prompts& prompts = *m_form.Context().prompts;
    if (rows.ShownRecordCount() < 1) {
        prompts.Information(&m_form, kNoData);
        return;
    }
    std::vector<WriteTarget> targets;
    {
        WaitCursor wait;
        targets = BuildWriteSequence(rows, first, last);
    }
    if (targets.empty()) {
        prompts.Information(&m_form, QStringLiteral("URLが見付かりません！"));
        return;
    }
    m_form.SetStatusText(status);
    BBSWriteSupport2Form* form = WriteSupport2();
    form->setWindowTitle(caption);
    form->ShowModal(WriteSequence(std::move(targets)));
    m_form.SetFocusForVisibleList();
}

void ContactCommands::MenuOptionSequenceWriteBBSClick() {
    CommandScope scope(m_form, kFnMainFormMenuOptionSequenceWriteBBSClick);
    RunSequence(1, m_form.Document().Rows().ShownRecordCount(),
                QStringLiteral("BBS・メールフォーム連続書き込み（全体）．"),
                QStringLiteral("BBS・メールフォーム連続書き込み（全体）"));
}

void ContactCommands::MenuOptionSelectWriteBBSClick() {
    CommandScope scope(m_form, kFnMainFormMenuOptionSelectWriteBBSClick);
    const GridSelection& selection = m_form.Document().Rows().Selection;
    RunSequence(selection.StartRow, selection.EndRow,
                QStringLiteral("BBS・メールフォーム連続書き込み（選択範囲）．"),
                QStringLiteral("BBS・メールフォーム連続書き込み（選択範囲）"));
}

void ContactCommands::MenuOptionWebMailClick() {
    CommandScope scope(m_form, kFnMainFormMenuOptionWebMailClick);
    const std::string& url = m_form.Document().Site().WebMailUrl;
    if (IsUrlUnset(url) || !IsBrowsableUrl(url)) {
        m_form.Context().prompts->Information(&m_form,
                                              QStringLiteral("WebメールURLが設定されていません！"));
        return;
    }
    m_form.SetStatusText(QStringLiteral("Webメール．"));
    WebMail()->ShowModal();
    m_form.SetFocusForVisibleList();
}

void ContactCommands::MenuOptionUserBBSClick() {
    CommandScope scope(m_form, kFnMainFormMenuOptionUserBBSClick);
    const std::string& url = m_form.Document().Site().ContactFormUrl;
    if (IsUrlUnset(url) || !IsBrowsableUrl(url)) {
        m_form.Context().prompts->Information(&m_form, QStringLiteral("BBSが設定されていません！"));
        return;
    }
    m_form.SetStatusText(QStringLiteral("ユーザーBBS．"));
    UserBBS()->ShowModal();
    m_form.SetFocusForVisibleList();
}

}  // namespace kestrel
