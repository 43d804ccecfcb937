#pragma once
// What the send-mail window, the test send and the command line share: the
// account of a document's mail settings, the message for a partner, and the filling of a fixed
// document for that partner.

#include <string_view>

#include "core/contact/convert_tags.h"
#include "core/contact/fixed_documents.h"
#include "core/contact/mail_message.h"
#include "core/list/partner.h"
#include "core/net/smtp_client.h"
#include "core/settings/document_settings.h"
#include "core/settings/user_site.h"

namespace kestrel {

// The server, the port and the sender address are all set.
bool HasMailSettings(const DocumentSettings& settings);

// The account of the "メール" tab (the password is the caller's).
SmtpAccount MailAccountOf(const DocumentSettings& settings);

// The mail to the partner: from the document's sender address with the
// user's name, to the partner's mail address.
MailMessage PartnerMailMessage(const DocumentSettings& settings, const UserSite& site,
                               const Partner& partner, std::string_view subject,
                               std::string_view body);

// Choice k of a window's choice list ("なし" and the titles) filled for the
// partner: tags converted, the signature appended when asked for.
FilledMessage FillForPartner(const std::vector<FixedDocument>& documents, int choice,
                             const DocumentSettings& settings, const TagConverter& converter,
                             const Partner& partner);

}  // namespace kestrel
