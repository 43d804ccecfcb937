#pragma once
// The preview as a real page: a Qt WebEngine view. Pages without a charset
// of their own are read as Shift_JIS, the code's encoding.

#include <memory>

#include "gui/export/preview_browser.h"

class QWebEngineView;

namespace kestrel {

class WebPreviewBrowser final : public PreviewBrowser {
public:
    explicit WebPreviewBrowser(QWidget* parent);

    QWidget* Widget() override;
    QUrl Location() const override;
    void Navigate(const QUrl& url) override;
    void Refresh() override;

    QWebEngineView* View() const { return m_view; }

    static std::unique_ptr<PreviewBrowser> Create(QWidget* parent);

private:
    QWebEngineView* m_view;
};

}  // namespace kestrel
