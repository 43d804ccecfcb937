/*
 * Stores secrets in the desktop keyring through QtKeychain and waits for each job synchronously.
 * Get, Set and Remove each build a job with NewJob and run it with RunJob in a local event loop
 * bounded by the time-out. They then copy the job's error into m_lastError and, for Get, return
 * its bytes.
 */
#include "gui/app/keychain_credential_store.h"

#include <QByteArray>
#include <QEventLoop>
#include <QTimer>

#include <memory>

#include <qt6keychain/keychain.h>

namespace kestrel {
namespace {

template <typename Job>
std::unique_ptr<Job> NewJob(const QString& service, const std::string& key) {
    auto job = std::make_unique<Job>(service);
    // With auto-delete off, the job outlives finished(), so its error and data can be read
    // afterwards; RunJob takes over deletion only when the job times out.
    job->setAutoDelete(false);
    // With the insecure fallback off, a missing keyring makes the job fail instead of putting the
    // secret somewhere else.
    job->setInsecureFallback(false);
    job->setKey(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    return job;
}

// Runs a job to its end or until the time-out; false on time-out. A job that
// times out is let go: it finishes by itself and then deletes itself.
template <typename Job>
bool RunJob(std::unique_ptr<Job>& job, int timeoutMs) {
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // finished may already be true if the job ended inside start(), and then the loop is skipped;
    // user input is excluded so no window reacts while waiting.
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        Job* running = job.release();
        QObject::connect(running, &QKeychain::Job::finished, running, &QObject::deleteLater);
    }
    return finished;
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, int timeoutMs)
    : m_service(std::move(service)), m_timeoutMs(timeoutMs) {}

std::optional<std::string> KeychainCredentialStore::Get(const std::string& key) {
    auto job = NewJob<QKeychain::ReadPasswordJob>(m_service, key);
    if (!RunJob(job, m_timeoutMs)) {
        m_lastError = QStringLiteral("time-out");
        return std::nullopt;
    }
    const QKeychain::Error error = job->error();
    m_lastError = error == QKeychain::NoError ? QString() : job->errorString();
    if (error != QKeychain::NoError) return std::nullopt;
    const QByteArray data = job->binaryData();
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

bool KeychainCredentialStore::Set(const std::string& key, const std::string& secret) {
    auto job = NewJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setBinaryData(QByteArray(secret.data(), static_cast<qsizetype>(secret.size())));
    if (!RunJob(job, m_timeoutMs)) {
        m_lastError = QStringLiteral("time-out");
        return false;
    }
    const bool ok = job->error() == QKeychain::NoError;
    m_lastError = ok ? QString() : job->errorString();
    return ok;
}

bool KeychainCredentialStore::Remove(const std::string& key) {
    auto job = NewJob<QKeychain::DeletePasswordJob>(m_service, key);
    if (!RunJob(job, m_timeoutMs)) {
        m_lastError = QStringLiteral("time-out");
        return false;
    }
    const QKeychain::Error error = job->error();
    m_lastError = error == QKeychain::NoError ? QString() : job->errorString();
    // A key that was never stored counts as removed, though LastError still holds the keyring's
    // text for it.
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

}  // namespace kestrel
