#pragma once
// The Qt WebEngine views (the contact windows' browser, the export preview)
// live in a module of their own, kestrel-web.so, which the program loads when
// the first window that shows a page opens. Qt WebEngine is large: loading it
// at every start would cost each run some 20 MB and tens of milliseconds,
// also the runs that never show a page.

#include <QString>

#include <memory>

#include "gui/contact/contact_browser.h"
#include "gui/export/preview_browser.h"

class QObject;
class QWidget;

namespace kestrel {

// What the module offers; its entry point kWebViewsEntry returns it.
struct WebViews {
    // The profile the contact windows' pages live in, kept below dataDir.
    // The caller deletes it, after every view made with it.
    QObject* (*makeContactProfile)(const QString& dataDir);
    // Makes contact browsers whose pages live in profile (null: the
    // default, off the record one).
    ContactBrowserFactory (*contactBrowsers)(QObject* profile);
    std::unique_ptr<PreviewBrowser> (*makePreview)(QWidget* parent);
};

inline constexpr const char* kWebViewsEntry = "kestrel_web_views";
using WebViewsEntry = const WebViews* (*)();

// The module's views, loaded on the first call; null when the module cannot
// be loaded (*error, may be null, says why).
const WebViews* LoadWebViews(QString* error = nullptr);
// Views linked into the program itself (tests of the windows with a web
// view); LoadWebViews then gives these without loading anything.
void UseLinkedWebViews(const WebViews* views);

// Browsers of the module; when it cannot be loaded, a notice that says why
// stands where the page would be.
std::unique_ptr<PreviewBrowser> MakePreviewBrowser(QWidget* parent);
std::unique_ptr<ContactBrowser> MakeUnavailableContactBrowser(QWidget* parent,
                                                              const QString& reason);

}  // namespace kestrel
