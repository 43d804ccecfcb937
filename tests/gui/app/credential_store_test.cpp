// The credential stores of the program: the session store over a keyring
// that works or fails, and the desktop keyring itself, which must fail
// cleanly (within its time-out) where no keyring answers and never fall back
// to a plain-text file.
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>

#include "core/settings/credential_store.h"
#include "gui/app/keychain_credential_store.h"
#include "gui/app/session_credential_store.h"

using namespace kestrel;

class CredentialStoreTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void SessionStoreHandsSecretsToTheKeyring();
    void SessionStoreKeepsWhatTheKeyringRefuses();
    void KeychainRoundTripsOrFailsWithinItsTimeOut();
};

namespace {

// A keyring that can be switched off.
class SwitchableKeyring final : public CredentialStore {
public:
    bool working = true;
    MemoryCredentialStore inner;
    std::optional<std::string> Get(const std::string& key) override {
        return working ? inner.Get(key) : std::nullopt;
    }
    bool Set(const std::string& key, const std::string& secret) override {
        return working && inner.Set(key, secret);
    }
    bool Remove(const std::string& key) override { return working && inner.Remove(key); }
};

}  // namespace

void CredentialStoreTest::SessionStoreHandsSecretsToTheKeyring() {
    SwitchableKeyring keyring;
    SessionCredentialStore store(&keyring);
    QVERIFY(store.Set("doc|BBSPasswordEdit", "\x83\x70\x83\x58"));  // Shift_JIS bytes
    QCOMPARE(keyring.inner.Get("doc|BBSPasswordEdit"),
             std::optional<std::string>("\x83\x70\x83\x58"));
    QCOMPARE(store.Get("doc|BBSPasswordEdit"), std::optional<std::string>("\x83\x70\x83\x58"));
    QCOMPARE(store.SessionOnlyCount(), std::size_t{0});
    QVERIFY(!store.TakeFailureNotice());
    QVERIFY(store.Remove("doc|BBSPasswordEdit"));
    QCOMPARE(store.Get("doc|BBSPasswordEdit"), std::nullopt);
}

void CredentialStoreTest::SessionStoreKeepsWhatTheKeyringRefuses() {
    SwitchableKeyring keyring;
    SessionCredentialStore store(&keyring);
    QVERIFY(store.Set("doc|WebMailPasswordEdit", "old"));
    keyring.working = false;
    QVERIFY(!store.Set("doc|WebMailPasswordEdit", "new"));
    // The newer secret wins over what the keyring still holds.
    QCOMPARE(store.Get("doc|WebMailPasswordEdit"), std::optional<std::string>("new"));
    QCOMPARE(store.SessionOnlyCount(), std::size_t{1});
    QVERIFY(store.TakeFailureNotice());
    QVERIFY(!store.Set("doc|BBSPasswordEdit", "x"));
    QVERIFY(!store.TakeFailureNotice());  // said once

    // Back online: the secret goes to the keyring and leaves the memory.
    keyring.working = true;
    QVERIFY(store.Set("doc|WebMailPasswordEdit", "newer"));
    QCOMPARE(keyring.inner.Get("doc|WebMailPasswordEdit"), std::optional<std::string>("newer"));
    QCOMPARE(store.SessionOnlyCount(), std::size_t{1});

    // Without any keyring every secret lives in memory.
    SessionCredentialStore memoryOnly(nullptr);
    QVERIFY(!memoryOnly.Set("k", "v"));
    QCOMPARE(memoryOnly.Get("k"), std::optional<std::string>("v"));
    QVERIFY(memoryOnly.Remove("k"));
    QCOMPARE(memoryOnly.Get("k"), std::nullopt);
}

void CredentialStoreTest::KeychainRoundTripsOrFailsWithinItsTimeOut() {
    // A service name of its own, so that a real keyring is not cluttered.
    KeychainCredentialStore keychain(QStringLiteral("KestrelTest"), 3000);
    const std::string key = "/tmp/kestrel-test.vaz|BBSPasswordEdit";
    const std::string secret = "\x83\x70\x83\x58\x83\x8f\x81\x5b\x83\x68";
    QElapsedTimer timer;
    timer.start();
    const bool stored = keychain.Set(key, secret);
    if (stored) {
        QCOMPARE(keychain.Get(key), std::optional<std::string>(secret));
        QVERIFY(keychain.Remove(key));
        QCOMPARE(keychain.Get(key), std::nullopt);
    } else {
        QVERIFY(!keychain.LastError().isEmpty());
        QCOMPARE(keychain.Get(key), std::nullopt);
        // No plain-text fallback appeared in the configuration folder.
        const QDir config(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        QVERIFY(config.entryList({QStringLiteral("*KestrelTest*")}, QDir::Files).isEmpty());
    }
    QVERIFY(timer.elapsed() < 30000);
}

QTEST_MAIN(CredentialStoreTest)
#include "credential_store_test.moc"
