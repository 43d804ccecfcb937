/*
 * Maps each DialogFrame value to the window flags that build its frame. SetDialogFrame applies the
 * very same flags to a widget that already exists, so both ways of setting a frame give identical
 * windows.
 */
#include "gui/util/dialog_frame.h"

#include <QWidget>

namespace kestrel {

Qt::WindowFlags DialogFrameFlags(DialogFrame frame) {
    const Qt::WindowFlags titled = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    switch (frame) {
        case DialogFrame::kTitleOnly:
            return titled;
        // Qt gives a window with a close box its system menu in any case.
        case DialogFrame::kCloseBox:
            return titled | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        case DialogFrame::kResizable:
            return titled | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint;
        case DialogFrame::kBorderless:
            return Qt::Dialog | Qt::FramelessWindowHint;
    }
    // Reached only by a value outside the enum; it falls back to the bare titled frame.
    return titled;
}

void SetDialogFrame(QWidget& dialog, DialogFrame frame) {
    dialog.setWindowFlags(DialogFrameFlags(frame));
}

}  // namespace kestrel
