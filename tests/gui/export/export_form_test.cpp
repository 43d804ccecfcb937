// The export window ("エクスポートHTML") and its code window ("コード作成"):
// the remembered style, working texts that never reach the style, the code
// for "全体" and "選択ﾚｺｰﾄﾞ", the clipboard, the preview file and the file
// output with its messages. The browser view is a recording stand-in here.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "core/support/document_holders.h"
#include "export/export_window.h"
#include "gui/export/export_create_html_form.h"
#include "gui/export/export_form.h"
#include "gui/export/export_preview_file.h"
#include "gui/export/style_texts_panel.h"
#include "gui/settings/memo_text.h"
#include "gui/util/radio_group.h"
#include "gui/util/sjis_qstring.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file never matches the
// expected bytes.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Wraps the std::string from S in a QByteArray, so expected text compares directly with the raw
// bytes read from disk.
QByteArray Sjis(const char* utf8) {
    return QByteArray::fromStdString(S(utf8));
}

// Opens the export window through its command, runs act while it is open,
// then closes it.
void WithExportWindow(ExportWindow& w, const std::function<void(ExportForm*)>& act) {
    // The form is fetched first so that the zero-delay timer can be parented to it. The timer
    // fires only while trigger() runs the window's own event loop, so act and Cancel run before
    // this function returns. The reference captures stay valid because the caller's frame is still
    // live. The checks after each call rely on act having run by then.
    ExportForm* form = w.commands->Export();
    QTimer::singleShot(0, form, [&, form] {
        act(form);
        form->CancelButton()->click();
    });
    w.form.Command(QStringLiteral("MenuFileExportHtml"))->trigger();
}

// Presses "コード作成" and runs act while the code window is open; act closes it.
void WithCodeWindow(ExportWindow& w, ExportForm* form,
                    const std::function<void(ExportCreateHtmlForm*)>& act) {
    // Works the same way as WithExportWindow. Some buttons close the code window themselves, so
    // Cancel is clicked only when the window is still visible.
    ExportCreateHtmlForm* code = w.commands->CreateHtml();
    QTimer::singleShot(0, code, [&, code] {
        act(code);
        if (code->isVisible()) code->CancelButton()->click();
    });
    form->CreateCodeButton()->click();
}

// Expected links for 26A001 and 26A002 in sorted grid order, each followed by a blank line.
const char* const kTwoPartners =
    "<a href=\"http://26A001.example/\" target=\"_blank\">Dog</a>\n\n"
    "<a href=\"http://26A002.example/\" target=\"_blank\">猫</a>\n\n";

}  // namespace

class ExportFormTest final : public QObject {
    Q_OBJECT
private slots:
    void WindowsAndTheirControls();
    void RemembersTheStyleAndKeepsItsStoredTexts();
    void CodeWithoutAStyleIsRefused();
    void CodeForTheWholeListAndTheSelectedRows();
    void CopyToTheClipboard();
    void PreviewWritesThePageAndReloadsIt();
    void FileOutputWritesCrLfShiftJis();
    void FileOutputRefusalsAndFailure();
    void LongCodeFillsPieceByPiece();
    void PreviewFileLivesAsLongAsTheProgram();
};

// Equal minimum and maximum sizes mean the export window cannot be resized. The code window has no
// close button, so only its own buttons close it.
void ExportFormTest::WindowsAndTheirControls() {
    ExportWindow w;
    QAction* command = w.form.Command(QStringLiteral("MenuFileExportHtml"));
    QVERIFY(command->isEnabled());
    QCOMPARE(command->text(), QStringLiteral("エクスポートHTML(&E)"));
    ExportForm* form = w.commands->Export();
    QCOMPARE(form->windowTitle(), QStringLiteral("エクスポートHTML"));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->SelectRadioGroup()->title(), QStringLiteral("出力範囲"));
    QCOMPARE(form->SelectRadioGroup()->ItemIndex(), 0);
    QCOMPARE(form->SelectRadioGroup()->Button(1)->text(), QStringLiteral("選択ﾚｺｰﾄﾞ"));
    QVERIFY(!form->StyleComboBox()->isEditable());
    QCOMPARE(form->CreateCodeButton()->text(), QStringLiteral("コード作成"));

    ExportCreateHtmlForm* code = w.commands->CreateHtml();
    QCOMPARE(code->windowTitle(), QStringLiteral("コード作成"));
    QCOMPARE(code->minimumSize(), QSize(550, 320));
    QVERIFY(!(code->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(code->DisplayButton()->text(), QStringLiteral("↓↓↓\u3000表示\u3000↓↓↓"));
    QCOMPARE(code->OutpuButton()->text(), QStringLiteral("ファイルへ出力"));
    QCOMPARE(code->GetCodeButton()->text(), QStringLiteral("HTMLコード取得"));
    QCOMPARE(code->Browser().Widget()->objectName(), QStringLiteral("CppWebBrowser1"));
}

// One custom style gives five entries, and the custom one sits at index 4. The combo starts at -1,
// meaning no style chosen. Editing the header memo to "<ol>" must leave the stored Header at
// "<ul>".
void ExportFormTest::RemembersTheStyleAndKeepsItsStoredTexts() {
    ExportWindow w;
    w.form.Basic().CustomStyles = {{"mine", "<ul>", "<li>##S</li>", "</ul>"}};
    QString status;
    WithExportWindow(w, [&](ExportForm* form) {
        status = w.form.StatusText();
        QCOMPARE(form->StyleComboBox()->count(), 5);
        QCOMPARE(form->StyleComboBox()->currentIndex(), -1);
        QCOMPARE(form->Texts()->SubjectMemo()->toPlainText(), QString());
        form->StyleComboBox()->setCurrentIndex(4);
        QCOMPARE(form->Texts()->HeaderMemo()->toPlainText(), QStringLiteral("<ul>"));
        form->Texts()->HeaderMemo()->setPlainText(QStringLiteral("<ol>"));
        form->SelectRadioGroup()->SetItemIndex(1);
    });
    // The status text is read while the window is open.
    QCOMPARE(status, QStringLiteral("エクスポート"));
    QCOMPARE(w.form.Basic().CustomStyles[0].Header, std::string("<ul>"));

    // The second opening restores style 4, its stored header (not the edit) and the "選択ﾚｺｰﾄﾞ"
    // range.
    WithExportWindow(w, [&](ExportForm* form) {
        QCOMPARE(form->StyleComboBox()->currentIndex(), 4);
        QCOMPARE(form->Texts()->HeaderMemo()->toPlainText(), QStringLiteral("<ul>"));
        QCOMPARE(form->SelectRadioGroup()->ItemIndex(), 1);
    });

    // A style moved since: not chosen again.
    w.form.Basic().CustomStyles.insert(w.form.Basic().CustomStyles.begin(), {"new", "", "", ""});
    WithExportWindow(w, [&](ExportForm* form) {
        QCOMPARE(form->StyleComboBox()->currentIndex(), -1);
        QCOMPARE(form->Texts()->HeaderMemo()->toPlainText(), QString());
    });
}

void ExportFormTest::CodeWithoutAStyleIsRefused() {
    ExportWindow w;
    // The click returns at once: no code window was opened (it is modal).
    WithExportWindow(w, [&](ExportForm* form) {
        // The style combo is still at -1, so the press only shows the message.
        form->CreateCodeButton()->click();
        QCOMPARE(w.t.prompts.LastText(), QStringLiteral("スタイルを選択して下さい！"));
    });
}

void ExportFormTest::CodeForTheWholeListAndTheSelectedRows() {
    ExportWindow w;
    // The records are added out of order; the sorted grid puts 26A001 first, which is why the
    // whole list starts with Dog.
    w.Show({{"26A003", "Bird"}, {"26A001", "Dog"}, {"26A002", "猫"}});
    QString whole;
    QString selected;
    WithExportWindow(w, [&](ExportForm* form) {
        form->StyleComboBox()->setCurrentIndex(0);
        WithCodeWindow(w, form,
                       [&](ExportCreateHtmlForm* code) { whole = code->Memo1()->toPlainText(); });
        // Rows 1 and 2 of the grid give 26A001 and 26A002 in the expected code, so the selection
        // here counts the first sorted row as 1.
        form->SelectRadioGroup()->SetItemIndex(1);
        w.form.Rows().Selection.StartRow = 1;
        w.form.Rows().Selection.EndRow = 2;
        WithCodeWindow(
            w, form, [&](ExportCreateHtmlForm* code) { selected = code->Memo1()->toPlainText(); });
    });
    // The whole list has a leading newline, every link followed by a blank line, and one more
    // newline at the end. Bird (26A003) comes last.
    QCOMPARE(whole, QStringLiteral("\n") + QString::fromUtf8(kTwoPartners) +
                        QStringLiteral("<a href=\"http://26A003.example/\" "
                                       "target=\"_blank\">Bird</a>\n\n\n"));
    QCOMPARE(selected, QStringLiteral("\n") + QString::fromUtf8(kTwoPartners) + "\n");
}

void ExportFormTest::CopyToTheClipboard() {
    ExportWindow w;
    w.Show({{"26A001", "Dog"}});
    WithExportWindow(w, [&](ExportForm* form) {
        form->StyleComboBox()->setCurrentIndex(0);
        WithCodeWindow(w, form, [&](ExportCreateHtmlForm* code) {
            // The memo uses LF line ends, and the clipboard receives CRLF. Getting the code leaves
            // the window open with its button enabled.
            code->Memo1()->setPlainText(QStringLiteral("<p>edited</p>\n<p>by hand</p>"));
            code->GetCodeButton()->click();
            QVERIFY(code->GetCodeButton()->isEnabled());
            QVERIFY(code->isVisible());
        });
    });
    QCOMPARE(w.t.clipboard.Text(), QStringLiteral("<p>edited</p>\r\n<p>by hand</p>"));
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("クリップボードへコピーしました！"));
}

void ExportFormTest::PreviewWritesThePageAndReloadsIt() {
    ExportWindow w;
    w.Show({{"26A001", "Dog"}});
    // The preview file sits in the context's data directory under a fixed name.
    const QString path = QDir(w.t.context.dataDir).filePath(QStringLiteral("___linktemp.html"));
    WithExportWindow(w, [&](ExportForm* form) {
        form->StyleComboBox()->setCurrentIndex(0);
        WithCodeWindow(w, form, [&](ExportCreateHtmlForm* code) {
            // The first display navigates to the file. After an edit, the second display only
            // refreshes: navigations stays 1 and refreshes becomes 1. The file then holds the
            // edited memo inside the page skeleton, with CRLF line ends.
            code->DisplayButton()->click();
            QCOMPARE(w.browser->navigations, 1);
            QCOMPARE(w.browser->Location(), QUrl::fromLocalFile(path));
            code->Memo1()->setPlainText(QStringLiteral("<p>猫</p>"));
            code->DisplayButton()->click();
            QCOMPARE(w.browser->navigations, 1);
            QCOMPARE(w.browser->refreshes, 1);
        });
    });
    QCOMPARE(FileBytes(path), Sjis("<html>\r\n<head>\r\n<title>リンク集</title>\r\n</head>\r\n"
                                   "<body>\r\n\r\n<p>猫</p>\r\n\r\n</body>\r\n</html>\r\n\r\n"));
}

void ExportFormTest::FileOutputWritesCrLfShiftJis() {
    ExportWindow w;
    w.Show({{"26A002", "猫"}, {"26A001", "Dog"}});
    // The work directory becomes the save dialog's starting directory, as checked at
    // dialog.request.directory.
    w.form.Document().Settings().WorkDirectory = w.t.dataDir.path().toStdString();
    const QString target = QDir(w.t.dataDir.path()).filePath(QStringLiteral("links.txt"));
    // A longer existing file shows that the output replaces it entirely; the exact byte comparison
    // would catch leftover tail bytes.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older and much longer file that is replaced");
    old.close();
    // This queued name answers the save dialog that the output button opens.
    w.t.prompts.QueueFileName(target);
    bool closed = false;
    QString status;
    WithExportWindow(w, [&](ExportForm* form) {
        form->StyleComboBox()->setCurrentIndex(0);
        WithCodeWindow(w, form, [&](ExportCreateHtmlForm* code) {
            code->OutpuButton()->click();
            closed = !code->isVisible();
            status = w.form.StatusText();
        });
    });
    QVERIFY(closed);
    const FakePrompts::FileDialog dialog = w.t.prompts.FileDialogs().last();
    QVERIFY(dialog.save);
    QCOMPARE(dialog.request.caption, QStringLiteral("エクスポート出力"));
    QCOMPARE(dialog.request.nameFilters,
             (QStringList{QStringLiteral("テキスト(*.txt)"), QStringLiteral("全て（*.*）")}));
    QCOMPARE(dialog.request.defaultSuffix, QStringLiteral("txt"));
    QCOMPARE(dialog.request.directory, w.t.dataDir.path());
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("ファイルに出力しました。"));
    QCOMPARE(status, QStringLiteral("HTMLテキストをファイルに出力しました"));
    // The records were added as 26A002 then 26A001, but the file follows the sorted grid. Every
    // line ends in CRLF.
    QCOMPARE(FileBytes(target),
             Sjis("\r\n"
                  "<a href=\"http://26A001.example/\" target=\"_blank\">Dog</a>\r\n"
                  "\r\n"
                  "<a href=\"http://26A002.example/\" target=\"_blank\">猫</a>\r\n"
                  "\r\n"
                  "\r\n"));
}

// With an empty list, output is refused with an information message, no dialog opens, and the code
// window closes.
void ExportFormTest::FileOutputRefusalsAndFailure() {
    ExportWindow w;
    // An empty list: the information message, no dialog, the window closes.
    WithExportWindow(w, [&](ExportForm* form) {
        form->StyleComboBox()->setCurrentIndex(1);
        WithCodeWindow(w, form, [&](ExportCreateHtmlForm* code) {
            code->OutpuButton()->click();
            QVERIFY(!code->isVisible());
        });
    });
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("zevoリストにデータを用意して下さい！"));
    QCOMPARE(w.t.prompts.Messages().last().look, MessageLook::Information);
    QVERIFY(w.t.prompts.FileDialogs().isEmpty());

    // Clearing the modified flag after Show lets the last check prove that output never marks the
    // document modified.
    w.Show({{"26A001", "Dog"}});
    w.form.Document().SetModified(false);
    // Baseline message count: a cancelled dialog must add no message, and the failure must add
    // exactly one.
    const int messages = w.t.prompts.Messages().size();
    QString cancelled = QStringLiteral("unchanged");
    QString failed;
    // The first queued answer is an empty name, which is taken as a cancelled dialog. The second
    // points into a directory "no" that does not exist, so writing fails.
    w.t.prompts.QueueFileName(QString());
    w.t.prompts.QueueFileName(QDir(w.t.dataDir.path()).filePath(QStringLiteral("no/links.txt")));
    WithExportWindow(w, [&](ExportForm* form) {
        form->StyleComboBox()->setCurrentIndex(1);
        WithCodeWindow(w, form, [&](ExportCreateHtmlForm* code) {
            code->OutpuButton()->click();
            cancelled = w.form.StatusText();
        });
        WithCodeWindow(w, form, [&](ExportCreateHtmlForm* code) {
            code->OutpuButton()->click();
            failed = w.form.StatusText();
        });
    });
    // The initial "unchanged" value proves the cancel actually wrote an empty status.
    QCOMPARE(cancelled, QString());
    QCOMPARE(w.t.prompts.Messages().size(), messages + 1);
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("ファイルの出力に失敗しました！"));
    QCOMPARE(w.t.prompts.Messages().last().look, MessageLook::Error);
    QCOMPARE(failed, QStringLiteral("HTMLテキストの出力に失敗しました"));
    // A failed output does not create the missing directory, and it leaves the store's single
    // record untouched.
    QVERIFY(!QDir(w.t.dataDir.path()).exists(QStringLiteral("no")));
    QCOMPARE(w.form.Document().Store().RecordCount(), 1);
    QVERIFY(!w.form.Document().IsModified());
}

void ExportFormTest::LongCodeFillsPieceByPiece() {
    ExportWindow w;
    ExportCreateHtmlForm* code = w.commands->CreateHtml();
    std::string text;
    // The loop adds lines until the text spans at least three pieces, so filling takes several
    // steps and can be seen in progress.
    for (int i = 0; text.size() < 3 * ExportCreateHtmlForm::kFillPieceBytes; ++i)
        text += S("<li>猫 ") + std::to_string(i) + "</li>\r\n";
    code->SetCode(text);
    code->show();
    // Right after show, filling is under way and output is disabled. QTRY_VERIFY then polls until
    // both change.
    QVERIFY(code->IsFilling());
    QVERIFY(!code->OutpuButton()->isEnabled());
    QTRY_VERIFY(!code->IsFilling() && code->OutpuButton()->isEnabled());
    QVERIFY(code->CodeText() == text);
    // Converting the memo back with MemoToSjis must reproduce the original text byte for byte,
    // including its CRLF line ends.
    QVERIFY(MemoToSjis(code->Memo1()->toPlainText()) == text);
    // Closed before the field is complete: the rest is dropped.
    code->SetCode(text);
    QVERIFY(code->IsFilling());
    code->hide();
    QVERIFY(!code->IsFilling());
}

void ExportFormTest::PreviewFileLivesAsLongAsTheProgram() {
    // Held by a unique_ptr so the window can be destroyed in the middle of the test. The preview
    // file already exists after construction, holding a skeleton with an empty body.
    auto w = std::make_unique<ExportWindow>();
    const QString path = w->commands->PreviewFile().Path();
    QCOMPARE(path, QDir(w->t.context.dataDir).absoluteFilePath(QStringLiteral("___linktemp.html")));
    QCOMPARE(FileBytes(path), Sjis("<html>\r\n<head>\r\n<title>リンク集</title>\r\n</head>\r\n"
                                   "<body>\r\n\r\n</body>\r\n</html>\r\n\r\n"));
    // The directory is kept when the window goes, so the missing file proves the window itself
    // removed it. The test then deletes the directory by hand.
    w->t.dataDir.setAutoRemove(false);
    const QString dir = w->t.context.dataDir;
    w.reset();
    QVERIFY(!QFile::exists(path));
    QDir(dir).removeRecursively();
}

QTEST_MAIN(ExportFormTest)
#include "export_form_test.moc"
