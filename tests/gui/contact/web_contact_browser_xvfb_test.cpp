// The contact windows' browser in a real Qt WebEngine view, against pages of
// a local HTTP server: showing the target page, the page's requests to close
// its window, pop-ups in place, keys typed into a form inside a dialog that
// has shortcuts and a default button of its own, and the login cookies kept
// on disk.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>
#include <mutex>

#include "core/support/local_http_server.h"
#include "fakes/page_script.h"
#include "web/web_contact_browser.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

constexpr int kTimeout = 20000;

const char kFormPage[] =
    "<html><head><title>form</title></head><body id=\"body\" tabindex=\"-1\">"
    "<form action=\"/submit\" method=\"get\"><input id=\"q\" name=\"q\">"
    "<input type=\"submit\" value=\"send\"></form>"
    "<a id=\"blank\" href=\"/other.html\" target=\"_blank\">pop-up</a> "
    "<a id=\"next\" href=\"/other.html\">next</a>"
    "</body></html>";
const char kOtherPage[] = "<html><head><title>other</title></head><body>other</body></html>";

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// A dialog like the contact windows: the browser above a default button,
// with window shortcuts on keys the page uses too.
struct BrowserDialog {
    explicit BrowserDialog(QWebEngineProfile* profile = nullptr) {
        browser = std::make_unique<WebContactBrowser>(&dialog, profile);
        view = browser->View();
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(browser->Widget());
        defaultButton = new QPushButton(QStringLiteral("OK"), &dialog);
        defaultButton->setDefault(true);
        layout->addWidget(defaultButton);
        for (const QKeySequence& keys :
             {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_C),
              QKeySequence(Qt::Key_Return)}) {
            auto* action = new QAction(&dialog);
            action->setShortcut(keys);
            dialog.addAction(action);
            QObject::connect(action, &QAction::triggered,
                             [this, keys] { stolen << keys.toString(); });
        }
        QObject::connect(defaultButton, &QPushButton::clicked,
                         [this] { stolen << QStringLiteral("default button"); });
        dialog.resize(800, 600);
    }
    ~BrowserDialog() { dialog.hide(); }

    // Shows target and waits until it has loaded.
    bool Show(const std::string& url) {
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        if (!ShowTargetPage(*browser, Text(url))) return false;
        return QTest::qWaitFor([&] { return loaded.count() > 0 && !browser->IsBusy(); },
                               kTimeout) &&
               loaded.last().at(0).toBool();
    }

    // Shows the dialog as the active window.
    bool Activate() {
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) return false;
        // A bare X server has no window manager to hand the focus over.
        QApplication::setActiveWindow(&dialog);
        return dialog.isActiveWindow();
    }

    // Puts the keyboard focus on the page's element id; the widget that then
    // takes the keys (null when the page never had the focus).
    QWidget* FocusElement(const QString& id) {
        view->setFocus();
        const QString script = QStringLiteral(
                                   "document.getElementById('%1').focus(); "
                                   "document.hasFocus() ? document.activeElement.id : ''")
                                   .arg(id);
        if (!QTest::qWaitFor([&] { return PageText(view, script) == id; }, kTimeout))
            return nullptr;
        return view->focusProxy();
    }

    QDialog dialog;
    std::unique_ptr<WebContactBrowser> browser;
    QWebEngineView* view = nullptr;
    QPushButton* defaultButton = nullptr;
    QStringList stolen;  // shortcuts of the dialog that fired, default button clicks
};

}  // namespace

class WebContactBrowserXvfbTest final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ShowsTheTargetPageAgain();
    void RefusesAddressesThatAreNotWeb();
    void ClosingFollowsTheGuard();
    void PopUpsOpenInPlace();
    void KeysActInTheForm_data();
    void KeysActInTheForm();
    void KeysOutsideFieldsStayInThePage_data();
    void KeysOutsideFieldsStayInThePage();
    void CookiesSurviveARestart();

private:
    std::unique_ptr<LocalHttpServer> m_server;
    std::mutex m_mutex;
    std::string m_submitted;
    std::unique_ptr<QTemporaryDir> m_dataDir;
};

void WebContactBrowserXvfbTest::init() {
    m_server = std::make_unique<LocalHttpServer>();
    m_server->Page("/form.html", kFormPage);
    m_server->Page("/other.html", kOtherPage);
    m_server->Page("/opener.html", "<html><body>opener</body></html>");
    m_server->Stall("/slow.html", "<html><body>slow", std::chrono::milliseconds(1500));
    m_server->Route("/submit",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        {
                            std::lock_guard lock(m_mutex);
                            m_submitted = request.get_param_value("q");
                        }
                        response.set_content("<html><body>thanks</body></html>", "text/html");
                    });
}

void WebContactBrowserXvfbTest::cleanup() {
    m_server.reset();
}

void WebContactBrowserXvfbTest::ShowsTheTargetPageAgain() {
    BrowserDialog d;
    QCOMPARE(d.browser->Location(), QString());
    QVERIFY(!d.browser->IsBusy());

    const std::string form = m_server->Url("/form.html");
    QVERIFY(d.Show(form));
    QCOMPARE(d.browser->Location(), Text(form));
    QCOMPARE(m_server->RequestCount("/form.html"), 1);

    // The same address again: a reload, the server is asked once more.
    QVERIFY(d.Show(form));
    QCOMPARE(m_server->RequestCount("/form.html"), 2);

    // The user follows a link; showing the target returns to it.
    RunInPage(d.view, QStringLiteral("location.href = '/other.html';"));
    QTRY_COMPARE_WITH_TIMEOUT(d.browser->Location(), Text(m_server->Url("/other.html")), kTimeout);
    QVERIFY(d.Show(form));
    QCOMPARE(d.browser->Location(), Text(form));
    QCOMPARE(m_server->RequestCount("/form.html"), 3);

    // Busy while a page is loading, not after.
    QVERIFY(ShowTargetPage(*d.browser, Text(m_server->Url("/slow.html"))));
    QTRY_VERIFY_WITH_TIMEOUT(d.browser->IsBusy(), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!d.browser->IsBusy(), kTimeout);
    QCOMPARE(PageText(d.view, QStringLiteral("document.body.textContent")), QStringLiteral("slow"));
}

void WebContactBrowserXvfbTest::RefusesAddressesThatAreNotWeb() {
    BrowserDialog d;
    QSignalSpy started(d.view, &QWebEngineView::loadStarted);
    for (const QString& address :
         {QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"),
          QStringLiteral("data:text/html,<p>x</p>")}) {
        QVERIFY2(!ShowTargetPage(*d.browser, address), qPrintable(address));
        QCOMPARE(d.browser->Location(), QString());
    }
    // A page loaded afterwards is the first load the view sees.
    QVERIFY(d.Show(m_server->Url("/other.html")));
    QCOMPARE(started.count(), 1);
}

void WebContactBrowserXvfbTest::ClosingFollowsTheGuard() {
    BrowserDialog d;
    int handled = 0;
    d.browser->SetCloseHandler([&] {
        ++handled;
        d.dialog.close();
    });
    d.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.dialog));
    QVERIFY(d.Show(m_server->Url("/form.html")));
    QSignalSpy requested(d.view->page(), &QWebEnginePage::windowCloseRequested);

    d.browser->SetCloseGuard(true);
    RunInPage(d.view, QStringLiteral("window.close();"));
    QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, kTimeout);
    QCOMPARE(handled, 0);
    QVERIFY(d.dialog.isVisible());
    QCOMPARE(d.browser->Location(), Text(m_server->Url("/form.html")));
    QCOMPARE(PageText(d.view, QStringLiteral("document.title")), QStringLiteral("form"));

    // The guard off: the next request closes the dialog.
    d.browser->SetCloseGuard(false);
    QVERIFY(d.Show(m_server->Url("/form.html")));
    RunInPage(d.view, QStringLiteral("window.close();"));
    QTRY_COMPARE_WITH_TIMEOUT(handled, 1, kTimeout);
    QVERIFY(!d.dialog.isVisible());
}

void WebContactBrowserXvfbTest::PopUpsOpenInPlace() {
    BrowserDialog d;
    QWebEnginePage* const page = d.view->page();
    const QString other = Text(m_server->Url("/other.html"));

    QVERIFY(d.Show(m_server->Url("/opener.html")));
    RunInPage(d.view, QStringLiteral("window.open('%1');").arg(other));
    QTRY_COMPARE_WITH_TIMEOUT(d.browser->Location(), other, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(PageText(d.view, QStringLiteral("document.title")),
                              QStringLiteral("other"), kTimeout);

    QVERIFY(d.Show(m_server->Url("/form.html")));
    RunInPage(d.view, QStringLiteral("document.getElementById('blank').click();"));
    QTRY_COMPARE_WITH_TIMEOUT(d.browser->Location(), other, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(PageText(d.view, QStringLiteral("document.title")),
                              QStringLiteral("other"), kTimeout);
    QCOMPARE(d.view->page(), page);
    QCOMPARE(m_server->RequestCount("/other.html"), 2);
}

void WebContactBrowserXvfbTest::KeysActInTheForm_data() {
    QTest::addColumn<bool>("throughPopUp");
    QTest::newRow("form shown") << false;
    // A pop-up replaces the page's inner view: the keys still reach it.
    QTest::newRow("form opened as a pop-up") << true;
}

void WebContactBrowserXvfbTest::KeysActInTheForm() {
    QFETCH(bool, throughPopUp);
    BrowserDialog d;
    QVERIFY(d.Activate());
    const std::string form = m_server->Url("/form.html");
    if (throughPopUp) {
        QVERIFY(d.Show(m_server->Url("/opener.html")));
        RunInPage(d.view, QStringLiteral("window.open('%1');").arg(Text(form)));
        QTRY_COMPARE_WITH_TIMEOUT(d.browser->Location(), Text(form), kTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(PageText(d.view, QStringLiteral("document.title")),
                                  QStringLiteral("form"), kTimeout);
    } else {
        QVERIFY(d.Show(form));
    }
    QWidget* keys = d.FocusElement(QStringLiteral("q"));
    QVERIFY(keys);

    // Outside the page the dialog's shortcuts do fire.
    QTest::keyClick(d.defaultButton, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(d.defaultButton, Qt::Key_Return);
    QCOMPARE(d.stolen, QStringList({QStringLiteral("Ctrl+A"), QStringLiteral("Return")}));
    d.stolen.clear();

    QTest::keyClicks(keys, QStringLiteral("kestrel 42"));
    QTRY_COMPARE_WITH_TIMEOUT(
        PageText(d.view, QStringLiteral("document.getElementById('q').value")),
        QStringLiteral("kestrel 42"), kTimeout);

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("kestrel 42"),
                              kTimeout);

    QTest::keyClick(keys, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(d.browser->Location(),
                              Text(m_server->Url("/submit")) + QStringLiteral("?q=kestrel+42"),
                              kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!d.browser->IsBusy(), kTimeout);
    {
        std::lock_guard lock(m_mutex);
        QCOMPARE(Text(m_submitted), QStringLiteral("kestrel 42"));
    }
    // One more round trip to the page, so that any key it left unhandled has
    // come back to the dialog by now.
    QCOMPARE(PageText(d.view, QStringLiteral("document.body.textContent")),
             QStringLiteral("thanks"));
    QCOMPARE(d.stolen, QStringList());
    QVERIFY(d.dialog.isVisible());
}

void WebContactBrowserXvfbTest::KeysOutsideFieldsStayInThePage_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // A script whose answer shows what the key did, and that answer.
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    const QString seen = QStringLiteral("document.title + ' ' + window.keyUps");
    QTest::newRow("Enter on a link: followed")
        << QStringLiteral("next") << int(Qt::Key_Return) << int(Qt::NoModifier)
        << QStringLiteral("document.title") << QStringLiteral("other");
    // The page has no use for it; the dialog must not have it either.
    QTest::newRow("Enter on the page: nothing")
        << QStringLiteral("body") << int(Qt::Key_Return) << int(Qt::NoModifier) << seen
        << QStringLiteral("form 1");
    QTest::newRow("Ctrl+A on the page: all the page selected")
        << QStringLiteral("body") << int(Qt::Key_A) << int(Qt::ControlModifier)
        << QStringLiteral("getSelection().toString().includes('next') + ' ' + window.keyUps")
        << QStringLiteral("true 1");
}

void WebContactBrowserXvfbTest::KeysOutsideFieldsStayInThePage() {
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    BrowserDialog d;
    QVERIFY(d.Activate());
    QVERIFY(d.Show(m_server->Url("/form.html")));
    QWidget* keys = d.FocusElement(focused);
    QVERIFY(keys);
    // Counts the releases of the key (not of Ctrl): once the page has seen
    // it, the page's answer to the key has come back to the view as well.
    PageText(d.view, QStringLiteral("window.keyUps = 0; addEventListener('keyup', function(e) { "
                                    "if (e.key !== 'Control') ++window.keyUps; }); ''"));
    QTest::keyClick(keys, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE_WITH_TIMEOUT(PageText(d.view, check), expected, kTimeout);
    QCOMPARE(d.stolen, QStringList());
    QVERIFY(d.dialog.isVisible());
}

void WebContactBrowserXvfbTest::CookiesSurviveARestart() {
    m_server->Route("/login", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "session=kept; Max-Age=3600; Path=/");
        response.set_content("<html><body>in</body></html>", "text/html");
    });
    m_server->Page("/mail", "<html><body>mail</body></html>");
    // Kept to the end of the program: the engine may still write to the
    // cache a moment after the profile has gone.
    m_dataDir = std::make_unique<QTemporaryDir>();
    QTemporaryDir& dataDir = *m_dataDir;
    QVERIFY(dataDir.isValid());
    for (int run = 0; run < 2; ++run) {
        QObject owner;
        QWebEngineProfile* profile = MakeContactProfile(dataDir.path(), &owner);
        QCOMPARE(profile->persistentStoragePath(), dataDir.filePath("browser/storage"));
        QCOMPARE(profile->cachePath(), dataDir.filePath("browser/cache"));
        BrowserDialog d(profile);
        QVERIFY(d.Show(m_server->Url(run == 0 ? "/login" : "/mail")));
    }
    const httplib::Headers headers = m_server->LastRequestHeaders("/mail");
    const auto cookie = headers.find("Cookie");
    QVERIFY(cookie != headers.end());
    QCOMPARE(Text(cookie->second), QStringLiteral("session=kept"));
}

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    WebContactBrowserXvfbTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "web_contact_browser_xvfb_test.moc"
