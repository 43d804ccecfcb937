#pragma once
// The user manual in a window of the program itself, for a desktop without a
// web browser. Links to other pages of the manual open here; web links go to
// the desktop.

#include <QDialog>

class QTextBrowser;

namespace kestrel {

class ManualWindow final : public QDialog {
    Q_OBJECT
public:
    explicit ManualWindow(QWidget* parent = nullptr);

    // Shows the page (an HTML file) and brings the window to the front.
    void ShowPage(const QString& path);
    QTextBrowser* Browser() const { return m_browser; }

private:
    QTextBrowser* m_browser = nullptr;
};

}  // namespace kestrel
