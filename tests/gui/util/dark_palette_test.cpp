// The windows on a dark desktop palette: every label's text stands out from
// the window behind it, and the texts that carry a colour of their own keep
// it where it stays readable (red) and are lightened where it would not (blue).
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QStyleFactory>
#include <QTest>
#include <vector>

#include "core/list/vadodediz_data_source.h"
#include "fakes/test_context.h"
#include "gui/export/style_setting_form.h"
#include "gui/main/main_form.h"
#include "gui/records/record_input_form.h"
#include "gui/records/regist_check_form.h"
#include "gui/util/readable_colour.h"
#include "gui/util/waiting_form.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

QPalette DarkPalette() {
    // Light text (F0) on grey windows (35) and darker bases (19). A label that keeps a fixed dark
    // colour, or a pure blue, falls below kMinimumTextContrast against these.
    const QColor window(0x35, 0x35, 0x35), base(0x19, 0x19, 0x19), text(0xF0, 0xF0, 0xF0);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

// Every label in window whose text colour is too close to its background.
QStringList FaintLabels(const QWidget& window) {
    // Colours come from each label's own palette through its own foreground and background roles,
    // so colours set on a single label are what gets measured. Each failure names the label, its
    // text and both colours.
    QStringList faint;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        const QPalette& p = label->palette();
        const QColor text = p.color(label->foregroundRole());
        const QColor back = p.color(label->backgroundRole());
        if (ContrastRatio(text, back) < kMinimumTextContrast)
            faint << QStringLiteral("%1 \"%2\" %3 on %4")
                         .arg(label->objectName(), label->text(), text.name(), back.name());
    }
    return faint;
}

}  // namespace

class DarkPaletteTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void StateColoursStayWhereReadable();
    void WindowsKeepTheirLabelsReadable();
    void RegistCheckAnswersAreReadable();
};

void DarkPaletteTest::initTestCase() {
    // Fusion draws from the application palette, so the dark palette set next reaches every widget
    // the tests create.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
}

void DarkPaletteTest::StateColoursStayWhereReadable() {
    const QColor dark(0x35, 0x35, 0x35), light(0xF0, 0xF0, 0xF0);
    const QColor red(0xFF, 0, 0), blue(0, 0, 0xFF);
    // Red stays as it is on both backgrounds, and blue stays as it is on light. Only blue on dark
    // is changed, and the result must pass the contrast minimum while keeping more blue than red.
    QCOMPARE(ReadableColour(red, dark), red);
    QCOMPARE(ReadableColour(red, light), red);
    QCOMPARE(ReadableColour(blue, light), blue);
    const QColor lifted = ReadableColour(blue, dark);
    QVERIFY(lifted != blue);
    QVERIFY(ContrastRatio(lifted, dark) >= kMinimumTextContrast);
    QVERIFY(lifted.blue() > lifted.red());  // still a blue
    // Light on light is darkened the other way.
    QVERIFY(ContrastRatio(ReadableColour(QColor(0xFF, 0xFF, 0x00), light), light) >=
            kMinimumTextContrast);
}

void DarkPaletteTest::WindowsKeepTheirLabelsReadable() {
    TestContext t;
    MainForm form(t.context);
    std::vector<CustomStyle> styles;
    StyleSettingForm styleSetting(styles, t.prompts, &form);
    // Most windows are reached through the main form's getters, which return windows it has
    // already made. The style window is built here with the main form as parent.
    const std::vector<QWidget*> windows = {
        &form,         form.RecordInput(), form.RecordInput()->RegistCheck(), form.Searching1(),
        &styleSetting,
    };
    for (QWidget* window : windows) {
        QVERIFY(window);
        const QStringList faint = FaintLabels(*window);
        QVERIFY2(faint.isEmpty(), qPrintable(window->objectName() + QStringLiteral(": ") +
                                             faint.join(QStringLiteral("; "))));
    }
}

void DarkPaletteTest::RegistCheckAnswersAreReadable() {
    VadodedizDataSource store;
    QWidget owner;
    RegistCheckForm check(store, &owner);
    check.show();
    // The first check covers the label's text while the check is still running. QTRY_COMPARE then
    // waits for the answer, and the label is measured again once its text has changed.
    QVERIFY(FaintLabels(check).isEmpty());  // "登録チェックしています．"
    QTRY_COMPARE(check.Label1()->text(), QStringLiteral("登録はありません．"));
    const QStringList faint = FaintLabels(check);
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
    check.close();
}

QTEST_MAIN(DarkPaletteTest)
#include "dark_palette_test.moc"
