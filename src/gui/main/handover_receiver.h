#pragma once
// The running program's side of a second start: the main window comes to the
// front and opens the document the second start was given.

namespace kestrel {

class HandoverServer;
class MainForm;

void ReceiveHandedOverDocuments(HandoverServer& server, MainForm& form);

// Shows the window restored and raised, and asks for the focus.
void BringToFront(MainForm& form);

}  // namespace kestrel
