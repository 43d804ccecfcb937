/*
 * Builds the scroll box's grid of copy buttons and read-only fields, with the optional login rows
 * first and then one row per kSiteFields entry. AddRow places each button and field in the next
 * grid row. It wires the button to copy its own field, or to copy the password from the source
 * given to SetPasswordSource. ShowSite and ShowLogin fill the fields later, and ShowSite finds the
 * site fields by object name.
 */
#include "gui/contact/user_site_copy_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/user_site.h"
#include "gui/util/clipboard.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {

// One site row: the button's object name, the caption, the field's object name and the user-site
// member the field shows.
struct SiteField {
    const char* button;
    const char* caption;
    const char* edit;
    std::string UserSite::*value;
};

// This order is the row order below the login rows; ShowSite looks each field up by its edit name,
// so these names must be unique among the panel's line edits.
const SiteField kSiteFields[] = {
    {"CopySiteNameButton", "サイト名", "SiteNameEdit", &UserSite::SiteName},
    {"CopySubTitleButton", "サブタイトル", "SubTitleEdit", &UserSite::SubTitle},
    {"CopyUrlButton", "サイトURL", "UrlEdit", &UserSite::SiteUrl},
    {"CopyUserNameButton", "名前", "UserNameEdit", &UserSite::UserName},
    {"CopyMailAddressButton", "ﾒｰﾙｱﾄﾞﾚｽ", "MailAddressEdit", &UserSite::MailAddress},
    {"CopyBBSUrlButton", "BBS・URL", "BBSUrlEdit", &UserSite::ContactFormUrl},
    {"CopyBanner1UrlButton", "ﾊﾞﾅｰ1URL", "Banner1UrlEdit", &UserSite::Banner1Url},
    {"CopyBanner2UrlButton", "ﾊﾞﾅｰ2URL", "Banner2UrlEdit", &UserSite::Banner2Url},
    {"CopyBanner3UrlButton", "ﾊﾞﾅｰ3URL", "Banner3UrlEdit", &UserSite::Banner3Url},
    {"CopySummaryLButton", "ｻｲﾄ説明（長）", "SummaryLEdit", &UserSite::SummaryL},
    {"CopySummaryMButton", "ｻｲﾄ説明（中）", "SummaryMEdit", &UserSite::SummaryM},
    {"CopySummarySButton", "ｻｲﾄ説明（短）", "SummarySEdit", &UserSite::SummaryS},
};

}  // namespace

UserSiteCopyPanel::UserSiteCopyPanel(Clipboard& clipboard, const LoginNames* login, QWidget* parent)
    : QScrollArea(parent), m_clipboard(clipboard) {
    setObjectName(QStringLiteral("UserSiteScrollBox"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The group box has no parent until setWidget hands it to the scroll area.
    auto* box = new QGroupBox(QStringLiteral("ユーザーサイト情報"));
    m_grid = new QGridLayout(box);
    m_grid->setContentsMargins(4, 4, 4, 4);
    m_grid->setHorizontalSpacing(4);
    m_grid->setVerticalSpacing(2);
    // Column 1, which holds the fields, takes all extra width.
    m_grid->setColumnStretch(1, 1);
    if (login) {
        m_idEdit = AddRow(login->idButton, QStringLiteral("ID"), login->idEdit);
        // The password button copies the kept password, not the field.
        m_passwordEdit = AddRow(login->passwordButton, QStringLiteral("パスワード"),
                                login->passwordEdit, Copies::kPassword);
    }
    for (const SiteField& field : kSiteFields)
        AddRow(field.button, QString::fromUtf8(field.caption), field.edit);
    setWidget(box);
}

QLineEdit* UserSiteCopyPanel::AddRow(const char* buttonName, const QString& caption,
                                     const char* editName, Copies copies) {
    // Buttons and fields are parented to the group box that owns the grid.
    QWidget* box = m_grid->parentWidget();
    auto* button = new QPushButton(caption, box);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setAutoDefault(false);
    // Buttons take focus by Tab but not by click, so a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setReadOnly(true);
    m_grid->addWidget(button, m_rows, 0);
    m_grid->addWidget(edit, m_rows, 1);
    ++m_rows;
    if (copies == Copies::kField)
        connect(button, &QPushButton::clicked, this, [this, edit] { CopyField(edit); });
    else
        connect(button, &QPushButton::clicked, this, &UserSiteCopyPanel::CopyPassword);
    return edit;
}

void UserSiteCopyPanel::ShowSite(const UserSite& site) {
    for (const SiteField& field : kSiteFields) {
        auto* edit = findChild<QLineEdit*>(QString::fromLatin1(field.edit));
        edit->setText(SjisToQString(site.*(field.value)));
        edit->setCursorPosition(0);
    }
}

void UserSiteCopyPanel::ShowLogin(const std::string& id, const std::string& password) {
    // Without login rows both login fields are null, so nothing is shown.
    if (!m_idEdit) return;
    m_idEdit->setText(SjisToQString(id));
    // The field shows one "*" per character; the password itself stays out
    // of the window.
    m_passwordEdit->setText(QString(SjisToQString(password).size(), QLatin1Char('*')));
}

void UserSiteCopyPanel::CopyField(QLineEdit* field) {
    field->selectAll();
    m_clipboard.SetText(field->text());
}

void UserSiteCopyPanel::CopyPassword() {
    // With no source set, the button does nothing.
    if (m_password) m_clipboard.SetText(SjisToQString(m_password()));
}

}  // namespace kestrel
