/*
 * Carries a second start's request to the running program over a local socket. HandoverSocketPath
 * derives the socket path from the data folder, and HandOver is the client, which sends one line
 * and waits for the answer. HandoverServer is the listening side: Accept wires up each new
 * connection, and Read parses one request line, answers "ok" and emits Requested with the document
 * path.
 */
#include "gui/app/instance_handover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace kestrel {
namespace {

// A request is one line: "open", a tab and the document's path in UTF-8
// (nothing after the tab for none). The answer is "ok".
const QByteArray kOpen = QByteArrayLiteral("open\t");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
// A client that sends no complete request in this time is dropped.
constexpr int kIdleMs = 5000;

}  // namespace

QString HandoverSocketPath(const QString& dataDir) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        // Canonicalising makes different spellings of one folder share a socket; canonicalFilePath
        // is empty for a folder that does not exist, so the absolute path is used then.
        QString canonical = QFileInfo(dataDir).canonicalFilePath();
        if (canonical.isEmpty()) canonical = QDir(dataDir).absolutePath();
        const QByteArray hash =
            QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
        // Only the first 24 of the 64 hex digits of the SHA-256 go into the name.
        return QDir(runtime).filePath(
            QStringLiteral("kestrel-%1.socket").arg(QString::fromLatin1(hash.left(24))));
    }
    return QDir(dataDir).filePath(QStringLiteral("kestrel.socket"));
}

bool HandOver(const QString& socketPath, const QString& document, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kOpen + document.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    QByteArray answer;
    // Reads until a newline arrives because the answer may come in several pieces; each wait has
    // its own timeoutMs, so the whole exchange can take longer than one time-out.
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
        answer += socket.readAll();
    }
    return answer == kAnswer;
}

HandoverServer::HandoverServer(QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HandoverServer::Accept);
}

HandoverServer::~HandoverServer() = default;

bool HandoverServer::Listen(const QString& socketPath) {
    QLocalServer::removeServer(socketPath);
    return m_server->listen(socketPath);
}

void HandoverServer::Accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        QTimer::singleShot(kIdleMs, socket, [socket] { socket->abort(); });
        Read(socket);
    }
}

void HandoverServer::Read(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        // No full line yet: a client that has sent more than the limit without a newline is
        // dropped, otherwise the next readyRead tries again.
        if (socket->bytesAvailable() > kMaxRequestBytes) socket->abort();
        return;
    }
    QByteArray line = socket->readLine(kMaxRequestBytes + 1);
    if (!line.endsWith('\n') || !line.startsWith(kOpen)) {
        socket->abort();
        return;
    }
    line.chop(1);
    const QString document = QString::fromUtf8(line.mid(kOpen.size()));
    socket->write(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    emit Requested(document);
}

}  // namespace kestrel
