// The preview of the code window in a real Qt WebEngine view: the code of a
// fixed style is shown as a page (Shift_JIS read correctly), and a second
// showing reloads the same file.
#include <unistd.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "core/export/export_code.h"
#include "core/settings/insert_box_list.h"
#include "core/support/sjis_literal.h"
#include "fakes/page_script.h"
#include "fakes/test_context.h"
#include "gui/export/export_create_html_form.h"
#include "gui/export/export_preview_file.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "web/web_preview_browser.h"

using namespace kestrel;
using namespace kestrel::test;

class ExportPreviewXvfbTest final : public QObject {
    Q_OBJECT
private slots:
    void ShowsTheCodeAsAPage();
};

void ExportPreviewXvfbTest::ShowsTheCodeAsAPage() {
    TestContext t;
    ExportPreviewFile preview(t.context.dataDir);
    // The skeleton must be written before the form exists, and the test stops if it cannot be.
    QVERIFY(preview.WriteSkeleton());
    WebPreviewBrowser* browser = nullptr;
    // The factory records the browser it builds so the test can reach the web view. The form calls
    // it during construction, which is why browser is set right after.
    ExportCreateHtmlForm form(
        t.prompts, t.clipboard, preview,
        [&](QWidget* parent) {
            auto made = std::make_unique<WebPreviewBrowser>(parent);
            browser = made.get();
            return made;
        },
        {}, nullptr);
    QVERIFY(browser);
    QWebEngineView* view = browser->View();

    std::vector<CustomStyle> custom;
    // With no custom styles, At(1) is a built-in style; its code has a table row, a bold name and
    // a link, as the checks below show.
    const ExportStyleList styles(custom);
    VadodedizDataSource store;
    VadodedizDataSet r;
    r.EntryId = "26A001";
    r.SiteName = S("猫の部屋");
    r.SiteUrl = "http://cat.example/";
    r.Summary = S("猫の写真です");
    store.DataSet = r;
    store.AddRecord();
    store.WriteRecord(store.CurrentIndex());
    DisplayOrder order;
    VadodedizGridRows rows(store, order);
    // The grid rows are filled before GenerateExportCode reads the display order.
    rows.DisplayRecords(std::nullopt);
    form.SetCode(
        GenerateExportCode(store, order, InsertBoxList(), ExportRange::kWhole, styles.At(1)));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The spy is attached before the click so the load signal cannot be missed. The 30 s limit
    // allows for Qt WebEngine starting up.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    form.DisplayButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, 30000);
    // The first argument of loadFinished is the success flag.
    QVERIFY(loaded.last().at(0).toBool());
    QCOMPARE(view->url(), QUrl::fromLocalFile(preview.Path()));
    QCOMPARE(view->title(), QStringLiteral("リンク集"));
    QCOMPARE(PageText(view, QStringLiteral("document.querySelectorAll('table tr').length")),
             QStringLiteral("1"));
    QCOMPARE(PageText(view, QStringLiteral("document.querySelector('b').textContent")),
             QStringLiteral("猫の部屋"));
    QCOMPARE(PageText(view, QStringLiteral("document.querySelector('a').href")),
             QStringLiteral("http://cat.example/"));

    // An edit by hand, shown again: the same file, reloaded.
    form.Memo1()->setPlainText(QStringLiteral("<p id=\"x\">二度目</p>"));
    // Counts the loads so far, so the wait below needs a new load and is not satisfied by the
    // first one.
    const int before = static_cast<int>(loaded.count());
    form.DisplayButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > before, 30000);
    QCOMPARE(PageText(view, QStringLiteral("document.getElementById('x').textContent")),
             QStringLiteral("二度目"));
    // A screenshot is saved only when the environment variable names a file.
    if (qEnvironmentVariableIsSet("KESTREL_SCREENSHOT"))
        form.grab().save(qEnvironmentVariable("KESTREL_SCREENSHOT"));
}

int main(int argc, char** argv) {
    // Qt WebEngine needs context sharing set before the QApplication is created. Chromium's
    // sandbox will not run as root, so it is switched off in that case.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    ExportPreviewXvfbTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "export_preview_xvfb_test.moc"
