// The web views' module is loaded when a window first shows a page. A
// program without it (here: a test program, with no module beside it) gets a
// notice that says why in place of each page, never a crash.
#include <QApplication>
#include <QLabel>
#include <QLibrary>
#include <QTest>
#include <QWidget>

#include "gui/util/web_views.h"

using namespace kestrel;

class WebViewsTest final : public QObject {
    Q_OBJECT
private slots:
    void TheModuleLoadsWithEverySymbolAndOffersItsViews();
    void WithoutTheModuleEachPageIsANotice();
};

void WebViewsTest::TheModuleLoadsWithEverySymbolAndOffersItsViews() {
    QLibrary module(QStringLiteral(KESTREL_WEB_MODULE));
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    const auto entry = reinterpret_cast<WebViewsEntry>(module.resolve(kWebViewsEntry));
    QVERIFY2(entry, qPrintable(module.errorString()));
    const WebViews* views = entry();
    QVERIFY(views && views->makeContactProfile && views->contactBrowsers && views->makePreview);
}

void WebViewsTest::WithoutTheModuleEachPageIsANotice() {
    QString error;
    QVERIFY(LoadWebViews(&error) == nullptr);
    QVERIFY(error.contains(QStringLiteral("kestrel-web.so")));

    QWidget window;
    const std::unique_ptr<PreviewBrowser> preview = MakePreviewBrowser(&window);
    auto* notice = qobject_cast<QLabel*>(preview->Widget());
    QVERIFY(notice);
    QVERIFY(notice->text().contains(error));
    const QUrl page = QUrl::fromLocalFile(QStringLiteral("/tmp/preview.html"));
    preview->Navigate(page);
    QCOMPARE(preview->Location(), page);
    preview->Refresh();

    const std::unique_ptr<ContactBrowser> contact = MakeUnavailableContactBrowser(&window, error);
    contact->Navigate(QUrl(QStringLiteral("http://127.0.0.1/bbs")));
    QCOMPARE(contact->Location(), QStringLiteral("http://127.0.0.1/bbs"));
    QVERIFY(!contact->IsBusy());
    QVERIFY(qobject_cast<QLabel*>(contact->Widget())->text().contains(error));
}

QTEST_MAIN(WebViewsTest)
#include "web_views_test.moc"
