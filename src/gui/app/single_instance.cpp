#include "gui/app/single_instance.h"

#include <QDir>

namespace kestrel {

SingleInstance::SingleInstance(const QString& dataDir)
    : m_lock(QDir(dataDir).filePath(LockFileName())) {
    // A running program holds the lock for as long as it runs; only a lock of
    // a process that no longer exists counts as stale.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::TryAcquire() {
    if (m_lock.isLocked()) return true;
    const bool locked = m_lock.tryLock(0);
    m_heldElsewhere = !locked && m_lock.error() == QLockFile::LockFailedError;
    return locked;
}

}  // namespace kestrel
