#pragma once
// Scripts run in a web view's page, for the tests of windows with a real
// browser.

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace kestrel::test {

// Runs a script in the page and waits for its text result ("(no answer)"
// after timeoutMs). The answer may come late or never (the page's contents
// replaced meanwhile): it lands in shared state, not in this frame.
inline QString PageText(QWebEngineView* view, const QString& script, int timeoutMs = 20000) {
    struct Answer {
        QString text;
        bool done = false;
    };
    auto answer = std::make_shared<Answer>();
    view->page()->runJavaScript(script, [answer](const QVariant& value) {
        answer->text = value.toString();
        answer->done = true;
    });
    return QTest::qWaitFor([&] { return answer->done; }, timeoutMs) ? answer->text
                                                                    : QStringLiteral("(no answer)");
}

// Runs a script in the page without waiting for it. For scripts that open a
// window: the page then takes over the opened window's contents, and a
// result the old contents owed would never come.
inline void RunInPage(QWebEngineView* view, const QString& script) {
    view->page()->runJavaScript(QStringLiteral("setTimeout(function() { %1 }, 0)").arg(script));
}

}  // namespace kestrel::test
