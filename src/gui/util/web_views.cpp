#include "gui/util/web_views.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>

namespace kestrel {
namespace {

// Set by UseLinkedWebViews; while non-null, LoadWebViews returns it without touching the module.
const WebViews* g_linked = nullptr;

// The folders the module may be in: beside the program (the build tree),
// then where the package installs it.
QStringList ModuleCandidates() {
    const QDir programDir(QCoreApplication::applicationDirPath());
    // The macro's relative path is joined to the program's folder and cleaned of "..", so the
    // result does not depend on the working directory.
    return {programDir.filePath(QStringLiteral("kestrel-web.so")),
            QDir::cleanPath(programDir.filePath(
                QStringLiteral(KESTREL_WEB_MODULE_FROM_BINDIR "/kestrel-web.so")))};
}

struct LoadedViews {
    const WebViews* views = nullptr;
    QString error;
};

LoadedViews LoadModule() {
    LoadedViews loaded;
    for (const QString& path : ModuleCandidates()) {
        if (!QFileInfo::exists(path)) continue;
        // Never unloaded: its views and Qt WebEngine live until the end.
        auto* library = new QLibrary(path);
        const auto entry = reinterpret_cast<WebViewsEntry>(library->resolve(kWebViewsEntry));
        // Only the first candidate that exists is tried. If its entry cannot be resolved or
        // returns null, the error is reported without trying the next one.
        if (entry && (loaded.views = entry())) return loaded;
        loaded.error = library->errorString();
        delete library;
        return loaded;
    }
    loaded.error = QStringLiteral("kestrel-web.so is not installed");
    return loaded;
}

// Where a page would be: why there is none.
class UnavailableView final {
public:
    UnavailableView(QWidget* parent, const QString& reason)
        : m_label(new QLabel(QStringLiteral("ページを表示できません (%1)").arg(reason), parent)) {
        m_label->setObjectName(QStringLiteral("CppWebBrowser1"));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
    }
    QLabel* m_label;
};

class UnavailablePreview final : public PreviewBrowser {
public:
    UnavailablePreview(QWidget* parent, const QString& reason) : m_view(parent, reason) {}
    QWidget* Widget() override { return m_view.m_label; }
    QUrl Location() const override { return m_location; }
    // Only records the URL, so Location reports what was asked for.
    void Navigate(const QUrl& url) override { m_location = url; }
    void Refresh() override {}

private:
    UnavailableView m_view;
    QUrl m_location;
};

class UnavailableContactBrowser final : public ContactBrowser {
public:
    UnavailableContactBrowser(QWidget* parent, const QString& reason) : m_view(parent, reason) {}
    QWidget* Widget() override { return m_view.m_label; }
    QString Location() const override { return m_location.toString(); }
    void Navigate(const QUrl& url) override { m_location = url; }
    void Reload() override {}
    bool IsBusy() const override { return false; }
    void SetCloseGuard(bool) override {}
    void SetCloseHandler(std::function<void()>) override {}

private:
    UnavailableView m_view;
    QUrl m_location;
};

}  // namespace

const WebViews* LoadWebViews(QString* error) {
    if (g_linked) return g_linked;
    // Initialised once, on the first call made without linked views. A failure is kept as well, so
    // a module installed later is not seen until the program restarts.
    static const LoadedViews loaded = LoadModule();
    // On success, error is left untouched.
    if (!loaded.views && error) *error = loaded.error;
    return loaded.views;
}

void UseLinkedWebViews(const WebViews* views) {
    g_linked = views;
}

std::unique_ptr<PreviewBrowser> MakePreviewBrowser(QWidget* parent) {
    QString error;
    if (const WebViews* web = LoadWebViews(&error)) return web->makePreview(parent);
    return std::make_unique<UnavailablePreview>(parent, error);
}

std::unique_ptr<ContactBrowser> MakeUnavailableContactBrowser(QWidget* parent,
                                                              const QString& reason) {
    return std::make_unique<UnavailableContactBrowser>(parent, reason);
}

}  // namespace kestrel
