// The module's entry point: the program finds its views through it.
#include <QWebEngineProfile>
#include <QtGlobal>

#include "gui/util/web_views.h"
#include "web/web_contact_browser.h"
#include "web/web_preview_browser.h"

namespace {

QObject* MakeProfile(const QString& dataDir) {
    return kestrel::MakeContactProfile(dataDir, nullptr);
}

// The table passes the profile as a QObject. qobject_cast turns null, or anything that is not a
// QWebEngineProfile, into null, and those browsers get the default profile.
kestrel::ContactBrowserFactory ContactBrowsers(QObject* profile) {
    return kestrel::WebContactBrowserFactory(qobject_cast<QWebEngineProfile*>(profile));
}

}  // namespace

// A single static table serves the whole program, so every call returns the same address.
extern "C" Q_DECL_EXPORT const kestrel::WebViews* kestrel_web_views() {
    static const kestrel::WebViews views{&MakeProfile, &ContactBrowsers,
                                         &kestrel::WebPreviewBrowser::Create};
    return &views;
}
