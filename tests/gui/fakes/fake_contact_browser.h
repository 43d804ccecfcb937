#pragma once
// A browser that loads nothing: it records what it was asked to open or
// reload, and its location follows what it opened (or what the test says
// the user followed).

#include <QLabel>
#include <QStringList>

#include "gui/contact/contact_browser.h"

namespace kestrel::test {

class FakeContactBrowser final : public ContactBrowser {
public:
    explicit FakeContactBrowser(QWidget* parent) : m_widget(new QLabel(parent)) {
        m_widget->setObjectName(QStringLiteral("CppWebBrowser1"));
    }

    QWidget* Widget() override { return m_widget; }
    QString Location() const override { return m_location; }
    void Navigate(const QUrl& url) override {
        m_location = url.toString();
        m_log.append(QStringLiteral("open ") + m_location);
    }
    void Reload() override { m_log.append(QStringLiteral("reload ") + m_location); }
    bool IsBusy() const override { return false; }
    void SetCloseGuard(bool on) override { m_guard = on; }
    void SetCloseHandler(std::function<void()> handler) override { m_onClose = std::move(handler); }

    // The user followed a link in the page.
    void Follow(const QString& url) { m_location = url; }
    bool Guarded() const { return m_guard; }
    // "open URL" and "reload URL", in order.
    const QStringList& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }

private:
    QLabel* m_widget;
    QString m_location;
    QStringList m_log;
    bool m_guard = false;
    std::function<void()> m_onClose;
};

// A factory that makes fake browsers and remembers the last one made.
struct FakeContactBrowsers {
    FakeContactBrowser* last = nullptr;
    ContactBrowserFactory Factory() {
        return [this](QWidget* parent) {
            auto made = std::make_unique<FakeContactBrowser>(parent);
            last = made.get();
            return made;
        };
    }
};

}  // namespace kestrel::test
