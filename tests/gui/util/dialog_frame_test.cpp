// The frames of the program's dialogs: every one is a Qt::Dialog whose
// buttons are given explicitly, none offers minimise or maximise, the
// progress and check windows have a bare title bar, the editing and settings
// windows a close box, and the waiting windows no frame at all.
#include <QTest>

#include "fakes/test_context.h"
#include "gui/help/about_box.h"
#include "gui/help/support_form.h"
#include "gui/linkcheck/link_check_form.h"
#include "gui/linkcheck/link_condition_form.h"
#include "gui/main/main_form.h"
#include "gui/records/record_input_form.h"
#include "gui/records/regist_check_form.h"
#include "gui/records/reset_number_form.h"
#include "gui/settings/insert_box_edit_form.h"
#include "gui/settings/other_setting_form.h"
#include "gui/settings/user_site_input_form.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/waiting_form.h"

using namespace kestrel;
using namespace kestrel::test;

class DialogFrameTest final : public QObject {
    Q_OBJECT
private slots:
    void FramesGiveOnlyTheirButtons();
    void EveryDialogHasItsFrame();
};

void DialogFrameTest::FramesGiveOnlyTheirButtons() {
    const Qt::WindowFlags minMax = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    const struct {
        DialogFrame frame;
        bool title;
        bool close;
        bool maximise;
    } frames[] = {
        {DialogFrame::kTitleOnly, true, false, false},
        {DialogFrame::kCloseBox, true, true, false},
        {DialogFrame::kResizable, true, true, true},
        {DialogFrame::kBorderless, false, false, false},
    };
    for (const auto& f : frames) {
        const Qt::WindowFlags flags = DialogFrameFlags(f.frame);
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QCOMPARE(bool(flags & Qt::FramelessWindowHint), !f.title);
        QCOMPARE(bool(flags & Qt::WindowTitleHint), f.title);
        QCOMPARE(bool(flags & Qt::WindowCloseButtonHint), f.close);
        QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), f.maximise);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        // Without CustomizeWindowHint Qt would add its default buttons.
        if (f.title) QVERIFY(flags & Qt::CustomizeWindowHint);
        if (!f.maximise) QVERIFY(!(flags & minMax));
    }

    // A window made before its frame was known takes the frame's flags.
    QWidget window;
    SetDialogFrame(window, DialogFrame::kCloseBox);
    QCOMPARE(window.windowFlags(), DialogFrameFlags(DialogFrame::kCloseBox));
}

void DialogFrameTest::EveryDialogHasItsFrame() {
    TestContext t;
    MainForm form(t.context);
    AboutBox about(&form);
    SupportForm support(t.context, form.Positions(), &form);
    const struct {
        QWidget* dialog;
        DialogFrame frame;
    } dialogs[] = {
        {form.LinkCheckWindow(), DialogFrame::kTitleOnly},
        {form.LinkCondition(), DialogFrame::kTitleOnly},
        {form.RecordInput()->RegistCheck(), DialogFrame::kTitleOnly},
        {form.OtherSetting()->EditForm(), DialogFrame::kTitleOnly},
        {form.RecordInput(), DialogFrame::kCloseBox},
        {form.ResetNumber(), DialogFrame::kCloseBox},
        {form.UserSiteInput(), DialogFrame::kCloseBox},
        {form.OtherSetting(), DialogFrame::kCloseBox},
        {&about, DialogFrame::kCloseBox},
        {&support, DialogFrame::kCloseBox},
        {form.Searching1(), DialogFrame::kBorderless},
        {form.OtherSetting()->DeleteForm(), DialogFrame::kBorderless},
    };
    for (const auto& d : dialogs) {
        QVERIFY(d.dialog);
        QVERIFY2(d.dialog->windowFlags() == DialogFrameFlags(d.frame),
                 qPrintable(d.dialog->objectName()));
    }
    // Any other dialog the main window has made so far has one of the frames.
    for (QDialog* dialog : form.findChildren<QDialog*>()) {
        if (dialog->objectName().isEmpty()) continue;  // Qt's own (file dialogs, boxes)
        bool framed = false;
        for (DialogFrame frame : {DialogFrame::kTitleOnly, DialogFrame::kCloseBox,
                                  DialogFrame::kResizable, DialogFrame::kBorderless})
            framed = framed || dialog->windowFlags() == DialogFrameFlags(frame);
        QVERIFY2(framed, qPrintable(dialog->objectName()));
    }
}

QTEST_MAIN(DialogFrameTest)
#include "dialog_frame_test.moc"
