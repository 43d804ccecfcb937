/*
 * Implements both user-page windows through one base class driven by a Service record, whose
 * member pointers choose the user-site URL to open and the settings that hold the login ID and
 * password. The constructor passes the login row names to the base form. FormShow fills the
 * message, the login and the target page, and Partner gives a row only for a single-row selection.
 */
#include "gui/contact/user_page_form.h"

#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {

UserPageForm::UserPageForm(const Service& service, MailDocument document,
                           const VadodedizGridRows& rows, ContactServices services,
                           QWidget* mainWindow)
    : ContactSupportForm(
          {service.objectName, service.caption, kMinimumHeight, false, &service.login}, document,
          std::move(services), mainWindow),
      m_service(service),
      m_rows(rows) {
    // The password is read from the document at each press, so the copy follows the current
    // settings, not the masked field.
    SitePanel()->SetPasswordSource([this] { return Document().settings.*(m_service.password); });
}

QString UserPageForm::PageUrl() const {
    return SjisToQString(Document().site.*(m_service.url));
}

const GridRow* UserPageForm::Partner() const {
    if (m_rows.ShownRecordCount() < 1) return nullptr;
    // Start and end rows differ when more than one row is selected; no partner is given then.
    if (m_rows.Selection.EndRow != m_rows.Selection.StartRow) return nullptr;
    // The row is stored in a member so that the returned pointer stays valid after the call, until
    // the next call to Partner.
    m_partner = m_rows.Row(m_rows.Selection.CurrentRow);
    return &m_partner;
}

void UserPageForm::FormShow() {
    ContactSupportForm::FormShow();
    FillMessage();
    const DocumentSettings& settings = Document().settings;
    SitePanel()->ShowLogin(settings.*(m_service.id), settings.*(m_service.password));
    ShowTarget(PageUrl());
}

WebMailForm::WebMailForm(MailDocument document, const VadodedizGridRows& rows,
                         ContactServices services, QWidget* mainWindow)
    : UserPageForm(
          {"WebMailForm",
           QStringLiteral("Webメール"),
           &UserSite::WebMailUrl,
           {"WebMailIdEdit", "WebMailPasswordEdit", "WebMailIDButton", "WebMailPasswordButton"},
           &DocumentSettings::WebMailId,
           &DocumentSettings::WebMailPassword},
          document, rows, std::move(services), mainWindow) {}

BBSUserForm::BBSUserForm(MailDocument document, const VadodedizGridRows& rows,
                         ContactServices services, QWidget* mainWindow)
    : UserPageForm({"BBSUserForm",
                    QStringLiteral("ユーザーBBS"),
                    &UserSite::ContactFormUrl,
                    {"BBSIdEdit", "BBSPasswordEdit", "BBSIDButton", "BBSPasswordButton"},
                    &DocumentSettings::BBSId,
                    &DocumentSettings::BBSPassword},
                   document, rows, std::move(services), mainWindow) {}

}  // namespace kestrel
