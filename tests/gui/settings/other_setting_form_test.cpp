// The other-settings window: controls, the checks of "更新", the port field,
// the snapshot and "キャンセル", the work directory, and the main window's
// command.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/document/vadodediz_list.h"
#include "core/list/vadodediz_data_source.h"
#include "core/settings/document_settings.h"
#include "core/settings/insert_box_list.h"
#include "core/text/codec.h"
#include "fakes/test_context.h"
#include "gui/app/window_positions.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/main_form.h"
#include "gui/settings/other_setting_form.h"
#include "gui/util/sjis_byte_validator.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// A window over its own holders.
struct Fixture {
    // Unlike the other fixtures, this one doesn't show the window. Each test calls FormShow itself
    // when it needs the controls filled from the settings.
    FakePrompts prompts;
    VadodedizList document;
    DocumentSettings& settings = document.Settings();
    InsertBoxList& boxes = document.InsertBoxes();
    WindowPositions positions;
    OtherSettingForm form{document, prompts, positions, nullptr};

    Fixture() { form.FormCreate(); }

    // Controls are looked up by object name, and QLineEdit is the default type. qFatal stops the
    // run at once on a missing control instead of leaving a null pointer to dereference later.
    template <typename T = QLineEdit>
    T* Get(const char* name) {
        T* widget = form.findChild<T*>(QString::fromLatin1(name));
        if (!widget) qFatal("no control %s", name);
        return widget;
    }
    void Set(const char* name, const QString& text) { Get(name)->setText(text); }
    QPlainTextEdit* Signature() { return Get<QPlainTextEdit>("SubscriptionMemo"); }
};

// Returns -1 when the field has no byte-limit validator, so a comparison with any expected byte
// count fails.
int ByteLimit(QLineEdit* edit) {
    auto* validator = qobject_cast<const SjisByteLimitValidator*>(edit->validator());
    return validator ? validator->MaxBytes() : -1;
}

// A caption passes when it is either a QLabel's text or a QGroupBox's title.
bool HasLabel(QWidget* window, const QString& text) {
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->text() == text) return true;
    for (QGroupBox* group : window->findChildren<QGroupBox*>())
        if (group->title() == text) return true;
    return false;
}

}  // namespace

class OtherSettingFormTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void WindowHasItsTabsAndControls();
    void CheckLinesComeInOneBoxInOrder_data();
    void CheckLinesComeInOneBoxInOrder();
    void AcceptedSettingsAreStored();
    void PortFieldTakesDigitsOnly();
    void CancelPutsTheControlsBack();
    void SignatureSurvivesTwoCancels();
    void WorkDirectoryChoiceAndCreation();
    void CommandRefillsTheFilterAndMarksModified();
    void FormCreateStartsFromTheDefaults();
    void GridFollowsTheSettingsAndTheDeletion();
};

// The settings command opens the window and waits on it. Each lambda is queued by a zero-time
// timer before the trigger, so it runs while the window is open.
void OtherSettingFormTest::GridFollowsTheSettingsAndTheDeletion() {
    TestContext t;
    MainForm main(t.context);
    QVERIFY(main.FormCreate());
    QAction* command = main.Command(QStringLiteral("MenuSettingOther"));

    // Two boxes, and a record in both, shown in the grid.
    QTimer::singleShot(0, &main, [&] {
        // Two boxes are added, site names are widened and one fold is set, and then "更新" closes
        // the window. The three column widths are compared as ShownWidth gives them.
        OtherSettingForm* form = main.OtherSetting();
        auto* name = form->findChild<QLineEdit*>(QStringLiteral("InsertBoxNameEdit"));
        for (const QString& box : {QStringLiteral("トップ"), QStringLiteral("リンク集")}) {
            name->setText(box);
            form->InsertBoxAddButtonClick();
        }
        form->findChild<QCheckBox*>(QStringLiteral("WideDispSiteNameCheckBox"))->setChecked(true);
        form->findChild<QCheckBox*>(QStringLiteral("FoldInsertBox2CheckBox"))->setChecked(true);
        form->OtherSettingOkButtonClick();
    });
    command->trigger();
    QCOMPARE(main.StringGrid()->ColumnWidth(0), main.StringGrid()->ShownWidth(240));
    QCOMPARE(main.StringGrid()->ColumnWidth(9), main.StringGrid()->ShownWidth(64));
    QCOMPARE(main.StringGrid()->ColumnWidth(10), main.StringGrid()->ShownWidth(4));

    // The names sort to トップ on row 1 and リンク集 on row 2, so IDs are read from the rows instead of
    // being assumed.
    const int top = main.Document().InsertBoxes().IdOfRow(1);    // トップ
    const int links = main.Document().InsertBoxes().IdOfRow(2);  // リンク集
    VadodedizDataSource& store = main.Document().Store();
    store.AddRecord();
    store.DataSet.SiteName = "site";
    store.DataSet.InsertBox1 = links;
    store.DataSet.InsertBox2 = top;
    store.WriteRecord(0);
    // Filter entry 0 is "全て", as the last test checks, so the display shows the new record on grid
    // row 1.
    main.DisplayFilter()->setCurrentIndex(0);
    main.VadodedizDispButtonClick();
    QCOMPARE(main.GridModel().DisplayText(1, kColInsertBox1), QStringLiteral("リンク集"));
    QCOMPARE(main.GridModel().DisplayText(1, kColInsertBox2), QStringLiteral("トップ"));

    // Deleting "トップ" reaches the record and the grid row.
    main.Document().SetModified(false);
    t.prompts.QueueAnswer(Answer::Yes);
    QTimer::singleShot(0, &main, [&] {
        OtherSettingForm* form = main.OtherSetting();
        QTableWidget* grid = form->InsertBoxGrid();
        // The grid selects whole rows, so the current cell on row 1 selects トップ. The queued Yes
        // confirms, and "キャンセル" afterwards doesn't undo the deletion.
        grid->setCurrentCell(1, 0);
        form->InsertBoxDeleteButtonClick();
        form->OtherSettingCancelButtonClick();
    });
    command->trigger();
    QVERIFY(main.Document().IsModified());
    // Only InsertBox2 held トップ's ID, so it alone becomes 0 and its grid cell goes empty. The
    // filter is rebuilt from the two boxes that remain.
    QCOMPARE(store.NumbersAt(0).InsertBox, (std::array<std::int32_t, 4>{links, 0, 0, 0}));
    QCOMPARE(main.Rows().Cell(kColInsertBox2, 1), std::string_view());
    QCOMPARE(main.GridModel().DisplayText(1, kColInsertBox1), QStringLiteral("リンク集"));
    QCOMPARE(main.DisplayFilter()->count(), 3);
    QCOMPARE(main.DisplayFilter()->itemText(2), QStringLiteral("リンク集"));
}

// The settings and boxes are filled before FormCreate. Afterwards they must equal fresh defaults,
// apart from WorkDirectory, which is kept.
void OtherSettingFormTest::FormCreateStartsFromTheDefaults() {
    FakePrompts prompts;
    VadodedizList document;
    DocumentSettings& settings = document.Settings();
    settings.WorkDirectory = "/kept";
    settings.SmtpPort = "587";
    settings.WideDispSiteName = true;
    InsertBoxList& boxes = document.InsertBoxes();
    boxes.SetRows({{InsertBoxList::kNoneName, ""}, {"x", ""}});
    boxes.SetIdEntry(1, 1);
    WindowPositions positions;
    QWidget main;
    main.setGeometry(0, 0, 1000, 800);
    OtherSettingForm form(document, prompts, positions, &main);
    form.FormCreate();
    DocumentSettings expected;
    expected.WorkDirectory = "/kept";
    QVERIFY(settings == expected);
    QVERIFY(boxes == InsertBoxList{});
    // The window is expected centered on its 1000 by 800 parent: for example, a 400 by 300 window
    // would sit at (300, 250).
    QCOMPARE(form.pos(), QPoint((1000 - form.width()) / 2, (800 - form.height()) / 2));
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("PortEdit"))->text(), QStringLiteral("25"));
    QCOMPARE(form.InsertBoxGrid()->rowCount(), 1);
}

void OtherSettingFormTest::WindowHasItsTabsAndControls() {
    Fixture f;
    QCOMPARE(f.form.windowTitle(), QStringLiteral("その他の設定"));
    QTabWidget* tabs = f.form.Tabs();
    // There are four tabs, checked by their texts in order.
    QCOMPARE(tabs->count(), 4);
    const QStringList tabTexts = {QStringLiteral("全般"), QStringLiteral("zevoリスト"),
                                  QStringLiteral("メール"), QStringLiteral("掲載場所")};
    for (int i = 0; i < 4; ++i) QCOMPARE(tabs->tabText(i), tabTexts[i]);

    struct Edit {
        const char* name;
        int bytes;
        int tab;
    };
    // Each field's byte limit is read from its SjisByteLimitValidator, and isAncestorOf confirms
    // that the field lies somewhere under the given tab page.
    for (const Edit e :
         {Edit{"WorkDirectoryEdit", 255, 0}, Edit{"BBSIdEdit", 32, 0},
          Edit{"BBSPasswordEdit", 32, 0}, Edit{"WebMailIdEdit", 32, 0},
          Edit{"WebMailPasswordEdit", 32, 0}, Edit{"EntryIdSymbolEdit", 7, 1},
          Edit{"HostEdit", 64, 2}, Edit{"UserIDEdit", 64, 2}, Edit{"MailAddressEdit", 64, 2},
          Edit{"InsertBoxNameEdit", 32, 3}, Edit{"InsertBoxUrlEdit", 255, 3}}) {
        QLineEdit* edit = f.Get(e.name);
        QCOMPARE(ByteLimit(edit), e.bytes);
        QVERIFY2(tabs->widget(e.tab)->isAncestorOf(edit), e.name);
    }
    // The digit and port fields are limited by maxLength instead of a byte validator.
    QCOMPARE(f.Get("EntryIdNumLengthEdit")->maxLength(), 1);
    QCOMPARE(f.Get("PortEdit")->maxLength(), 5);
    QCOMPARE(f.Get("BBSPasswordEdit")->echoMode(), QLineEdit::Password);
    QCOMPARE(f.Get("WebMailPasswordEdit")->echoMode(), QLineEdit::Password);
    QCOMPARE(f.Get("BBSIdEdit")->echoMode(), QLineEdit::Normal);

    for (const char* caption :
         {"作業ディレクトリ", "BBSのログイン設定", "Webメールのログイン設定",
          "登録IDの記号（最大7文字まで）", "登録IDの桁数（4～7）", "メールボタンの機能", "署名"})
        QVERIFY2(HasLabel(&f.form, QString::fromUtf8(caption)), caption);

    struct Box {
        const char* name;
        const char* caption;
        bool checked;
    };
    for (const Box b : {Box{"OpenWindowCreateNewRecordCheckBox", "新規ﾚｺｰﾄﾞでｳｨﾝﾄﾞｳを表示", true},
                        Box{"WideDispSiteNameCheckBox", "サイト名を広く表示する", false},
                        Box{"FoldInsertBox1CheckBox", "掲載場所２をたたむ", false},
                        Box{"FoldInsertBox2CheckBox", "掲載場所３をたたむ", false},
                        Box{"FoldInsertBox3CheckBox", "掲載場所４をたたむ", false}}) {
        auto* box = f.Get<QCheckBox>(b.name);
        QCOMPARE(box->text(), QString::fromUtf8(b.caption));
        QCOMPARE(box->isChecked(), b.checked);
    }

    auto* group = f.Get<QGroupBox>("MailButtonRadioGroup");
    // Radio order follows findChildren, and the default index is 0.
    const QList<QRadioButton*> radios = group->findChildren<QRadioButton*>();
    const QStringList items = {QStringLiteral("Ｗｉｎｄｏｗｓ標準のメールソフトを起動する"),
                               QStringLiteral("Ｏｕｔｌｏｏｋを起動する"),
                               QStringLiteral("ケストレルのメール送信機能を使う"),
                               QStringLiteral("Webメールを使う"),
                               QStringLiteral("掲示板（BBS）を使う")};
    QCOMPARE(radios.size(), 5);
    for (int i = 0; i < 5; ++i) QCOMPARE(radios[i]->text(), items[i]);
    QCOMPARE(f.form.MailButtonIndex(), 0);

    struct Button {
        const char* name;
        const char* text;
    };
    for (const Button b :
         {Button{"WorkDirectorySelectButton", "選択"}, Button{"TestSendMailButton", "テスト送信"},
          Button{"InsertBoxAddButton", "↓追加↓"}, Button{"InsertBoxEditButton", "編集"},
          Button{"InsertBoxDeleteButton", "削除"}, Button{"OtherSettingOkButton", "更新"},
          Button{"OtherSettingCancelButton", "キャンセル"}})
        QCOMPARE(f.Get<QPushButton>(b.name)->text(), QString::fromUtf8(b.text));
    // The test-send button starts disabled.
    QVERIFY(!f.Get<QPushButton>("TestSendMailButton")->isEnabled());

    QTableWidget* grid = f.form.InsertBoxGrid();
    QCOMPARE(grid->objectName(), QStringLiteral("InsertBoxStringGrid"));
    QCOMPARE(grid->columnWidth(0), 158);
    QCOMPARE(grid->columnWidth(1), 232);
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("なし"));

    // FormShow on default settings fills the digit count with 5 and the port with 25.
    f.form.FormShow();
    QCOMPARE(f.Get("EntryIdNumLengthEdit")->text(), QStringLiteral("5"));
    QCOMPARE(f.Get("PortEdit")->text(), QStringLiteral("25"));
}

// Each row gives the digits, symbol and port to type, plus the whole expected message. The lines
// come in a fixed order, each ending in a newline. A non-number such as "a" or an empty field
// draws both digit lines. "AB.CDEFG" is both too long and holds a character that is not allowed.
void OtherSettingFormTest::CheckLinesComeInOneBoxInOrder_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("box");
    QTest::newRow("8") << "8"
                       << ""
                       << "25"
                       << "登録ID桁数の設定値が範囲外です！\n";
    QTest::newRow("letter") << "a"
                            << ""
                            << "25"
                            << "登録ID桁数の設定値が不適当です！\n"
                               "登録ID桁数の設定値が範囲外です！\n";
    QTest::newRow("full-width symbol") << "5"
                                       << "Ａ1"
                                       << "25"
                                       << "登録ID記号に使用できない文字があります！\n";
    QTest::newRow("port") << "5"
                          << ""
                          << "65536"
                          << "メールのポート番号が不正です！\n";
    QTest::newRow("all") << ""
                         << "AB.CDEFG"
                         << "99999"
                         << "登録ID桁数の設定値が不適当です！\n"
                            "登録ID桁数の設定値が範囲外です！\n"
                            "登録ID記号の文字数が多すぎます！\n"
                            "登録ID記号に使用できない文字があります！\n"
                            "メールのポート番号が不正です！\n";
}

// Any failed check must reject the whole "更新". One Error message is shown, SettingsStored is not
// emitted, the window isn't marked updated, and the settings stay at their defaults even though
// BBSId was changed.
void OtherSettingFormTest::CheckLinesComeInOneBoxInOrder() {
    QFETCH(QString, digits);
    QFETCH(QString, symbol);
    QFETCH(QString, port);
    QFETCH(QString, box);
    Fixture f;
    QSignalSpy stored(&f.form, &OtherSettingForm::SettingsStored);
    f.form.FormShow();
    f.Set("EntryIdNumLengthEdit", digits);
    // The symbol field takes at most 7 bytes as typed; a longer text set from
    // elsewhere is still checked.
    f.Get("EntryIdSymbolEdit")->setValidator(nullptr);
    // The validator was removed just above, so the eight-character symbol of the "all" row can
    // reach the check.
    f.Set("EntryIdSymbolEdit", symbol);
    f.Set("PortEdit", port);
    f.Set("BBSIdEdit", QStringLiteral("changed"));
    f.form.OtherSettingOkButtonClick();

    QCOMPARE(f.prompts.Messages().size(), 1);
    QCOMPARE(f.prompts.Messages()[0].look, MessageLook::Error);
    QCOMPARE(f.prompts.Messages()[0].text, box);
    QCOMPARE(stored.count(), 0);
    QVERIFY(!f.form.IsUpdated());
    QVERIFY(f.settings == DocumentSettings{});
}

// Every field, check box, the mail button choice and the signature are changed, then stored
// together with one SettingsStored signal.
void OtherSettingFormTest::AcceptedSettingsAreStored() {
    Fixture f;
    QSignalSpy stored(&f.form, &OtherSettingForm::SettingsStored);
    f.form.FormShow();
    f.Set("EntryIdNumLengthEdit", QStringLiteral("3"));
    f.Set("EntryIdSymbolEdit", QStringLiteral("AB-1"));
    f.Set("PortEdit", QString());
    f.Set("BBSIdEdit", QStringLiteral("bbs"));
    f.Set("BBSPasswordEdit", QStringLiteral("secret"));
    f.Set("WebMailIdEdit", QStringLiteral("web"));
    f.Set("WebMailPasswordEdit", QStringLiteral("pw"));
    f.Set("HostEdit", QStringLiteral("smtp.example.jp"));
    f.Set("UserIDEdit", QStringLiteral("kamome"));
    f.Set("MailAddressEdit", QStringLiteral("kamome@example.jp"));
    f.Get<QCheckBox>("OpenWindowCreateNewRecordCheckBox")->setChecked(false);
    f.Get<QCheckBox>("WideDispSiteNameCheckBox")->setChecked(true);
    f.Get<QCheckBox>("FoldInsertBox2CheckBox")->setChecked(true);
    f.form.SetMailButtonIndex(3);
    f.Signature()->setPlainText(QStringLiteral("――\nかもめ\n"));
    f.form.OtherSettingOkButtonClick();

    QVERIFY(f.prompts.Messages().isEmpty());
    QCOMPARE(f.form.result(), OtherSettingForm::kUpdated);
    QCOMPARE(stored.count(), 1);
    const DocumentSettings& s = f.settings;
    QCOMPARE(s.EntryIdDigits, 3);
    QCOMPARE(s.EntryIdSymbol, std::string("AB-1"));
    // An empty port is stored as "25", and the field is refilled with it.
    QCOMPARE(s.SmtpPort, std::string("25"));
    QCOMPARE(f.Get("PortEdit")->text(), QStringLiteral("25"));
    QCOMPARE(s.BBSId, std::string("bbs"));
    QCOMPARE(s.BBSPassword, std::string("secret"));
    QCOMPARE(s.WebMailId, std::string("web"));
    QCOMPARE(s.WebMailPassword, std::string("pw"));
    QCOMPARE(s.SmtpHost, std::string("smtp.example.jp"));
    QCOMPARE(s.SmtpUserId, std::string("kamome"));
    QCOMPARE(s.SmtpMailAddress, std::string("kamome@example.jp"));
    QVERIFY(!s.OpenWindowCreateNewRecord);
    QVERIFY(s.WideDispSiteName);
    QVERIFY(!s.FoldInsertBox1 && s.FoldInsertBox2 && !s.FoldInsertBox3);
    QCOMPARE(s.MailButtonIndex, 3);
    // The signature is split at newlines and each line is converted with Utf8ToSjis. The trailing
    // newline gives a final empty line.
    QCOMPARE(s.SignatureLines,
             (std::vector<std::string>{Utf8ToSjis("――"), Utf8ToSjis("かもめ"), ""}));
}

// setText with digits is accepted and leaves the field unmodified. Typed or set text containing a
// letter or a full-width digit leaves "25" in the field, and seven digits are cut to five.
void OtherSettingFormTest::PortFieldTakesDigitsOnly() {
    Fixture f;
    f.form.FormShow();
    QLineEdit* port = f.Get("PortEdit");
    port->setModified(false);
    port->setText(QStringLiteral("58"));
    QCOMPARE(port->text(), QStringLiteral("58"));
    QVERIFY(!port->isModified());
    port->clear();
    QCOMPARE(port->text(), QString());
    QTest::keyClicks(port, QStringLiteral("5a"));
    QCOMPARE(port->text(), QStringLiteral("25"));
    QVERIFY(port->isModified());
    port->setText(QStringLiteral("１"));
    QCOMPARE(port->text(), QStringLiteral("25"));
    port->setText(QStringLiteral("1234567"));
    QCOMPARE(port->text(), QStringLiteral("12345"));
}

// After "キャンセル" the settings stay as before, and every control is refilled from them. Fields that
// were never set return to their defaults: 5 digits, port 25, an empty password and an empty
// signature.
void OtherSettingFormTest::CancelPutsTheControlsBack() {
    Fixture f;
    f.settings.WorkDirectory = "/tmp";
    f.settings.BBSId = "id";
    f.settings.EntryIdSymbol = "K";
    f.settings.MailButtonIndex = 2;
    f.settings.FoldInsertBox3 = true;
    f.settings.SmtpHost = "host";
    const DocumentSettings before = f.settings;
    f.form.FormShow();
    QCOMPARE(f.form.MailButtonIndex(), 2);

    f.Set("WorkDirectoryEdit", QStringLiteral("/elsewhere"));
    f.Set("EntryIdNumLengthEdit", QStringLiteral("7"));
    f.Set("EntryIdSymbolEdit", QStringLiteral("Z"));
    // Each of these seven text fields is set to the same dummy text.
    for (const char* name : {"BBSIdEdit", "BBSPasswordEdit", "WebMailIdEdit", "WebMailPasswordEdit",
                             "HostEdit", "UserIDEdit", "MailAddressEdit"})
        f.Set(name, QStringLiteral("x"));
    f.Set("PortEdit", QStringLiteral("587"));
    // toggle inverts each check box, so all five differ from their stored state before the cancel.
    for (const char* name :
         {"OpenWindowCreateNewRecordCheckBox", "WideDispSiteNameCheckBox", "FoldInsertBox1CheckBox",
          "FoldInsertBox2CheckBox", "FoldInsertBox3CheckBox"})
        f.Get<QCheckBox>(name)->toggle();
    f.form.SetMailButtonIndex(4);
    f.Signature()->setPlainText(QStringLiteral("new"));

    f.form.OtherSettingCancelButtonClick();
    QCOMPARE(f.form.result(), OtherSettingForm::kCancelled);
    QVERIFY(f.settings == before);
    QCOMPARE(f.Get("WorkDirectoryEdit")->text(), QStringLiteral("/tmp"));
    QCOMPARE(f.Get("EntryIdNumLengthEdit")->text(), QStringLiteral("5"));
    QCOMPARE(f.Get("EntryIdSymbolEdit")->text(), QStringLiteral("K"));
    QCOMPARE(f.Get("BBSIdEdit")->text(), QStringLiteral("id"));
    QCOMPARE(f.Get("BBSPasswordEdit")->text(), QString());
    QCOMPARE(f.Get("HostEdit")->text(), QStringLiteral("host"));
    QCOMPARE(f.Get("PortEdit")->text(), QStringLiteral("25"));
    QVERIFY(f.Get<QCheckBox>("OpenWindowCreateNewRecordCheckBox")->isChecked());
    QVERIFY(!f.Get<QCheckBox>("WideDispSiteNameCheckBox")->isChecked());
    QVERIFY(f.Get<QCheckBox>("FoldInsertBox3CheckBox")->isChecked());
    QCOMPARE(f.form.MailButtonIndex(), 2);
    QCOMPARE(f.Signature()->toPlainText(), QString());
}

// The stored lines include an empty middle line and an empty last line. After each cancel the box
// shows them joined by newlines, with the last empty line as a trailing newline.
void OtherSettingFormTest::SignatureSurvivesTwoCancels() {
    Fixture f;
    const std::vector<std::string> lines = {Utf8ToSjis("――――"), "", Utf8ToSjis("かもめ"),
                                            "http://kamome.example.jp/", ""};
    f.settings.SignatureLines = lines;
    for (int round = 0; round < 2; ++round) {
        f.form.FormShow();
        // The typed text must vanish on cancel, and the stored lines must stay exactly as they
        // were.
        f.Signature()->appendPlainText(QStringLiteral("typed"));
        f.form.OtherSettingCancelButtonClick();
        QCOMPARE(f.Signature()->toPlainText(),
                 QStringLiteral("――――\n\nかもめ\nhttp://kamome.example.jp/\n"));
    }
    QCOMPARE(f.settings.SignatureLines, lines);
    // And "更新" right after keeps it too.
    f.form.FormShow();
    // Storing right after showing turns the shown text back into the same lines, so the round trip
    // through the box loses nothing.
    f.form.OtherSettingOkButtonClick();
    QCOMPARE(f.settings.SignatureLines, lines);
}

void OtherSettingFormTest::WorkDirectoryChoiceAndCreation() {
    QTemporaryDir root;
    const QString missing = QDir(root.path()).filePath(QStringLiteral("links"));
    const QString deep = QDir(root.path()).filePath(QStringLiteral("no/such/links"));
    {
        // The queued folder answers the first dialog. The second click has nothing queued and
        // counts as cancelled, leaving the field as it was.
        Fixture f;
        f.form.FormShow();
        f.prompts.QueueFolder(root.path());
        f.form.WorkDirectorySelectButtonClick();
        QCOMPARE(f.prompts.FileDialogs().size(), 1);
        QCOMPARE(f.prompts.FileDialogs()[0].request.caption,
                 QStringLiteral("ディレクトリを選択してください。"));
        QCOMPARE(f.Get("WorkDirectoryEdit")->text(), root.path());
        QVERIFY(f.settings.WorkDirectory.empty());  // stored on "更新" only
        f.form.WorkDirectorySelectButtonClick();    // cancelled: the field stays
        QCOMPARE(f.Get("WorkDirectoryEdit")->text(), root.path());
        f.form.OtherSettingOkButtonClick();
        QVERIFY(f.prompts.Messages().isEmpty());  // it exists: no question
        QCOMPARE(f.settings.WorkDirectory, root.path().toStdString());
    }
    struct Case {
        QString path;
        Answer answer;
        QStringList messages;
        bool kept;
    };
    const QString ask = QStringLiteral("ディレクトリを作成しますか？");
    const QString failed = QStringLiteral("ディレクトリを作成できませんでした！");
    // Declining leaves the directory uncreated, and both the setting and the field become empty
    // instead of keeping "/before". A Yes creates the missing folder. The nested path under
    // missing parents fails with a second message and is also emptied, and the result is kUpdated
    // in every case.
    for (const Case& c :
         {Case{missing, Answer::No, {ask}, false}, Case{missing, Answer::Yes, {ask}, true},
          Case{deep, Answer::Yes, {ask, failed}, false}}) {
        Fixture f;
        f.settings.WorkDirectory = "/before";
        f.form.FormShow();
        f.Set("WorkDirectoryEdit", c.path);
        f.prompts.QueueAnswer(c.answer);
        f.form.OtherSettingOkButtonClick();
        QCOMPARE(f.prompts.Messages().size(), c.messages.size());
        for (int i = 0; i < c.messages.size(); ++i)
            QCOMPARE(f.prompts.Messages()[i].text, c.messages[i]);
        QCOMPARE(f.prompts.Messages()[0].buttons, MessageButtons::YesNo);
        QCOMPARE(f.form.result(), OtherSettingForm::kUpdated);
        QCOMPARE(f.settings.WorkDirectory, c.kept ? c.path.toStdString() : std::string());
        QCOMPARE(f.Get("WorkDirectoryEdit")->text(), c.kept ? c.path : QString());
        QCOMPARE(QFileInfo(c.path).isDir(), c.kept);
    }
}

void OtherSettingFormTest::CommandRefillsTheFilterAndMarksModified() {
    TestContext t;
    MainForm main(t.context);
    QVERIFY(main.FormCreate());
    QAction* command = main.Command(QStringLiteral("MenuSettingOther"));
    QVERIFY(command->isEnabled());
    QComboBox* filter = main.DisplayFilter();
    // Before any change, the filter holds two entries, "全て" and "なし".
    QCOMPARE(filter->count(), 2);

    // Cancelled without changes: nothing marked.
    QTimer::singleShot(0, &main, [&] { main.OtherSetting()->OtherSettingCancelButtonClick(); });
    // Cancelling without changes must leave the document unmodified.
    command->trigger();
    QVERIFY(!main.Document().IsModified());

    // An insert box added, then "キャンセル": still 1, the filter holds the box.
    QTimer::singleShot(0, &main, [&] {
        // An added box marks the document modified at once, while the window is still open, so the
        // later cancel cannot clear the mark.
        OtherSettingForm* form = main.OtherSetting();
        QVERIFY(form->isVisible());
        form->findChild<QLineEdit*>(QStringLiteral("InsertBoxNameEdit"))
            ->setText(QStringLiteral("トップ"));
        form->InsertBoxAddButtonClick();
        QVERIFY(main.Document().IsModified());  // at once
        form->OtherSettingCancelButtonClick();
    });
    main.SetStatusText(QStringLiteral("前"));
    // The status text is set beforehand so the check can show that the command clears it. The
    // filter is rebuilt with the new box after "なし".
    command->trigger();
    QVERIFY(main.Document().IsModified());
    QCOMPARE(main.StatusText(), QString());
    QCOMPARE(filter->count(), 3);
    QCOMPARE(filter->itemText(0), QStringLiteral("全て"));
    QCOMPARE(filter->itemText(1), QStringLiteral("なし"));
    QCOMPARE(filter->itemText(2), QStringLiteral("トップ"));

    // "更新" stores into the main window's settings.
    main.Document().SetModified(false);
    // A changed symbol stored with "更新" reaches the main window's document and marks it modified.
    // The box added earlier is still counted along with "なし".
    QTimer::singleShot(0, &main, [&] {
        OtherSettingForm* form = main.OtherSetting();
        form->findChild<QLineEdit*>(QStringLiteral("EntryIdSymbolEdit"))
            ->setText(QStringLiteral("KS"));
        form->OtherSettingOkButtonClick();
    });
    command->trigger();
    QVERIFY(main.Document().IsModified());
    QCOMPARE(main.Document().Settings().EntryIdSymbol, std::string("KS"));
    QCOMPARE(main.Document().InsertBoxes().RowCount(), 2);
}

QTEST_MAIN(OtherSettingFormTest)
#include "other_setting_form_test.moc"
