#pragma once
// The twin windows that open one of the user's own pages in the browser:
// the web mail (WebMailForm) and the user's BBS or contact form
// (BBSUserForm). Beside the page: a fixed document, filled for the main
// list's partner when exactly one row is selected (else shown with its tags
// unconverted), the user site's values and the service's login, each ready
// for the clipboard.

#include <string>

#include "gui/contact/contact_support_form.h"
#include "gui/contact/user_site_copy_panel.h"
#include "gui/grid/grid_row.h"

namespace kestrel {

class VadodedizGridRows;

class UserPageForm : public ContactSupportForm {
    Q_OBJECT
public:
    static constexpr int kMinimumHeight = 340;

    // What tells the two windows apart.
    struct Service {
        const char* objectName;
        QString caption;
        std::string UserSite::*url;
        UserSiteCopyPanel::LoginNames login;
        std::string DocumentSettings::*id;
        std::string DocumentSettings::*password;
    };

    // The page the window opens, as the document's user site gives it.
    QString PageUrl() const;

protected:
    UserPageForm(const Service& service, MailDocument document, const VadodedizGridRows& rows,
                 ContactServices services, QWidget* mainWindow);

    const GridRow* Partner() const override;
    void FormShow() override;

private:
    Service m_service;
    const VadodedizGridRows& m_rows;
    // The partner Partner() last gave (the grid makes rows on request).
    mutable GridRow m_partner;
};

class WebMailForm final : public UserPageForm {
    Q_OBJECT
public:
    WebMailForm(MailDocument document, const VadodedizGridRows& rows, ContactServices services,
                QWidget* mainWindow);
};

class BBSUserForm final : public UserPageForm {
    Q_OBJECT
public:
    BBSUserForm(MailDocument document, const VadodedizGridRows& rows, ContactServices services,
                QWidget* mainWindow);
};

}  // namespace kestrel
