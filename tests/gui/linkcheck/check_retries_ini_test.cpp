// The retries of the window's link check: the INI keys, clamped, with the
// defaults of kestrel-cli when missing or not numbers.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "gui/linkcheck/check_retries_ini.h"

using namespace kestrel;

class CheckRetriesIniTest final : public QObject {
    Q_OBJECT
private slots:
    void TheKeysAreReadClampedWithTheDefaults() {
        QTemporaryDir dir;
        // A missing file gives the defaults: one retry and 30 seconds.
        const CheckRetries none = ReadCheckRetries(dir.filePath(QStringLiteral("none.ini")));
        QCOMPARE(none.retries, 1);
        QCOMPARE(none.wait.count(), 30000);
        struct Case {
            const char* retries;
            const char* wait;
            int wantRetries;
            int wantSeconds;
        };
        const Case cases[] = {
            {"3", "5", 3, 5},   {"0", "0", 0, 0}, {"11", "4000", 10, 3600},
            {"-1", "-5", 0, 0}, {"x", "", 1, 30},
        };
        int n = 0;
        for (const Case& c : cases) {
            // Each case writes its own file, so no key of an earlier case is read.
            const QString ini = dir.filePath(QStringLiteral("case%1.ini").arg(++n));
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("[LinkCheck]\nRetries=") + c.retries +
                       "\nRetryWaitSeconds=" + c.wait + "\n");
            file.close();
            const CheckRetries r = ReadCheckRetries(ini);
            QCOMPARE(r.retries, c.wantRetries);
            // The wait is held in milliseconds: 5 seconds reads as 5000.
            QCOMPARE(r.wait.count(), c.wantSeconds * 1000);
        }
    }
};

// Only reads INI files, so no widget application is needed.
QTEST_GUILESS_MAIN(CheckRetriesIniTest)
#include "check_retries_ini_test.moc"
