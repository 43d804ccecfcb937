// "同時接続数" of the other-settings window: read from the INI file, stored
// there by "更新", put back by "キャンセル".
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "core/document/vadodediz_list.h"
#include "fakes/fake_prompts.h"
#include "gui/app/window_positions.h"
#include "gui/linkcheck/link_check_ini.h"
#include "gui/settings/other_setting_form.h"

using namespace kestrel;
using namespace kestrel::test;

class CheckJobsSettingTest final : public QObject {
    Q_OBJECT
private slots:
    // One window runs through showing, storing and cancelling. The spin box is checked against the
    // INI file after each step, and the INI file sits in a temporary directory that is removed
    // when the test ends.
    void TheWindowShowsStoresAndCancelsTheNumber() {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("kestrel.ini"));
        FakePrompts prompts;
        VadodedizList document;
        WindowPositions positions;
        OtherSettingForm form(document, prompts, positions, nullptr);
        form.FormCreate();
        // The INI path is set after FormCreate and before the first FormShow, so that showing
        // reads the temporary file.
        form.SetCheckJobsIni(ini);
        auto* spin = form.findChild<QSpinBox*>(QStringLiteral("CheckJobsSpinBox"));
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 64);
        // The caption must be a QLabel whose buddy is this same spin box, not just any label with
        // that text.
        bool labelled = false;
        for (QLabel* label : form.findChildren<QLabel*>())
            labelled = labelled ||
                       (label->text() == QStringLiteral("同時接続数") && label->buddy() == spin);
        QVERIFY(labelled);

        // No file exists yet at the first showing, so the spin box is expected to hold 16.
        form.FormShow();
        QCOMPARE(spin->value(), 16);
        spin->setValue(4);
        form.OtherSettingOkButtonClick();
        QCOMPARE(ReadCheckJobs(ini), 4);

        form.FormShow();
        QCOMPARE(spin->value(), 4);
        spin->setValue(9);
        // The 9 typed before "キャンセル" must give way to the stored 4, both in the spin box and in
        // the file, and no prompt may appear.
        form.OtherSettingCancelButtonClick();
        QCOMPARE(spin->value(), 4);
        QCOMPARE(ReadCheckJobs(ini), 4);
        QVERIFY(prompts.Messages().isEmpty());
    }
};

QTEST_MAIN(CheckJobsSettingTest)
#include "check_jobs_setting_test.moc"
