/*
 * Gathers references to the host's basic settings and the open document's settings, site and
 * insert boxes.
 */
#include "gui/contact/mail_document.h"

#include "core/document/vadodediz_list.h"
#include "gui/main/main_host.h"

namespace kestrel {

MailDocument MailDocumentOf(MainHost& host) {
    VadodedizList& document = host.Document();
    return MailDocument{host.Basic(), document.Settings(), document.Site(), document.InsertBoxes()};
}

}  // namespace kestrel
