// Windows that hold a real web view, opened, closed and opened again from the
// main window on X, in both orders: the export window after its code window
// had shown a preview (once ended the program in the export window's first
// paint), and the four contact windows before and after it. A failure here is
// usually the process ending with a signal, not an assertion. Runs on X; by
// hand also under a Wayland compositor (QT_QPA_PLATFORM=wayland).
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <functional>

#include "core/contact/write_support.h"
#include "core/support/local_http_server.h"
#include "core/support/sjis_literal.h"
#include "fakes/test_context.h"
#include "gui/contact/bbs_write_support2_form.h"
#include "gui/contact/bbs_write_support_form.h"
#include "gui/contact/contact_commands.h"
#include "gui/contact/user_page_form.h"
#include "gui/export/export_commands.h"
#include "gui/export/export_create_html_form.h"
#include "gui/export/export_form.h"
#include "gui/export/style_texts_panel.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/main/main_form.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

constexpr int kWaitMs = 20000;

// KESTREL_REOPEN_CYCLES raises the number of rounds (20 for a long run).
int Cycles() {
    const int asked = qEnvironmentVariableIntValue("KESTREL_REOPEN_CYCLES");
    return asked > 0 ? asked : 2;
}

// Runs act as soon as a modal window of the given type is up, once.
template <typename Window>
void WhenShown(Window* window, std::function<void(Window*)> act) {
    auto* timer = new QTimer(window);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, window, [timer, window, act] {
        if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
            return;
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start();
}

struct Program {
    LocalHttpServer server;
    TestContext t;
    MainForm form{t.context};
    ExportCommands* exports = form.findChild<ExportCommands*>();
    ContactCommands* contacts = form.findChild<ContactCommands*>();

    Program() {
        server.Page("/bbs",
                    "<html><body><form><textarea name=\"m\"></textarea></form></body></html>");
        form.Basic().CustomStyles = {{"mine", "<ul>", "<li><a href=\"##U\">##S</a></li>", "</ul>"}};
        VadodedizDataSource& store = form.Document().Store();
        for (int i = 1; i <= 10; ++i) {
            VadodedizDataSet r;
            r.EntryId = "26A00" + std::to_string(i - 1);
            r.SiteName = S("猫の部屋") + std::to_string(i);
            r.SiteUrl = server.Url("/");
            r.ContactForm = server.Url("/bbs");
            store.DataSet = r;
            store.AddRecord();
            store.WriteRecord(store.CurrentIndex());
        }
        form.Rows().DisplayRecords(std::nullopt);
        form.show();
    }

    // The export window, the custom style, "コード作成" with its preview shown
    // and closed with "キャンセル", a line typed into 【フッタ】, "キャンセル".
    bool ExportRound() {
        bool codeShown = false;
        bool previewShown = false;
        ExportForm* exportForm = exports->Export();
        ExportCreateHtmlForm* code = exports->CreateHtml();
        WhenShown<ExportCreateHtmlForm>(code, [&](ExportCreateHtmlForm* window) {
            codeShown = true;
            auto* view = window->findChild<QWebEngineView*>();
            QSignalSpy loaded(view, &QWebEngineView::loadFinished);
            QTest::mouseClick(window->DisplayButton(), Qt::LeftButton);
            previewShown = QTest::qWaitFor([&] { return loaded.count() > 0; }, kWaitMs);
            QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
        });
        WhenShown<ExportForm>(exportForm, [&](ExportForm* window) {
            window->StyleComboBox()->setCurrentIndex(window->StyleComboBox()->count() - 1);
            QTest::mouseClick(window->CreateCodeButton(), Qt::LeftButton);
            QPlainTextEdit* footer = window->Texts()->FooterMemo();
            footer->setFocus();
            // A headless Wayland compositor has no keyboard: Qt's input
            // method there ends the program on a made-up key event.
            if (QGuiApplication::platformName() == QLatin1String("wayland"))
                footer->insertPlainText(QStringLiteral("<p>end</p>"));
            else
                QTest::keyClicks(footer, QStringLiteral("<p>end</p>"));
            QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
        });
        form.Command(QStringLiteral("MenuFileExportHtml"))->trigger();
        return codeShown && previewShown;
    }

    // Each contact window opened over the main window and closed with "閉じる".
    int ContactRound() {
        int shown = 0;
        const auto close = [&](ContactSupportForm* window) {
            ++shown;
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ReturnButton")),
                              Qt::LeftButton);
        };
        ContactSupportForm* windows[] = {contacts->WriteSupport(), contacts->WriteSupport2(),
                                         contacts->WebMail(), contacts->UserBBS()};
        for (ContactSupportForm* window : windows) WhenShown<ContactSupportForm>(window, close);
        contacts->WriteSupport()->ShowModal(form.Rows().Row(1));
        contacts->WriteSupport2()->ShowModal(WriteSequence(
            BuildWriteSequence(form.Document().Store(), form.Document().Order(), 1, 3)));
        contacts->WebMail()->ShowModal();
        contacts->UserBBS()->ShowModal();
        return shown;
    }
};

}  // namespace

class WebViewReopenXvfbTest final : public QObject {
    Q_OBJECT
private slots:
    void ExportWindowAfterItsCodeWindow();
    void ContactWindowsThenExportThenContactWindows();
};

void WebViewReopenXvfbTest::ExportWindowAfterItsCodeWindow() {
    Program p;
    QVERIFY(QTest::qWaitForWindowExposed(&p.form));
    for (int i = 0; i < Cycles(); ++i) QVERIFY(p.ExportRound());
    // The code window stands over the export window without being its child.
    ExportCreateHtmlForm* code = p.exports->CreateHtml();
    QVERIFY(code->parentWidget() == nullptr);
    QCOMPARE(code->windowHandle()->transientParent(), p.exports->Export()->windowHandle());
}

void WebViewReopenXvfbTest::ContactWindowsThenExportThenContactWindows() {
    Program p;
    QVERIFY(QTest::qWaitForWindowExposed(&p.form));
    for (int i = 0; i < Cycles(); ++i) {
        QCOMPARE(p.ContactRound(), 4);
        QVERIFY(p.ExportRound());
        QCOMPARE(p.ContactRound(), 4);
    }
    // The main window survives being minimised and restored with them all
    // made (a Wayland program cannot restore itself from the task bar).
    if (QGuiApplication::platformName() == QLatin1String("wayland")) return;
    p.form.showMinimized();
    QTest::qWait(200);
    p.form.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&p.form));
    QVERIFY(p.ExportRound());
}

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    WebViewReopenXvfbTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "web_view_reopen_xvfb_test.moc"
