// The style window ("スタイルの設定"): the legend, register and delete with
// their messages, loading a chosen style, and its main-window command.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "export/export_window.h"
#include "gui/export/style_setting_form.h"
#include "gui/export/style_texts_panel.h"
#include "gui/util/sjis_qstring.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Sets the index and then calls the form's change handler itself, so the chosen style's texts are
// loaded whether or not setting the index from code reaches that handler.
void Choose(StyleSettingForm* form, int index) {
    form->StyleComboBox()->setCurrentIndex(index);
    form->StyleComboBoxChange();
}

// Fills in what a user would before pressing 登録. The name goes into the edit text, not into a list
// entry, so typing it selects nothing.
void Type(StyleSettingForm* form, const QString& name, const QString& header,
          const QString& linkCode, const QString& footer) {
    form->StyleComboBox()->setEditText(name);
    form->Texts()->HeaderMemo()->setPlainText(header);
    form->Texts()->SubjectMemo()->setPlainText(linkCode);
    form->Texts()->FooterMemo()->setPlainText(footer);
}

}  // namespace

class StyleSettingFormTest final : public QObject {
    Q_OBJECT
private slots:
    void WindowAndLegend();
    void ChoosingAStyleLoadsItsTexts();
    void RegisterCreatesOverwritesAndRefuses();
    void RegisterRefusesTheHundredthStyle();
    void DeleteAsksAndClosesTheGap();
    void CommandShowsTheWindowAndANewDocumentEmptiesIt();
};

void StyleSettingFormTest::WindowAndLegend() {
    ExportWindow w;
    StyleSettingForm* form = w.commands->StyleSetting();
    QCOMPARE(form->windowTitle(), QStringLiteral("スタイルの設定"));
    QCOMPARE(form->minimumSize(), QSize(560, 360));
    QVERIFY(form->isModal());
    QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
    // The four built-in styles sit at entries 0 to 3. Registered styles follow them, so the first
    // registered style is entry 4 in the tests below.
    QCOMPARE(form->StyleComboBox()->count(), 4);
    QCOMPARE(form->StyleComboBox()->itemText(3), QStringLiteral("標準テキスト＆バナー・リンク集"));
    QCOMPARE(form->StyleComboBox()->maxVisibleItems(), 20);
    QVERIFY(form->StyleComboBox()->isEditable());
    for (const char* name : {"HeaderMemo", "SubjectMemo", "FooterMemo"})
        QVERIFY(form->findChild<QPlainTextEdit*>(QString::fromLatin1(name)));
    QCOMPARE(form->SetButton()->text(), QStringLiteral("登録"));
    QCOMPARE(form->DeleteButton()->text(), QStringLiteral("削除"));
    QCOMPARE(form->CancelButton()->text(), QStringLiteral("キャンセル"));

    QCOMPARE(form->Legend()->title(), QStringLiteral("変換文字"));
    QStringList codes;
    QStringList captions;
    // Labels are sorted by their text alone: any label starting with "##" counts as a code and
    // must be drawn red, and every other label counts as a caption. Both lists keep the order
    // findChildren returns.
    for (QLabel* label : form->Legend()->findChildren<QLabel*>()) {
        if (label->text().startsWith(QStringLiteral("##"))) {
            codes.append(label->text());
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        } else {
            captions.append(label->text());
        }
    }
    QCOMPARE(codes, (QStringList{"##S", "##C", "##N", "##I", "##U", "##B", "##R", "##J"}));
    QCOMPARE(captions.first(), QStringLiteral("…サイト名"));
    QCOMPARE(captions.last(), QStringLiteral("…置き換え(C)"));

    // The name field takes 32 bytes: 16 full-width characters.
    QLineEdit* name = form->StyleComboBox()->lineEdit();
    name->clear();
    // Twenty insertions, four past the limit, still leave exactly 16 characters, so the extra
    // characters are dropped one by one rather than the field rejecting or clearing its text.
    for (int i = 0; i < 20; ++i) name->insert(QString(QChar(0x3042)));
    QCOMPARE(name->text().size(), 16);
}

void StyleSettingFormTest::ChoosingAStyleLoadsItsTexts() {
    ExportWindow w;
    StyleSettingForm* form = w.commands->StyleSetting();
    // Before any style is chosen, showing the form leaves the link-code memo empty.
    form->FormShow();
    QCOMPARE(form->Texts()->SubjectMemo()->toPlainText(), QString());
    Choose(form, 1);
    QCOMPARE(form->Texts()->HeaderMemo()->toPlainText(),
             QStringLiteral("<table border=\"1\">\n\t<col width=\"200\" align=\"center\">\n\t<col "
                            "width=\"400\">"));
    QCOMPARE(form->Texts()->FooterMemo()->toPlainText(), QStringLiteral("</table>"));
    // Entry 1 fills the header and footer. Entry 0 leaves the header empty and puts an anchor
    // built from ##U and ##S into the link code, so switching styles replaces every memo.
    Choose(form, 0);
    QCOMPARE(form->Texts()->HeaderMemo()->toPlainText(), QString());
    QCOMPARE(form->Texts()->SubjectMemo()->toPlainText(),
             QStringLiteral("<a href=\"##U\" target=\"_blank\">##S</a>\n"));
    // A name typed over the selection is no selection.
    form->StyleComboBox()->setEditText(QStringLiteral("typed"));
    QCOMPARE(form->SelectedIndex(), -1);
}

void StyleSettingFormTest::RegisterCreatesOverwritesAndRefuses() {
    ExportWindow w;
    StyleSettingForm* form = w.commands->StyleSetting();
    // A reference to the live list, so every register below can be checked directly against what
    // is stored.
    std::vector<CustomStyle>& custom = w.form.Basic().CustomStyles;
    form->FormShow();

    Type(form, QStringLiteral("私の形"), "<ul>", "<li>##S\n</li>", "</ul>");
    // Registering a new name is reported with the Plain look, in contrast to the Information look
    // used when the hundredth style is refused.
    form->SetButtonClick();
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("新しいスタイルを作成しました。"));
    QCOMPARE(w.t.prompts.Messages().last().look, MessageLook::Plain);
    QCOMPARE(custom.size(), std::size_t{1});
    // The memo held a bare LF, but the stored link code has CR LF, so line breaks are converted on
    // the way in. The name is compared through S().
    QCOMPARE(custom[0], (CustomStyle{S("私の形"), "<ul>", "<li>##S\r\n</li>", "</ul>"}));
    QCOMPARE(form->StyleComboBox()->count(), 5);

    // Entry 4 is the style just registered. Choosing it and pressing 登録 again overwrites that
    // style instead of adding a second one.
    Choose(form, 4);
    form->Texts()->FooterMemo()->setPlainText(QStringLiteral("</ul><!-- end -->"));
    form->SetButtonClick();
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("上書き設定しました。"));
    QCOMPARE(custom[0].Footer, std::string("</ul><!-- end -->"));

    // Entry 2 is a built-in style, so 登録 refuses the change and the stored list stays at one
    // style.
    Choose(form, 2);
    form->Texts()->HeaderMemo()->setPlainText(QStringLiteral("changed"));
    form->SetButtonClick();
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("固定スタイルは設定できません！"));
    QCOMPARE(custom.size(), std::size_t{1});

    // Clearing both the index and the edit text leaves no name at all, so 登録 asks for a selection
    // instead of creating anything.
    form->StyleComboBox()->setCurrentIndex(-1);
    form->StyleComboBox()->setEditText(QString());
    form->SetButtonClick();
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("スタイルを選択して下さい！"));
    QCOMPARE(custom.size(), std::size_t{1});
}

void StyleSettingFormTest::RegisterRefusesTheHundredthStyle() {
    ExportWindow w;
    std::vector<CustomStyle>& custom = w.form.Basic().CustomStyles;
    // 95 registered styles plus the 4 built-in ones make 99 entries. Registering one more would be
    // the hundredth, which the form refuses with the Information look.
    for (int i = 0; i < 95; ++i) custom.push_back({"s" + std::to_string(i), "", "", ""});
    StyleSettingForm* form = w.commands->StyleSetting();
    form->FormShow();
    QCOMPARE(form->StyleComboBox()->count(), 99);
    Type(form, QStringLiteral("one more"), "", "", "");
    form->SetButtonClick();
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("これ以上登録できません！"));
    QCOMPARE(w.t.prompts.Messages().last().look, MessageLook::Information);
    QCOMPARE(custom.size(), std::size_t{95});
}

void StyleSettingFormTest::DeleteAsksAndClosesTheGap() {
    ExportWindow w;
    std::vector<CustomStyle>& custom = w.form.Basic().CustomStyles;
    // These three styles become combo entries 4, 5 and 6, with "b" at entry 5.
    custom = {{"a", "ha", "la", "fa"}, {"b", "hb", "lb", "fb"}, {"c", "hc", "lc", "fc"}};
    StyleSettingForm* form = w.commands->StyleSetting();
    form->FormShow();

    form->StyleComboBox()->setCurrentIndex(-1);
    form->DeleteButtonClick();
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("選択して下さい！"));
    Choose(form, 3);
    form->DeleteButtonClick();
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("固定スタイルは削除できません！"));

    // No is queued before the click, so the Yes/No question is answered No and all three styles
    // stay.
    Choose(form, 5);
    w.t.prompts.QueueAnswer(Answer::No);
    form->DeleteButtonClick();
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("選択したスタイルを削除しますか？"));
    QCOMPARE(w.t.prompts.Messages().last().buttons, MessageButtons::YesNo);
    QCOMPARE(custom.size(), std::size_t{3});

    // Yes removes "b". "c" closes the gap in both places: it becomes custom[1] and combo entry 5,
    // the count drops from 7 to 6, and the selection, name and memos are all cleared.
    w.t.prompts.QueueAnswer(Answer::Yes);
    form->DeleteButtonClick();
    QCOMPARE(custom.size(), std::size_t{2});
    QCOMPARE(custom[1].Name, std::string("c"));
    QCOMPARE(form->StyleComboBox()->count(), 6);
    QCOMPARE(form->StyleComboBox()->itemText(5), QStringLiteral("c"));
    QCOMPARE(form->SelectedIndex(), -1);
    QCOMPARE(form->StyleComboBox()->currentText(), QString());
    QCOMPARE(form->Texts()->SubjectMemo()->toPlainText(), QString());
}

void StyleSettingFormTest::CommandShowsTheWindowAndANewDocumentEmptiesIt() {
    ExportWindow w;
    QAction* command = w.form.Command(QStringLiteral("MenuSettingStyle"));
    QVERIFY(command->isEnabled());
    StyleSettingForm* form = w.commands->StyleSetting();
    QString status;
    bool shown = false;
    // Triggering the command shows the window modally and returns only once it closes. This timer
    // therefore runs inside that modal loop: it records the visibility and status text, loads
    // style 1, and cancels so the trigger can return.
    QTimer::singleShot(0, form, [&] {
        shown = form->isVisible();
        status = w.form.StatusText();
        Choose(form, 1);
        form->CancelButton()->click();
    });
    command->trigger();
    QVERIFY(shown);
    QCOMPARE(status, QStringLiteral("スタイルの設定"));
    // Cancel closes the window but keeps the loaded texts. Only starting a new document empties
    // them.
    QVERIFY(!form->Texts()->FooterMemo()->toPlainText().isEmpty());
    w.form.InitializeAllData();
    QCOMPARE(form->Texts()->FooterMemo()->toPlainText(), QString());
}

QTEST_MAIN(StyleSettingFormTest)
#include "style_setting_form_test.moc"
