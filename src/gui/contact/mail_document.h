#pragma once
// What the mail windows read: the installation's fixed documents and the
// open document's mail settings, user site and insert boxes. The windows
// hold references; the owners outlive them.

#include "core/settings/basic_settings.h"
#include "core/settings/document_settings.h"
#include "core/settings/insert_box_list.h"
#include "core/settings/user_site.h"

namespace kestrel {

class MainHost;

struct MailDocument {
    BasicSettings& basic;
    DocumentSettings& settings;
    UserSite& site;
    InsertBoxList& insertBoxes;
};

// The main window's: its basic settings and its open document's parts.
MailDocument MailDocumentOf(MainHost& host);

}  // namespace kestrel
