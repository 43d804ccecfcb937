/*
 * A dialog holding a text browser that shows one local HTML page at a time. ShowPage loads a file
 * into the browser and brings the window to the front, and it can be called again on the same
 * window to show another page.
 */
#include "gui/help/manual_window.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kestrel {

ManualWindow::ManualWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("ManualWindow"));
    setWindowTitle(QStringLiteral("Kestrel マニュアル"));
    // Not modal, so the manual can stay open beside the main window while the user keeps working.
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("ManualBrowser"));
    // Links the browser is not to load itself are handed to the desktop to open.
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser);
    resize(820, 700);
}

void ManualWindow::ShowPage(const QString& path) {
    m_browser->setSource(QUrl::fromLocalFile(path));
    show();
    raise();
    activateWindow();
}

}  // namespace kestrel
