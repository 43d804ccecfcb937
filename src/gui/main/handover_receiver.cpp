#include "gui/main/handover_receiver.h"

#include <QApplication>

#include "gui/app/command_line.h"
#include "gui/app/instance_handover.h"
#include "gui/main/main_form.h"
#include "gui/util/prompts.h"

namespace kestrel {

void BringToFront(MainForm& form) {
    form.setWindowState((form.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    form.show();
    form.raise();
    form.activateWindow();
}

namespace {

// A window that waits for the user: the active modal one, or, where the
// platform names none (Wayland), any shown window that blocks the others.
QWidget* WaitingWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowModality() != Qt::NonModal) return window;
    }
    return nullptr;
}

}  // namespace

void ReceiveHandedOverDocuments(HandoverServer& server, MainForm& form) {
    // Queued: the question and the opening run from the event loop, not
    // inside the socket's reading.
    QObject::connect(
        &server, &HandoverServer::Requested, &form,
        [&form](const QString& path) {
            BringToFront(form);
            if (path.isEmpty()) return;
            // The same rule as the command line of a first start: an existing
            // file ending in ".vaz".
            const QString document = CommandLineDocument({QStringLiteral("-f"), path});
            Prompts& prompts = *form.Context().prompts;
            if (document.isEmpty()) {
                prompts.Information(
                    &form,
                    QStringLiteral("リストファイル（.vaz）ではないため開けません。\n%1").arg(path));
                return;
            }
            // A window that waits for the user (a question, a running check, an
            // import) keeps the document it works on.
            if (QWidget* modal = WaitingWindow()) {
                prompts.Information(
                    modal,
                    QStringLiteral("開いている画面を閉じてから、もう一度開いてください。\n%1")
                        .arg(document));
                return;
            }
            form.OpenDocumentFromOutside(document);
        },
        Qt::QueuedConnection);
}

}  // namespace kestrel
