#pragma once
// One running program per data folder: a lock file in the data folder. A
// second start finds the lock held and ends at once. A lock left behind by a
// program that crashed is taken over.

#include <QLockFile>
#include <QString>

namespace kestrel {

class SingleInstance final {
public:
    explicit SingleInstance(const QString& dataDir);

    // True when this process now holds the lock (or already held it).
    bool TryAcquire();
    // True when the lock could not be taken because another program holds it.
    bool HeldElsewhere() const { return m_heldElsewhere; }

    static QString LockFileName() { return QStringLiteral("kestrel.lock"); }

private:
    QLockFile m_lock;
    bool m_heldElsewhere = false;
};

}  // namespace kestrel
