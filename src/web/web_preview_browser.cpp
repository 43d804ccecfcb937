/*
 * Wraps one QWebEngineView, created as a child of parent, as the preview browser; each method
 * passes straight to that view. Create is the factory function the module's views table hands out.
 */
#include "web/web_preview_browser.h"

#include <QWebEngineSettings>
#include <QWebEngineView>

namespace kestrel {

WebPreviewBrowser::WebPreviewBrowser(QWidget* parent) : m_view(new QWebEngineView(parent)) {
    m_view->setObjectName(QStringLiteral("CppWebBrowser1"));
    m_view->settings()->setDefaultTextEncoding(QStringLiteral("Shift_JIS"));
}

QWidget* WebPreviewBrowser::Widget() {
    return m_view;
}

QUrl WebPreviewBrowser::Location() const {
    return m_view->url();
}

void WebPreviewBrowser::Navigate(const QUrl& url) {
    m_view->setUrl(url);
}

void WebPreviewBrowser::Refresh() {
    m_view->reload();
}

std::unique_ptr<PreviewBrowser> WebPreviewBrowser::Create(QWidget* parent) {
    return std::make_unique<WebPreviewBrowser>(parent);
}

}  // namespace kestrel
