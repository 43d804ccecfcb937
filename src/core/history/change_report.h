#pragma once
// The report mail of a checked run: one mail that names every partner that
// changed (site name, entry ID, change, page URL), with the number of
// changes in its subject. Sent from and through the document's mail settings.

#include <string>
#include <string_view>

#include "core/contact/mail_message.h"
#include "core/history/run_changes.h"

namespace kestrel {

// The report of changes for recipient; documentName (Shift_JIS) names the
// list in the subject and the first line, senderAddress is the mail
// settings' address.
MailMessage ChangeReportMessage(const RunChangeList& changes, std::string_view documentName,
                                std::string_view senderAddress, std::string_view recipient);

}  // namespace kestrel
