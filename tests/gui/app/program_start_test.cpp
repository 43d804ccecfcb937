// The program itself, started as a user starts it: "--help" and "--version"
// without a display, and a second start with the same data folder that hands
// its document to the first one and ends.
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "fakes/private_home.h"
#include "gui/app/instance_handover.h"

using namespace kestrel;

// Mostly runs the built program as child processes; the socket tests call the handover functions
// in this process.
class ProgramStartTest final : public QObject {
    Q_OBJECT
private slots:
    void HelpAndVersionNeedNoDisplay_data();
    void HelpAndVersionNeedNoDisplay();
    void SocketIsOnePerDataFolder();
    void StaleSocketNeverBlocksAStart();
    void RequestsAreReadAndAnswered();
    void SecondStartHandsItsDocumentOver();
};

namespace {

using test::PrivateHome;

// The environment of a start without any display.
QProcessEnvironment WithoutDisplay() {
    // Removes every variable a Qt start could use to find a display, so help and version must
    // answer without one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// Leaves a socket file at path as a program that crashed leaves it: bound,
// then closed without being removed.
bool LeaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The address is zero-initialised, so a name shorter than sun_path keeps its terminating zero.
    // A longer name fails instead of being cut short.
    if (std::size_t(name.size()) >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    // bind creates the socket file, and closing without unlinking leaves a file that nobody
    // listens on.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

// HandOver on a thread of its own, so that the server here can answer.
bool HandOverFromAnotherThread(const QString& socket, const QString& document) {
    // HandOver waits up to 5000 ms for a reply, which the server in this thread can only send
    // while events are processed. Running it on another thread and pumping events here in 10 ms
    // steps lets both sides work. taken is read only after the thread has ended.
    bool taken = false;
    QThread* thread = QThread::create([&] { taken = HandOver(socket, document, 5000); });
    thread->start();
    while (!thread->wait(QDeadlineTimer(10))) QCoreApplication::processEvents();
    delete thread;
    return taken;
}

}  // namespace

void ProgramStartTest::HelpAndVersionNeedNoDisplay_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");  // the start of standard output
    // expected is a prefix of standard output. KESTREL_VERSION joins the literal through string
    // concatenation.
    QTest::newRow("version") << "--version"
                             << "kestrel " KESTREL_VERSION "\n";
    QTest::newRow("help") << "--help"
                          << "Usage: kestrel [--data-dir DIR] [-f LIST.vaz]\n";
    QTest::newRow("short help") << "-h"
                                << "Usage: kestrel";
}

void ProgramStartTest::HelpAndVersionNeedNoDisplay() {
    QFETCH(QString, option);
    QFETCH(QString, expected);
    QTemporaryDir home;
    QProcess program;
    program.setProcessEnvironment(WithoutDisplay());
    program.start(QStringLiteral(KESTREL_PROGRAM),
                  {QStringLiteral("--data-dir"), home.filePath(QStringLiteral("data")), option});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    QVERIFY2(out.startsWith(expected), qPrintable(out));
    // Standard error must stay empty; any complaint about a missing display fails here.
    QCOMPARE(program.readAllStandardError(), QByteArray());
    if (option != QLatin1String("--version")) QVERIFY(out.contains(QStringLiteral("--data-dir")));
}

// Sets XDG_RUNTIME_DIR for this process and restores it at the end.
void ProgramStartTest::SocketIsOnePerDataFolder() {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("one"));
    const QString second = dir.filePath(QStringLiteral("two"));
    QDir().mkpath(first);
    QDir().mkpath(second);
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(first, link));

    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    const QString socket = HandoverSocketPath(first);
    QVERIFY(socket.startsWith(dir.path() + QStringLiteral("/kestrel-")));
    QVERIFY(socket.endsWith(QStringLiteral(".socket")));
    // A symbolic link to the folder gives the same socket, and another folder gives a different
    // one.
    QCOMPARE(HandoverSocketPath(link), socket);  // the same folder
    QVERIFY(HandoverSocketPath(second) != socket);
    // Without a runtime folder the socket lives in the data folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(QStringLiteral("none"))));
    // A runtime folder that does not exist moves the socket to kestrel.socket inside the data
    // folder.
    QCOMPARE(HandoverSocketPath(first), first + QStringLiteral("/kestrel.socket"));
    qputenv("XDG_RUNTIME_DIR", saved);
}

void ProgramStartTest::StaleSocketNeverBlocksAStart() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kestrel.socket"));
    QVERIFY(LeaveStaleSocket(path));
    // Nobody answers there.
    QVERIFY(!HandOver(path, QString(), 1000));
    // Listen must succeed on the path despite the file left there.
    HandoverServer server;
    QVERIFY(server.Listen(path));
    QSignalSpy requested(&server, &HandoverServer::Requested);
    QVERIFY(HandOverFromAnotherThread(path, QStringLiteral("/d/a.vaz")));
    QTRY_COMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).toString(), QStringLiteral("/d/a.vaz"));
    // No read or write bits for group or others on the socket file.
    QCOMPARE(QFile::permissions(path) &
                 (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFile::Permissions());
}

void ProgramStartTest::RequestsAreReadAndAnswered() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kestrel.socket"));
    HandoverServer server;
    QVERIFY(server.Listen(path));
    QSignalSpy requested(&server, &HandoverServer::Requested);

    // No document: only to the front. A Japanese path comes whole.
    QVERIFY(HandOverFromAnotherThread(path, QString()));
    // A path with non-ASCII characters and a space must arrive unchanged.
    QVERIFY(HandOverFromAnotherThread(path, QStringLiteral("/d/相互 リンク.vaz")));
    QTRY_COMPARE(requested.count(), 2);
    QCOMPARE(requested.at(0).at(0).toString(), QString());
    QCOMPARE(requested.at(1).at(0).toString(), QStringLiteral("/d/相互 リンク.vaz"));

    // Anything else, or too much, is dropped unanswered.
    const QByteArray tooLong = "open\t" + QByteArray(HandoverServer::kMaxRequestBytes + 10, 'a');
    // Each connection sends junk: one a line without a recognised request, the other too long (the
    // "open\t" prefix plus 10 bytes over kMaxRequestBytes). The server closes it without writing
    // anything, and no Requested signal follows.
    for (const QByteArray& junk : {QByteArray("hello\n"), tooLong}) {
        QLocalSocket socket;
        socket.connectToServer(path);
        QVERIFY(socket.waitForConnected(2000));
        socket.write(junk);
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(socket.readAll(), QByteArray());
    }
    QCOMPARE(requested.count(), 2);
}

void ProgramStartTest::SecondStartHandsItsDocumentOver() {
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("data"));
    const QString document = home.filePath(QStringLiteral("二つ目.vaz"));
    QVERIFY(QFile::copy(QStringLiteral(KESTREL_SAMPLE), document));
    const QProcessEnvironment env = PrivateHome(home, QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(env);
    // The first program's output goes straight to the test's output and is never read here.
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(KESTREL_PROGRAM), {QStringLiteral("--data-dir"), data});
    QVERIFY(first.waitForStarted());
    // The first program listens once its window shows.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(env.value(QStringLiteral("XDG_RUNTIME_DIR"))));
    const QString socket = HandoverSocketPath(data);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 60000);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(KESTREL_PROGRAM),
                 {QStringLiteral("--data-dir"), data, QStringLiteral("-f"), document});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    // A handover that worked writes nothing to standard error.
    QCOMPARE(second.readAllStandardError(), QByteArray());

    // The first program opened it: the recent documents say so.
    const QString ini = QDir(data).filePath(QStringLiteral("kestrel.ini"));
    const auto recent = [&ini] {
        return QSettings(ini, QSettings::IniFormat)
            .value(QStringLiteral("RecentFiles/File1"))
            .toString();
    };
    // The first program records the handed-over document as its newest recent file.
    QTRY_COMPARE_WITH_TIMEOUT(recent(), document, 30000);
    QCOMPARE(first.state(), QProcess::Running);

    // A plain second start only brings the first one to the front.
    second.start(QStringLiteral(KESTREL_PROGRAM), {QStringLiteral("--data-dir"), data});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardError(), QByteArray());
    QCOMPARE(first.state(), QProcess::Running);

    // Ends the first program, which otherwise stays running after the test.
    first.terminate();
    QVERIFY(first.waitForFinished(30000));
}

QTEST_MAIN(ProgramStartTest)
#include "program_start_test.moc"
