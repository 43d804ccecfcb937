#pragma once
// The browser view of the code window: all the preview needs from it is to
// show the page at a file path, reload the page it shows and tell where it
// is. The program uses a Qt WebEngine view (WebPreviewBrowser); tests of
// windows that run without a display hand in their own.

#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace kestrel {

class PreviewBrowser {
public:
    virtual ~PreviewBrowser() = default;
    // The view's widget; the window puts it into its layout and owns it.
    virtual QWidget* Widget() = 0;
    virtual QUrl Location() const = 0;
    virtual void Navigate(const QUrl& url) = 0;
    virtual void Refresh() = 0;
};

using PreviewBrowserFactory = std::function<std::unique_ptr<PreviewBrowser>(QWidget* parent)>;

}  // namespace kestrel
