// kestrel-render: prints the document a web page's scripts build.
//
//     kestrel-render [--timeout SECONDS] [--no-sandbox] URL
//
// The link check starts it for a partner page whose raw HTML holds no link
// back but a script: the page is loaded in a headless Qt WebEngine (the
// offscreen platform, no GPU, no plug-ins, an off-the-record profile, no
// window), its scripts run, and the DOM is written to standard output as
// HTML in UTF-8. Exit codes: see kUsage.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QHostAddress>
#include <QStringList>
#include <QUrl>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "render/dom_snapshot.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitLoadFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitOutput = 3;
constexpr int kExitTimedOut = 4;

constexpr int kDefaultTimeoutSeconds = 15;
constexpr int kMaxTimeoutSeconds = 120;

constexpr char kUsage[] =
    "Usage: kestrel-render [OPTIONS] URL\n"
    "Loads the web page URL (http or https) in a headless browser engine, lets its\n"
    "scripts run and prints the document they built, as HTML in UTF-8, on standard\n"
    "output. Nothing is shown and nothing of the page is kept. A page opened on a\n"
    "public address may not reach the local machine or the private network.\n"
    "\n"
    "Options:\n"
    "  --timeout SECONDS  give up after SECONDS (1-120, default 15)\n"
    "  --no-sandbox       run the page without the engine's sandbox (needed as root)\n"
    "  -h, --help         show this help\n"
    "  -v, --version      show the version\n"
    "\n"
    "Exit status:\n"
    "  0  the document was printed\n"
    "  1  the page could not be loaded\n"
    "  2  usage error (bad option or URL; as root without --no-sandbox)\n"
    "  3  standard output could not be written\n"
    "  4  the time ran out before the document was complete\n";

int Usage(const char* message) {
    std::fprintf(stderr, "kestrel-render: %s\n", message);
    std::fputs("Try 'kestrel-render --help'.\n", stderr);
    return kExitUsage;
}

int WriteDocument(const QString& html) {
    const QByteArray bytes = html.toUtf8();
    if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) !=
            static_cast<std::size_t>(bytes.size()) ||
        std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0)
        return kExitOutput;
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kestrel;
    QStringList args;
    for (int i = 0; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
    const QCommandLineOption timeout(QStringLiteral("timeout"), {}, QStringLiteral("SECONDS"));
    const QCommandLineOption noSandbox(QStringLiteral("no-sandbox"), {});
    // Tests only: an address that counts as public, so that a page of a
    // local test server is held to the rule of a public page.
    QCommandLineOption publicAddress(QStringLiteral("test-public-address"), {},
                                     QStringLiteral("IP"));
    publicAddress.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({help, version, timeout, noSandbox, publicAddress});
    if (!parser.parse(args)) return Usage(parser.errorText().toLocal8Bit().constData());
    if (parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? kExitOk : kExitOutput;
    }
    if (parser.isSet(version)) {
        std::puts("kestrel-render " KESTREL_VERSION);
        return std::fflush(stdout) == 0 ? kExitOk : kExitOutput;
    }
    if (parser.positionalArguments().size() != 1) return Usage("one URL expected");
    const QUrl url(parser.positionalArguments().front(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return Usage("the URL must be an http or https address");

    SnapshotOptions options;
    int seconds = kDefaultTimeoutSeconds;
    if (parser.isSet(timeout)) {
        bool ok = false;
        seconds = parser.value(timeout).toInt(&ok);
        if (!ok || seconds < 1 || seconds > kMaxTimeoutSeconds)
            return Usage("--timeout takes a number of seconds from 1 to 120");
    }
    options.capMs = seconds * 1000;
    std::set<std::string> publicAddresses;
    for (const QString& ip : parser.values(publicAddress)) {
        if (QHostAddress(ip).isNull()) return Usage("--test-public-address takes an IP address");
        publicAddresses.insert(ip.toStdString());
    }
    if (!publicAddresses.empty()) {
        options.isInternalAddress = [publicAddresses](std::string_view ip) {
            return publicAddresses.count(std::string(ip)) == 0 && IsInternalAddress(ip);
        };
    }

    // The engine's sandbox cannot run as root; it is turned off only when
    // the caller says so.
    if (parser.isSet(noSandbox)) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    } else if (::geteuid() == 0) {
        return Usage("as root, run with --no-sandbox");
    }
    // No window system, no GPU; the engine reads its switches from here and
    // from the program's arguments, so it is given none of the user's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--disable-gpu --disable-gpu-compositing --disable-extensions --mute-audio "
            "--no-first-run --disable-background-networking --disable-sync "
            "--disable-component-update --disable-default-apps");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    QGuiApplication app(appArgc, appArgv);

    int code = kExitLoadFailed;
    QString document;
    {
        DomSnapshot snapshot(url, options);
        QObject::connect(&snapshot, &DomSnapshot::Finished,
                         [&](SnapshotOutcome outcome, const QString& html) {
                             switch (outcome) {
                                 case SnapshotOutcome::kTaken:
                                     code = kExitOk;
                                     document = html;
                                     break;
                                 case SnapshotOutcome::kLoadFailed:
                                     code = kExitLoadFailed;
                                     break;
                                 case SnapshotOutcome::kTimedOut:
                                     code = kExitTimedOut;
                                     break;
                             }
                             QCoreApplication::exit(code);
                         });
        snapshot.Start();
        QGuiApplication::exec();
        if (code == kExitOk) code = WriteDocument(document);
        std::fflush(stdout);
        // A page whose script never ends holds its renderer: the engine is
        // not waited for. Its helper processes end with the lost connection.
        if (code == kExitTimedOut) std::_Exit(code);
    }
    return code;
}
