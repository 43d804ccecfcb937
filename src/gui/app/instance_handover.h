#pragma once
// The hand-over between two starts of the program with the same data folder:
// the lock file (SingleInstance) decides which start runs; a second start
// hands the document it was asked to open to the running program over a
// local socket and ends. The running program listens on that socket; only
// the holder of the lock does, so a socket left behind by a program that
// crashed is removed and never blocks a start.

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace kestrel {

// The socket of dataDir: in $XDG_RUNTIME_DIR (a name made from a hash of the
// data folder's canonical path) when that folder exists, else in the data
// folder itself.
QString HandoverSocketPath(const QString& dataDir);

// A second start: asks the program listening at socketPath to come to the
// front and open document (an absolute path; empty for none). True when it
// answered that it took the request.
bool HandOver(const QString& socketPath, const QString& document, int timeoutMs = 5000);

class HandoverServer final : public QObject {
    Q_OBJECT
public:
    explicit HandoverServer(QObject* parent = nullptr);
    ~HandoverServer() override;

    // Listens at socketPath, for this user only, after removing whatever a
    // program that ended left there (the caller holds the data folder's
    // lock). False when listening failed: the program runs without the
    // hand-over.
    bool Listen(const QString& socketPath);

    // The longest request accepted; a longer one is dropped.
    static constexpr qsizetype kMaxRequestBytes = 64 * 1024;

signals:
    // A second start asked for the front; document is empty or the absolute
    // path it was given.
    void Requested(const QString& document);

private:
    void Accept();
    void Read(QLocalSocket* socket);

    QLocalServer* m_server;
};

}  // namespace kestrel
