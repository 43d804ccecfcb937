#include "gui/contact/mail_document.h"

#include "core/document/vadodediz_list.h"
#include "gui/main/main_form.h"

namespace kestrel {

MailDocument MailDocumentOf(MainForm& form) {
    VadodedizList& document = form.Document();
    return MailDocument{form.Basic(), document.Settings(), document.Site(), document.InsertBoxes()};
}

}  // namespace kestrel
