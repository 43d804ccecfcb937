// The stepping write-support window with a real browser over pages of a
// local server: each step opens the partner's form, a page that asks to
// close its window stays, and "更新" returns to the partner's page after the
// user followed a link.
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "core/support/local_http_server.h"
#include "core/support/sjis_literal.h"
#include "fakes/page_script.h"
#include "fakes/test_context.h"
#include "gui/contact/bbs_write_support2_form.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "web/web_contact_browser.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Time limit for each wait on the real browser, in milliseconds; loads go through the local
// server, so waits are generous.
constexpr int kWaitMs = 20000;

// The page title is the path itself, so document.title shows which partner's form is loaded. The
// page also has a link to /elsewhere and a button that calls window.close().
std::string FormPage(const std::string& name) {
    return "<html><head><title>" + name +
           "</title></head><body><form action=\"/sent\" method=\"get\">"
           "<input name=\"message\" id=\"message\"></form>"
           "<a id=\"away\" href=\"/elsewhere\">away</a>"
           "<button id=\"shut\" onclick=\"window.close()\">close</button></body></html>";
}

}  // namespace

class WriteSupportXvfbTest final : public QObject {
    Q_OBJECT
private slots:
    void StepsThroughThePartnersPages();
};

void WriteSupportXvfbTest::StepsThroughThePartnersPages() {
    LocalHttpServer server;
    // Each partner path serves its own form page, titled "/cat", "/dog" or "/bird".
    for (const char* page : {"/cat", "/dog", "/bird"}) server.Page(page, FormPage(page));
    server.Page("/elsewhere", "<html><body>elsewhere</body></html>");

    TestContext t;
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows rows(store, order);
    const char* names[] = {"猫", "犬", "鳥"};
    const char* paths[] = {"/cat", "/dog", "/bird"};
    // Three partners with entry IDs "1" to "3", each with its contact form at one of the server's
    // pages; every Add must report kAddDone, or the later steps would not line up with the paths.
    for (int i = 0; i < 3; ++i) {
        Partner partner;
        partner.EntryId = std::to_string(i + 1);
        partner.SiteName = S(names[i]);
        partner.ContactForm = server.Url(paths[i]);
        QCOMPARE(store.Add(partner).result, int(kAddDone));
    }
    // Fills the display order that BuildWriteSequence reads below; without it the sequence would
    // have no rows to step through.
    DisplayPartners(store, order, std::nullopt);
    BasicSettings basic;
    DocumentSettings settings;
    UserSite site;
    InsertBoxList boxes;
    BBSWriteSupport2Form form({basic, settings, site, boxes}, rows, t.prompts,
                              {t.clipboard, WebContactBrowserFactory(nullptr)}, nullptr);
    // The static_cast relies on WebContactBrowserFactory having built a WebContactBrowser; View
    // gives the QWebEngineView that the page scripts run in.
    QWebEngineView* view = static_cast<WebContactBrowser&>(form.Browser()).View();
    // shows(path) polls for up to kWaitMs until the browser is no longer busy and the page script
    // reports the path followed by " complete", for example "/dog complete". On timeout it returns
    // false, so QVERIFY fails instead of hanging.
    auto shows = [&](const char* path) {
        return QTest::qWaitFor(
            [&] {
                return !form.Browser().IsBusy() &&
                       PageText(view,
                                QStringLiteral("location.pathname + ' ' + document.readyState")) ==
                           QLatin1String(path) + QLatin1String(" complete");
            },
            kWaitMs);
    };

    // Rows 1 to 3 cover all three partners; once the form is shown, the first step loads /cat.
    form.SetSequence(WriteSequence(BuildWriteSequence(store, order, 1, 3)));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(shows("/cat"));
    QCOMPARE(PageText(view, QStringLiteral("document.title")), QStringLiteral("/cat"));

    form.NextButtonClick();
    QVERIFY(shows("/dog"));

    // The page asks to close its window: the window stays, the page too.
    PageText(view, QStringLiteral("document.getElementById('shut').click(); 'ok'"));
    // There is no state to poll for, because nothing should change. The fixed 300 ms gives a close
    // request time to act before the window and the title are checked.
    QTest::qWait(300);
    QVERIFY(form.isVisible());
    QCOMPARE(PageText(view, QStringLiteral("document.title")), QStringLiteral("/dog"));

    // After a link, "更新" brings the partner's page back.
    PageText(view, QStringLiteral("document.getElementById('away').click(); 'ok'"));
    QVERIFY(shows("/elsewhere"));
    // The button is found by its object name. It goes back to the partner's page rather than
    // reloading /elsewhere. The count of 2 shows that /dog was fetched again from the server.
    form.findChild<QPushButton*>(QStringLiteral("RefreshButton"))->click();
    QVERIFY(shows("/dog"));
    QCOMPARE(server.RequestCount("/dog"), 2);

    form.NextButtonClick();
    QVERIFY(shows("/bird"));
    // A step past the last partner shows the finish message and leaves the view on /bird.
    form.NextButtonClick();
    QCOMPARE(t.prompts.LastText(), QString::fromUtf8("終了しました！"));
    QCOMPARE(view->url().path(), QStringLiteral("/bird"));
    form.ReturnButtonClick();
}

QTEST_MAIN(WriteSupportXvfbTest)
#include "write_support_xvfb_test.moc"
