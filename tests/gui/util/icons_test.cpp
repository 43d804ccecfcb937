// The icons of the commands: every menu item and tool button has one; the
// bundled drawings load (they are SVG: the icon engine must be there) and
// stand in for a theme that lacks a standard icon; the program's own
// commands never take a theme's icon.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "fakes/test_context.h"
#include "gui/main/main_form.h"
#include "gui/util/icons.h"

#include <iterator>

using namespace kestrel;
using namespace kestrel::test;

// Qt Test runs each private slot as one test function, in the order declared here; QTEST_MAIN at
// the end supplies main and runs them.
class IconsTest final : public QObject {
    Q_OBJECT
private slots:
    void BundledDrawingsLoadAndShowSomething();
    void ThemeLackingAnIconGetsTheBundledOne();
    void EveryCommandAndToolButtonHasAnIcon();
};

namespace {

// The share of pixels of icon at size that are not transparent.
double Coverage(const QIcon& icon, int size) {
    // A null image, as when no engine can draw the icon, gives 0, which the range check in the
    // caller rejects.
    const QImage image = icon.pixmap(size, size).toImage();
    if (image.isNull()) return 0;
    // Any pixel with nonzero alpha counts, so half-transparent edge pixels count as painted.
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) ++painted;
    // The image is non-null here, so its size is positive. A 16 by 16 image with 64 painted pixels
    // gives 64 / 256 = 0.25.
    return double(painted) / (image.width() * image.height());
}

// The object names of the commands; the last two are also looked up by name in the third test, as
// a QMenu and a QAction.
const char* const kCommands[] = {"MenuFileNew",
                                 "MenuFileOpen",
                                 "MenuFileSave",
                                 "MenuFileAsSave",
                                 "MenuFileImportCSV",
                                 "MenuFileImportHtml",
                                 "MenuFileExportHtml",
                                 "MenuFileEnd",
                                 "MenuEditUndo",
                                 "MenuEditRedo",
                                 "MenuEditNewInsert",
                                 "MenuEditDelete",
                                 "MenuEditCut",
                                 "MenuEditCopy",
                                 "MenuEditPaste",
                                 "MenuViewVadodediz",
                                 "MenuViewCheckHistory",
                                 "MenuViewSearch",
                                 "MenuViewSort",
                                 "MenuViewDuplicate",
                                 "MenuViewBrowser",
                                 "MenuViewHomePage",
                                 "MenuExecuteLinkCheck",
                                 "MenuExecuteSelectLinkCheck",
                                 "MenuOptionWebMail",
                                 "MenuOptionUserBBS",
                                 "MenuOptionSendMail",
                                 "MenuOptionSequenceWriteBBS",
                                 "MenuOptionSelectWriteBBS",
                                 "MenuSettingUserSite",
                                 "MenuSettingOther",
                                 "MenuSettingResetNumber",
                                 "MenuSettingMailFixedDocument",
                                 "MenuSettingStyle",
                                 "MenuSettingSchedule",
                                 "MenuHelpHelp",
                                 "MenuHelpUserSupport",
                                 "MenuHelpVersion",
                                 "MenuFileRecent",
                                 "MenuFileExportCSV"};

}  // namespace

void IconsTest::BundledDrawingsLoadAndShowSomething() {
    QSet<QString> names;
    for (const char* command : kCommands) {
        const QString name = CommandIconName(QString::fromLatin1(command));
        // Every command must map to an icon name; the command name is the failure message.
        QVERIFY2(!name.isEmpty(), command);
        // Collected to prove no two commands share a drawing: the set's size must equal the
        // array's 40 entries.
        names.insert(name);
        // Taken straight from the bundled drawings, whatever the theme; a null icon means the name
        // has no drawing.
        const QIcon icon = BundledIcon(name);
        QVERIFY2(!icon.isNull(), qPrintable(name));
        // Drawn, neither empty nor a filled square, at menu and tool-bar sizes.
        for (const int size : {16, 22, 32}) {
            const double coverage = Coverage(icon, size);
            // At 22 pixels (484 in all), 73 to 459 painted pixels pass: 0.15 rejects a nearly
            // blank drawing, 0.95 a solid square.
            QVERIFY2(coverage > 0.15 && coverage < 0.95, qPrintable(name));
        }
    }
    // One drawing per command.
    QCOMPARE(names.size(), int(std::size(kCommands)));
    // An unknown name yields a null icon rather than some default drawing.
    QVERIFY(BundledIcon(QStringLiteral("no-such-icon")).isNull());
    QVERIFY(CommandIcon(QStringLiteral("NoSuchCommand")).isNull());
}

void IconsTest::ThemeLackingAnIconGetsTheBundledOne() {
    // A theme without any icon: the standard names fall back to the drawings.
    const QString theme = QIcon::themeName();
    // The theme name is process-wide; a name no installed theme carries leaves every standard icon
    // name without a theme icon.
    QIcon::setThemeName(QStringLiteral("kestrel-test-no-such-theme"));
    for (const char* command : kCommands) {
        const QString name = CommandIconName(QString::fromLatin1(command));
        const QIcon icon = CommandIcon(QString::fromLatin1(command));
        QVERIFY2(!icon.isNull(), command);
        // QIcon has no equality operator, so the two icons are compared by their rendered 22-pixel
        // images.
        QCOMPARE(icon.pixmap(22, 22).toImage(), BundledIcon(name).pixmap(22, 22).toImage());
    }
    // Restored so the test functions after this one see the starting theme.
    QIcon::setThemeName(theme);
    // Standard names may come from a theme; the program's own names, such as link-check and
    // import-csv, must not.
    QVERIFY(IsThemeIconName(QStringLiteral("document-open")));
    QVERIFY(IsThemeIconName(QStringLiteral("edit-find")));
    QVERIFY(!IsThemeIconName(QStringLiteral("link-check")));
    QVERIFY(!IsThemeIconName(QStringLiteral("import-csv")));
}

void IconsTest::EveryCommandAndToolButtonHasAnIcon() {
    TestContext t;
    MainForm form(t.context);
    // The commands and the tool bar exist only once FormCreate has succeeded.
    QVERIFY(form.FormCreate());
    for (const char* command : kCommands) {
        // Names for which Command gives no action are skipped; the recent menu and CSV export are
        // found below by object name instead.
        if (QAction* action = form.Command(QString::fromLatin1(command)))
            QVERIFY2(!action->icon().isNull(), command);
    }
    QMenu* recent = form.findChild<QMenu*>(QStringLiteral("MenuFileRecent"));
    QVERIFY(recent && !recent->icon().isNull());
    auto* csv = form.findChild<QAction*>(QStringLiteral("MenuFileExportCSV"));
    QVERIFY(csv && !csv->icon().isNull());
    // findChildren searches recursively and can also return buttons the tool bar makes for itself,
    // so only names ending in SpeedButton count.
    const QList<QToolButton*> buttons = form.ToolBar()->findChildren<QToolButton*>();
    int named = 0;
    for (QToolButton* button : buttons) {
        if (!button->objectName().endsWith(QLatin1String("SpeedButton"))) continue;
        ++named;
        QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
    }
    // Exactly 22 named tool buttons: adding or removing one means changing this count.
    QCOMPARE(named, 22);
    // A tool button shows its menu item's icon.
    auto* search = form.ToolBar()->findChild<QToolButton*>(QStringLiteral("SearchSpeedButton"));
    // Compared as images, since the button and the menu item hold separate QIcon objects.
    QCOMPARE(search->icon().pixmap(22, 22).toImage(),
             form.Command(QStringLiteral("MenuViewSearch"))->icon().pixmap(22, 22).toImage());
}

QTEST_MAIN(IconsTest)
#include "icons_test.moc"
