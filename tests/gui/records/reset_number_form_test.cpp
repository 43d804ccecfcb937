// The entry-number reset window: controls, centring, the number shown, the
// checks of the new number and the result.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/settings/document_settings.h"
#include "fakes/test_context.h"
#include "gui/records/reset_number_form.h"

using namespace kestrel;
using namespace kestrel::test;

class ResetNumberFormTest final : public QObject {
    Q_OBJECT
private slots:
    void WindowHasItsControlsAndIsCentred();
    void ShowsTheNextEntryNumber();
    void SetsTheNumberOrExplainsWhyNot_data();
    void SetsTheNumberOrExplainsWhyNot();
    void CancelAndClosingLeaveTheNumber();
};

void ResetNumberFormTest::WindowHasItsControlsAndIsCentred() {
    TestContext t;
    DocumentSettings settings;
    QWidget main;
    main.setGeometry(100, 50, 800, 600);
    ResetNumberForm form(t.context, settings, &main);
    QCOMPARE(form.windowTitle(), QStringLiteral("登録ＩＤ連番調整"));
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // The window is centred on its owner. A 300×200 window, for example, would land at 100 + (800
    // − 300) / 2 = 350 across and 50 + (600 − 200) / 2 = 250 down.
    QCOMPARE(form.pos(), QPoint(100 + (800 - form.width()) / 2, 50 + (600 - form.height()) / 2));
    // The edit starts at "0" and takes at most 7 characters, the longest number that the
    // seven-digit case accepts.
    QCOMPARE(form.ResetNumberAfterEdit()->text(), QStringLiteral("0"));
    QCOMPARE(form.ResetNumberAfterEdit()->maxLength(), 7);
    QCOMPARE(form.ResetNumberSetButton()->text(), QStringLiteral("設定する"));
    QCOMPARE(form.ResetNumberCancelButton()->text(), QStringLiteral("キャンセル"));
    // QVERIFY2 prints the missing name when no child has that object name.
    for (const char* name : {"ResetNumberBeforeLabel", "ResetNumberAfterEdit",
                             "ResetNumberSetButton", "ResetNumberCancelButton"})
        QVERIFY2(form.findChild<QWidget*>(QString::fromLatin1(name)), name);
    QStringList texts;
    for (const QLabel* label : form.findChildren<QLabel*>()) texts << label->text();
    for (const char* text :
         {"登録ＩＤの連続番号を再設定できます。", "設定前のＩＤ番号", "設定後のＩＤ番号"})
        QVERIFY2(texts.contains(QString::fromUtf8(text)), text);

    // Centring never puts the window left of or above the screen.
    main.setGeometry(-500, -400, 300, 200);
    ResetNumberForm corner(t.context, settings, &main);
    // Here the centred point is negative on both axes, for example -500 + (300 − width) / 2
    // across, and it is clamped to (0, 0).
    QCOMPARE(corner.pos(), QPoint(0, 0));
}

void ResetNumberFormTest::ShowsTheNextEntryNumber() {
    TestContext t;
    DocumentSettings settings;
    settings.NextEntryNumber = 1234;
    ResetNumberForm form(t.context, settings, nullptr);
    form.show();
    QCOMPARE(form.ResetNumberBeforeLabel()->text(), QStringLiteral("1234"));
    form.ResetNumberCancelButton()->click();
    // The label is refreshed on every show, not only at construction. After a cancel, changing the
    // settings and showing the window again gives 7.
    settings.NextEntryNumber = 7;
    form.show();
    QCOMPARE(form.ResetNumberBeforeLabel()->text(), QStringLiteral("7"));
}

void ResetNumberFormTest::SetsTheNumberOrExplainsWhyNot_data() {
    // digits sets EntryIdDigits, the most characters the new number may have. next is the
    // NextEntryNumber expected afterwards.
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::addColumn<int>("next");
    // Leading zeros count towards the length, so 5 characters fit 5 digits and the number stored
    // is 12.
    QTest::newRow("leading zeros") << 5 << "00012"
                                   << "" << 12;
    QTest::newRow("zero") << 5 << "0"
                          << "" << 0;
    QTest::newRow("all digits of 7") << 7 << "9999999"
                                     << "" << 9999999;
    // The refused rows expect 1, the value a fresh DocumentSettings holds here, which shows that a
    // refusal leaves the number untouched.
    QTest::newRow("too long") << 5 << "123456"
                              << "桁数が多すぎます！" << 1;
    // "1000" has 4 characters against the 3 allowed, so the length message wins even though the
    // value is a plain number.
    QTest::newRow("three digits") << 3 << "1000"
                                  << "桁数が多すぎます！" << 1;
    QTest::newRow("letter") << 5 << "12a"
                            << "入力が範囲外です！" << 1;
    QTest::newRow("sign") << 5 << "-1"
                          << "入力が範囲外です！" << 1;
    QTest::newRow("space") << 5 << " 12"
                           << "入力が範囲外です！" << 1;
    // Only ASCII digits are taken. Full-width digits, a sign, a space and an empty field all get
    // the range message.
    QTest::newRow("full-width digits") << 5 << "１２"
                                       << "入力が範囲外です！" << 1;
    QTest::newRow("empty") << 5 << ""
                           << "入力が範囲外です！" << 1;
    // Letters are refused before the length is looked at.
    QTest::newRow("long and not digits") << 3 << "abcdef"
                                         << "入力が範囲外です！" << 1;
}

void ResetNumberFormTest::SetsTheNumberOrExplainsWhyNot() {
    QFETCH(int, digits);
    QFETCH(QString, input);
    QFETCH(QString, message);
    QFETCH(int, next);
    TestContext t;
    DocumentSettings settings;
    settings.EntryIdDigits = digits;
    ResetNumberForm form(t.context, settings, nullptr);
    form.show();
    form.ResetNumberAfterEdit()->setText(input);
    form.ResetNumberSetButton()->click();
    QCOMPARE(settings.NextEntryNumber, next);
    if (message.isEmpty()) {
        QVERIFY(t.prompts.Messages().isEmpty());
        // An accepted number closes the window with result 1 and shows no message.
        QCOMPARE(form.result(), 1);
        QVERIFY(!form.isVisible());
    } else {
        QCOMPARE(t.prompts.Messages().size(), 1);
        QCOMPARE(t.prompts.LastText(), message);
        QCOMPARE(t.prompts.Messages().first().look, MessageLook::Information);
        // A refusal shows exactly one Information message and leaves the window open for another
        // try.
        QVERIFY(form.isVisible());
    }
}

void ResetNumberFormTest::CancelAndClosingLeaveTheNumber() {
    TestContext t;
    DocumentSettings settings;
    settings.NextEntryNumber = 40;
    ResetNumberForm form(t.context, settings, nullptr);

    // Each zero-delay timer runs inside the event loop that exec starts, with the form as context,
    // so the clicks happen while the window is open.
    QTimer::singleShot(0, &form, [&] {
        form.ResetNumberAfterEdit()->setText(QStringLiteral("12"));
        form.ResetNumberCancelButton()->click();
    });
    // Cancel, close and Escape each end exec with 2, which is distinct from the 1 returned when a
    // number is set.
    QCOMPARE(form.exec(), 2);
    QTimer::singleShot(0, &form, [&] { form.close(); });
    QCOMPARE(form.exec(), 2);
    QTimer::singleShot(0, &form, [&] { QTest::keyClick(&form, Qt::Key_Escape); });
    QCOMPARE(form.exec(), 2);
    // The 12 typed before cancelling was never applied.
    QCOMPARE(settings.NextEntryNumber, 40);

    QTimer::singleShot(0, &form, [&] {
        form.ResetNumberAfterEdit()->setText(QStringLiteral("12"));
        form.ResetNumberSetButton()->click();
    });
    // The same window, reopened after three cancellations, still sets the number and returns 1.
    QCOMPARE(form.exec(), 1);
    QCOMPARE(settings.NextEntryNumber, 12);
}

QTEST_MAIN(ResetNumberFormTest)
#include "reset_number_form_test.moc"
