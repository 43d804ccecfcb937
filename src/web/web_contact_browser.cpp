#include "web/web_contact_browser.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace kestrel {

// The page of the view: new windows open in place, requests to close the
// window go to the handler unless the guard is on. The handler runs from the
// event loop, so that it may close or delete the window around the page.
class ContactWebPage final : public QWebEnginePage {
public:
    ContactWebPage(QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile ? profile : QWebEngineProfile::defaultProfile(), parent) {
        connect(
            this, &QWebEnginePage::windowCloseRequested, this,
            [this] {
                if (!m_closeGuard && m_closeHandler) m_closeHandler();
            },
            Qt::QueuedConnection);
        connect(this, &QWebEnginePage::loadStarted, this, [this] { m_busy = true; });
        connect(this, &QWebEnginePage::loadFinished, this, [this] { m_busy = false; });
    }

    bool m_closeGuard = false;
    std::function<void()> m_closeHandler;
    bool m_busy = false;

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return this; }
};

namespace {

// Enter and the editing shortcuts of a web form.
bool IsPageKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return (mods & ~Qt::ShiftModifier) == Qt::NoModifier;
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) return key == Qt::Key_Z;
    if (mods != Qt::ControlModifier) return false;
    switch (key) {
        case Qt::Key_A:
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
        case Qt::Key_Y:
        case Qt::Key_Z:
            return true;
        default:
            return false;
    }
}

// Keeps the page's keys from the window around it. Installed on the view, it
// answers the shortcut check that its inner widget leaves unanswered (Enter
// on a link, Ctrl+A outside a field): the key is the page's. Installed on the
// frame around the view, it swallows the keys the page had no use for, which
// the engine hands on to the view's parent (where the dialog would press its
// default button or run a shortcut).
class PageKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                if (IsPageKey(*static_cast<QKeyEvent*>(event))) {
                    event->accept();
                    return true;
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

WebContactBrowser::WebContactBrowser(QWidget* parent, QWebEngineProfile* profile)
    : m_frame(new QWidget(parent)),
      m_view(new QWebEngineView(m_frame)),
      m_page(new ContactWebPage(profile, m_view)) {
    m_view->setObjectName(QStringLiteral("CppWebBrowser1"));
    m_view->setPage(m_page);
    auto* layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_frame->setFocusProxy(m_view);
    auto* keys = new PageKeyFilter(m_frame);
    m_view->installEventFilter(keys);
    m_frame->installEventFilter(keys);
}

QWidget* WebContactBrowser::Widget() {
    return m_frame;
}

QString WebContactBrowser::Location() const {
    return m_view->url().toString();
}

void WebContactBrowser::Navigate(const QUrl& url) {
    m_view->setUrl(url);
}

void WebContactBrowser::Reload() {
    m_view->reload();
}

bool WebContactBrowser::IsBusy() const {
    return m_page->m_busy;
}

void WebContactBrowser::SetCloseGuard(bool on) {
    m_page->m_closeGuard = on;
}

void WebContactBrowser::SetCloseHandler(std::function<void()> handler) {
    m_page->m_closeHandler = std::move(handler);
}

QWebEngineProfile* MakeContactProfile(const QString& dataDir, QObject* parent) {
    auto* profile = new QWebEngineProfile(QStringLiteral("contact"), parent);
    const QString root = QDir(dataDir).filePath(QStringLiteral("browser"));
    profile->setPersistentStoragePath(QDir(root).filePath(QStringLiteral("storage")));
    profile->setCachePath(QDir(root).filePath(QStringLiteral("cache")));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    return profile;
}

ContactBrowserFactory WebContactBrowserFactory(QWebEngineProfile* profile) {
    return [profile](QWidget* parent) -> std::unique_ptr<ContactBrowser> {
        return std::make_unique<WebContactBrowser>(parent, profile);
    };
}

}  // namespace kestrel
