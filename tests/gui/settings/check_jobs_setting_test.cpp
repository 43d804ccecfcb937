// "同時接続数" of the other-settings window: read from the INI file, stored
// there by "更新", put back by "キャンセル"; and the INI key itself.
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "core/document/vadodediz_list.h"
#include "fakes/fake_prompts.h"
#include "gui/app/window_positions.h"
#include "gui/linkcheck/check_jobs_ini.h"
#include "gui/settings/other_setting_form.h"

using namespace kestrel;
using namespace kestrel::test;

class CheckJobsSettingTest final : public QObject {
    Q_OBJECT
private slots:
    void TheIniKeyIsReadClampedWithADefault() {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("kestrel.ini"));
        QCOMPARE(ReadCheckJobs(ini), 16);  // no file
        const std::pair<const char*, int> cases[] = {
            {"32", 32}, {"1", 1}, {"0", 1}, {"65", 64}, {"-3", 1}, {"many", 16}, {"", 16},
        };
        int n = 0;
        for (const auto& [text, jobs] : cases) {
            // A file of its own per case: the settings layer caches a file by
            // its time and size, which two quick writes of one size share.
            const QString caseIni = dir.filePath(QStringLiteral("case%1.ini").arg(++n));
            QFile file(caseIni);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("[LinkCheck]\nCheckJobs=") + text + "\n");
            file.close();
            QCOMPARE(ReadCheckJobs(caseIni), jobs);
        }
        QVERIFY(WriteCheckJobs(ini, 8));
        QCOMPARE(ReadCheckJobs(ini), 8);
        // A folder that cannot be made: a file stands where it would go.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!WriteCheckJobs(dir.filePath(QStringLiteral("file/kestrel.ini")), 8));
    }

    void TheWindowShowsStoresAndCancelsTheNumber() {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("kestrel.ini"));
        FakePrompts prompts;
        VadodedizList document;
        WindowPositions positions;
        OtherSettingForm form(document, prompts, positions, nullptr);
        form.FormCreate();
        form.SetCheckJobsIni(ini);
        auto* spin = form.findChild<QSpinBox*>(QStringLiteral("CheckJobsSpinBox"));
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 64);
        bool labelled = false;
        for (QLabel* label : form.findChildren<QLabel*>())
            labelled = labelled ||
                       (label->text() == QStringLiteral("同時接続数") && label->buddy() == spin);
        QVERIFY(labelled);

        form.FormShow();
        QCOMPARE(spin->value(), 16);
        spin->setValue(4);
        form.OtherSettingOkButtonClick();
        QCOMPARE(ReadCheckJobs(ini), 4);

        form.FormShow();
        QCOMPARE(spin->value(), 4);
        spin->setValue(9);
        form.OtherSettingCancelButtonClick();
        QCOMPARE(spin->value(), 4);
        QCOMPARE(ReadCheckJobs(ini), 4);
        QVERIFY(prompts.Messages().isEmpty());
    }
};

QTEST_MAIN(CheckJobsSettingTest)
#include "check_jobs_setting_test.moc"
