// The link check's INI settings: each key read clamped, with its default when
// the file, the path or the key is missing or the value is no number; and the
// window's two settings written back.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "gui/linkcheck/link_check_ini.h"

using namespace kestrel;

class LinkCheckIniTest final : public QObject {
    Q_OBJECT
private slots:
    void MissingFileOrPathGivesTheDefaults() {
        QTemporaryDir dir;
        for (const QString& ini : {dir.filePath(QStringLiteral("none.ini")), QString()}) {
            const LinkCheckIni read = ReadLinkCheckIni(ini);
            QCOMPARE(read.jobs, 16);
            QCOMPARE(read.retries.retries, 1);
            QCOMPARE(read.retries.wait.count(), 30000);
            QVERIFY(!read.renderPages);
        }
    }

    void TheKeysAreReadClampedWithTheDefaults() {
        QTemporaryDir dir;
        struct Case {
            const char* jobs;
            const char* retries;
            const char* wait;
            const char* render;
            int wantJobs;
            int wantRetries;
            int wantSeconds;
            bool wantRender;
        };
        const Case cases[] = {
            {"32", "3", "5", "true", 32, 3, 5, true},    {"1", "0", "0", "false", 1, 0, 0, false},
            {"0", "11", "4000", "1", 1, 10, 3600, true}, {"65", "-1", "-5", "0", 64, 0, 0, false},
            {"-3", "x", "", "", 1, 1, 30, false},        {"many", "", "", "", 16, 1, 30, false},
            {"", "", "", "", 16, 1, 30, false},
        };
        int n = 0;
        for (const Case& c : cases) {
            // A file of its own per case: the settings layer caches a file by
            // its time and size, which two quick writes of one size share.
            const QString ini = dir.filePath(QStringLiteral("case%1.ini").arg(++n));
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("[LinkCheck]\nCheckJobs=") + c.jobs + "\nRetries=" + c.retries +
                       "\nRetryWaitSeconds=" + c.wait + "\nRenderScriptPages=" + c.render + "\n");
            file.close();
            const LinkCheckIni read = ReadLinkCheckIni(ini);
            QCOMPARE(read.jobs, c.wantJobs);
            QCOMPARE(read.retries.retries, c.wantRetries);
            QCOMPARE(read.retries.wait.count(), c.wantSeconds * 1000);
            QCOMPARE(read.renderPages, c.wantRender);
        }
    }

    void WrittenSettingsAreReadBack() {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("kestrel.ini"));
        QVERIFY(WriteCheckJobs(ini, 8));
        QCOMPARE(ReadCheckJobs(ini), 8);
        QVERIFY(WriteRenderPages(ini, true));
        QVERIFY(ReadRenderPages(ini));
        QCOMPARE(ReadCheckJobs(ini), 8);
        QVERIFY(WriteRenderPages(ini, false));
        QVERIFY(!ReadRenderPages(ini));
        // A folder that cannot be made: a file stands where it would go.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!WriteCheckJobs(dir.filePath(QStringLiteral("file/kestrel.ini")), 8));
        QVERIFY(!WriteRenderPages(dir.filePath(QStringLiteral("file/kestrel.ini")), true));
    }
};

QTEST_GUILESS_MAIN(LinkCheckIniTest)
#include "link_check_ini_test.moc"
