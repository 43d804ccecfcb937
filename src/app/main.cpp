// kestrel: the mutual-link manager's window program.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QStringList>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/document/vadodediz_list.h"
#include "gui/app/app_context.h"
#include "gui/app/command_line.h"
#include "gui/app/desktop_recent_files.h"
#include "gui/app/error_report.h"
#include "gui/app/instance_handover.h"
#include "gui/app/kestrel_application.h"
#include "gui/app/keychain_credential_store.h"
#include "gui/app/session_credential_store.h"
#include "gui/app/single_instance.h"
#include "gui/main/handover_receiver.h"
#include "gui/main/main_form.h"
#include "gui/main/recovery_keeper.h"
#include "gui/util/fonts.h"
#include "gui/util/qt_clipboard.h"
#include "gui/util/qt_prompts.h"
#include "gui/util/qt_shell.h"

namespace {

QStringList Arguments(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

// Writes text to standard output; the exit code says whether it got there.
int PrintText(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) ==
                             std::size_t(bytes.size()) &&
                         std::fflush(stdout) == 0;
    return written ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kestrel;
    QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTREL_VERSION));
    // The desktop entry and the icon of the menu carry this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(KESTREL_APP_ID));

    // --help and --version answer before anything needs a display.
    const CommandLine commandLine = ParseCommandLine(Arguments(argc, argv));
    if (commandLine.help || commandLine.version)
        return PrintText(commandLine.help ? CommandLineUsage() : VersionLine());

    // The single-instance test comes before anything is shown or connected:
    // a second start hands its document to the running program and ends at
    // once, without a window.
    const QString dataDir = ResolveDataFolder(commandLine.dataDir);
    SingleInstance instance(dataDir);
    if (!instance.TryAcquire() && instance.HeldElsewhere()) {
        const QCoreApplication handover(argc, argv);
        if (!HandOver(HandoverSocketPath(dataDir), CommandLineDocument(commandLine.arguments)))
            std::fprintf(stderr, "kestrel: Kestrel already runs with the data folder %s\n",
                         qPrintable(QDir::toNativeSeparators(dataDir)));
        return EXIT_SUCCESS;
    }

    // The export preview is a Qt WebEngine view: it shares the OpenGL
    // contexts, and its sandbox cannot run under root.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    KestrelApplication app(argc, argv);
    QApplication::setFont(UiFont());
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(KESTREL_APP_ID)));

    QtPrompts prompts;
    QtClipboard clipboard;
    QtShell shell;
    KeychainCredentialStore keychain;
    SessionCredentialStore credentials(&keychain);
    AppContext context;
    context.prompts = &prompts;
    context.clipboard = &clipboard;
    context.shell = &shell;
    context.credentials = &credentials;
    context.dataDir = dataDir;
    context.programDir = QCoreApplication::applicationDirPath();
    context.desktopRecentFiles = DesktopRecentFilesPath();
    context.iniFileName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                          QStringLiteral(".ini");

    ErrorReport report(prompts, [] { QCoreApplication::exit(EXIT_FAILURE); });
    try {
        // The open document lives as long as the program; the window shows it.
        VadodedizList document(&credentials);
        MainForm mainForm(context, &document);
        app.SetErrorReport(&report);
        if (!mainForm.FormCreate()) return EXIT_FAILURE;
        mainForm.SetArguments(commandLine.arguments);
        mainForm.show();
        // An error during the first showing is reported before the event loop
        // runs, where leaving the loop would do nothing: end here.
        if (report.HasReported()) return EXIT_FAILURE;
        // Unsaved changes wait in the data folder; the lock above makes this
        // program the only one that offers the ones a program that died left.
        RecoveryKeeper recovery(document, dataDir);
        recovery.OfferLeftOver(mainForm, AskToRestore);
        // Later starts with the same data folder hand their documents over.
        HandoverServer handover;
        ReceiveHandedOverDocuments(handover, mainForm);
        if (!handover.Listen(HandoverSocketPath(dataDir)))
            qWarning("Kestrel: later starts cannot hand documents over");
        const int code = QApplication::exec();
        app.SetErrorReport(nullptr);
        // A clean exit leaves nothing to recover.
        if (code == EXIT_SUCCESS) recovery.Finish();
        return code;
    } catch (const std::exception& error) {
        // An error of the start itself: the application's standard error box.
        app.SetErrorReport(nullptr);
        QMessageBox::critical(nullptr, QStringLiteral("Kestrel"), ExceptionMessage(error));
        return EXIT_FAILURE;
    }
}
