// The program-wide error report: an error escaping any handler reaches the
// application object, which shows the report naming the traced function
// entered last and ends the program (here: counts the request to end).
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

#include "core/util/function_id.h"
#include "fakes/fake_prompts.h"
#include "gui/app/error_report.h"
#include "gui/app/kestrel_application.h"

using namespace kestrel;

namespace {

// A grid stand-in whose key handler fails.
class FailingGrid final : public QWidget {
protected:
    void keyPressEvent(QKeyEvent*) override {
        SetCurrentFunctionId(kFnMainFormVadodedizStringGridKeyDown);
        throw std::runtime_error("vector::_M_range_check: __n (which is 5) >= this->size()");
    }
};

// The cast holds only because main below creates a KestrelApplication.
KestrelApplication* App() {
    return static_cast<KestrelApplication*>(qApp);
}

}  // namespace

class ErrorReportTest final : public QObject {
    Q_OBJECT
private slots:
    void ReportTextNamesTheFunction();
    void ExceptionMessagesAreDecoded();
    void ErrorInAGridHandlerIsReportedAndEndsTheProgram();
    void ErrorInAQueuedCallIsReportedOnce();
};

void ErrorReportTest::ReportTextNamesTheFunction() {
    // The report is three lines joined by newlines: a fixed heading, the function name and the
    // message.
    QCOMPARE(ErrorReportText("MainForm_FormClose", QStringLiteral("disk full")),
             QStringLiteral(
                 "エラーが発生しました！プログラムを終了します！\nMainForm_FormClose\ndisk full"));
    // An empty function name leaves an empty middle line, so the message keeps its three-line
    // shape.
    QCOMPARE(ErrorReportText("", QStringLiteral("x")),
             QStringLiteral("エラーが発生しました！プログラムを終了します！\n\nx"));
}

// The same two characters, once as UTF-8 bytes and once as Shift_JIS bytes, must decode to one and
// the same string.
void ErrorReportTest::ExceptionMessagesAreDecoded() {
    QCOMPARE(ExceptionMessage(std::runtime_error("plain ascii")), QStringLiteral("plain ascii"));
    QCOMPARE(ExceptionMessage(std::runtime_error("\xE8\xA1\xA8\xE7\xA4\xBA")),  // UTF-8 "表示"
             QStringLiteral("表示"));
    QCOMPARE(ExceptionMessage(std::runtime_error("\x95\x5C\x8E\xA6")),  // Shift_JIS "表示"
             QStringLiteral("表示"));
}

void ErrorReportTest::ErrorInAGridHandlerIsReportedAndEndsTheProgram() {
    test::FakePrompts prompts;
    int endRequests = 0;
    // The callback stands in for ending the program and only counts requests.
    ErrorReport report(prompts, [&endRequests] { ++endRequests; });
    App()->SetErrorReport(&report);

    FailingGrid grid;
    grid.show();
    SetCurrentFunctionId(kFnMainFormFormCreate);
    // The key event goes to keyPressEvent, and the exception escapes the handler to the
    // application object.
    QTest::keyClick(&grid, Qt::Key_Down);

    QCOMPARE(prompts.Messages().size(), 1);
    QCOMPARE(int(prompts.Messages().first().look), int(MessageLook::Error));
    QCOMPARE(prompts.Messages().first().text,
             QStringLiteral("エラーが発生しました！プログラムを終了します！\n"
                            "MainForm_VadodedizStringGridKeyDown\n"
                            "vector::_M_range_check: __n (which is 5) >= this->size()"));
    QCOMPARE(endRequests, 1);
    QVERIFY(report.HasReported());
    App()->SetErrorReport(nullptr);
}

void ErrorReportTest::ErrorInAQueuedCallIsReportedOnce() {
    test::FakePrompts prompts;
    int endRequests = 0;
    ErrorReport report(prompts, [&endRequests] { ++endRequests; });
    App()->SetErrorReport(&report);

    QObject receiver;
    // Queues two calls that both throw. Nothing runs until events are processed.
    for (int i = 0; i < 2; ++i) {
        QMetaObject::invokeMethod(
            &receiver,
            [] {
                SetCurrentFunctionId(kFnMainFormMenuFileOpenClick);
                throw std::runtime_error("read error");
            },
            Qt::QueuedConnection);
    }
    // Two passes make sure both queued calls have run.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    // The second error arrives while the program is ending: not shown again.
    QCOMPARE(prompts.Messages().size(), 1);
    QCOMPARE(prompts.LastText(), QStringLiteral("エラーが発生しました！プログラムを終了します！\n"
                                                "MainForm_MenuFileOpenClick\nread error"));
    // The second error neither shows a report nor asks again to end.
    QCOMPARE(endRequests, 1);
    App()->SetErrorReport(nullptr);
}

// Its own main instead of QTEST_MAIN, so that the application object is a KestrelApplication for
// App() to cast.
int main(int argc, char** argv) {
    KestrelApplication app(argc, argv);
    ErrorReportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "error_report_test.moc"
