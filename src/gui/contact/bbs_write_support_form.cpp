/*
 * Shows one partner's BBS or contact form: ShowModal stores the row, and each showing fills the
 * message for that row, sets the site fields and opens the row's contact-form URL.
 */
#include "gui/contact/bbs_write_support_form.h"

#include "gui/util/sjis_qstring.h"

namespace kestrel {

BBSWriteSupportForm::BBSWriteSupportForm(MailDocument document, ContactServices services,
                                         QWidget* mainWindow)
    : ContactSupportForm({"BBSWriteSupportForm", QStringLiteral("BBS・メールフォーム書き込み支援"),
                          kMinimumHeight, true},
                         document, std::move(services), mainWindow) {}

int BBSWriteSupportForm::ShowModal(const GridRow& row) {
    m_row = row;
    return ContactSupportForm::ShowModal();
}

void BBSWriteSupportForm::FormShow() {
    ContactSupportForm::FormShow();
    // Runs after the base FormShow has filled the title list, because FillMessage reads that
    // list's current index.
    FillMessage();
    const QString url = SjisToQString(m_row.Cell(kColContactForm));
    SetTargetFields(SjisToQString(m_row.Cell(kColSiteName)), url);
    ShowTarget(url);
}

}  // namespace kestrel
