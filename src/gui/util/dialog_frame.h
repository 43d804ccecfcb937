#pragma once
// The frames of the program's dialogs. Every dialog is a Qt::Dialog with
// its buttons given explicitly (CustomizeWindowHint), so that the window
// manager offers neither minimise nor maximise unless a window asks for it:
//
//   DialogFrame::kTitleOnly   a title bar without buttons (progress and
//                             check windows that must not be closed by hand)
//   DialogFrame::kCloseBox    a title bar with a close box (editing and
//                             settings windows; closing is cancelling)
//   DialogFrame::kResizable   a close box and a maximise box, for windows
//                             with a minimum size that may grow
//   DialogFrame::kBorderless  no frame at all (the small waiting windows,
//                             which draw their own raised edge)
//
// Pass DialogFrameFlags(...) to the QDialog constructor, or call
// SetDialogFrame(...) before the dialog is first shown. Windows that are not
// meant to be resized also fix their size (setFixedSize or
// QLayout::SetFixedSize): window managers take a fixed size as the sign to
// drop the maximise box and the resize handles.

#include <Qt>

class QWidget;

namespace kestrel {

enum class DialogFrame { kTitleOnly, kCloseBox, kResizable, kBorderless };

Qt::WindowFlags DialogFrameFlags(DialogFrame frame);

// Gives an existing window the flags of the frame (it stays hidden; show it
// afterwards).
void SetDialogFrame(QWidget& dialog, DialogFrame frame);

}  // namespace kestrel
