// "スクリプトで作られるページも調べる" of the other-settings window: off by
// default, read from the INI file, stored there by "更新", put back by
// "キャンセル".
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>

#include "core/document/vadodediz_list.h"
#include "fakes/fake_prompts.h"
#include "gui/app/window_positions.h"
#include "gui/linkcheck/link_check_ini.h"
#include "gui/settings/other_setting_form.h"

using namespace kestrel;
using namespace kestrel::test;

class ScriptPagesSettingTest final : public QObject {
    Q_OBJECT
private slots:
    void TheWindowShowsStoresAndCancelsTheSwitch() {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("kestrel.ini"));
        FakePrompts prompts;
        VadodedizList document;
        WindowPositions positions;
        OtherSettingForm form(document, prompts, positions, nullptr);
        form.FormCreate();
        // Pointing the form at an INI file inside the temporary directory keeps every read and
        // write in a file that is deleted when dir goes out of scope.
        form.SetCheckJobsIni(ini);
        auto* box = form.findChild<QCheckBox*>(QStringLiteral("RenderPagesCheckBox"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("スクリプトで作られるページも調べる"));

        form.FormShow();
        // The directory is new, so the first showing has nothing stored to read and the box starts
        // unchecked.
        QVERIFY(!box->isChecked());
        box->setChecked(true);
        // "更新" writes the checked state to the INI file, which ReadRenderPages then reads back
        // directly.
        form.OtherSettingOkButtonClick();
        QVERIFY(ReadRenderPages(ini));

        form.FormShow();
        QVERIFY(box->isChecked());
        box->setChecked(false);
        // "キャンセル" puts the box back to the state FormShow loaded, and leaves the file still
        // holding true. No prompt may appear at any step.
        form.OtherSettingCancelButtonClick();
        QVERIFY(box->isChecked());
        QVERIFY(ReadRenderPages(ini));
        QVERIFY(prompts.Messages().isEmpty());
    }
};

QTEST_MAIN(ScriptPagesSettingTest)
#include "script_pages_setting_test.moc"
