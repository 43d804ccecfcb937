// The document commands of the main window: save-as, save, new and open with
// the modified flag and the titles; the overwrite question; failures to open
// and to save; the passwords in the credential store; the command line and
// the closing question through the window's own hooks.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "core/list/vadodediz_data_source.h"
#include "fakes/test_context.h"
#include "grid/grid_fixture.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/main/main_form.h"
#include "gui/records/reset_number_form.h"

using namespace kestrel;
using namespace kestrel::test;

// Each slot builds its own window and context, so nothing carries over between cases. Questions
// and file dialogs are answered from what the case queued in the context's prompts.
class DocumentCommandsTest final : public QObject {
    Q_OBJECT
private slots:
    void SaveAsNewOpenKeepTitleAndModifiedFlag();
    void OpenAsksToSaveAChangedDocumentFirst();
    void SaveAsAsksBeforeOverwriting_data();
    void SaveAsAsksBeforeOverwriting();
    void OpenFailureResetsTheDocument();
    void SaveFailureIsReported();
    void ADocumentTheUserMayNotWriteIsToldAtOpening();
    void PasswordsGoToTheCredentialStore();
    void PasswordsStayInMemoryWhenTheKeyringFails();
    void CommandLineOpensTheDocumentWithItsFullPath();
    void ClosingSavesThroughTheSaveCommand();
};

namespace {

// Members are built in declaration order. The context must exist before the form, which takes the
// context when it is constructed.
struct Window {
    TestContext t;
    QTemporaryDir dir;
    MainForm form{t.context};

    Window() { QVERIFY(form.FormCreate()); }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // This counts the records in the store, not the rows the grid shows (compare
    // ShownRecordCount).
    int StoreCount() { return form.Document().Store().RecordCount(); }
};

// A store of a few partners with a user site and an insert box.
void FillDocument(MainForm& form, int records) {
    // The flag is set by hand at the end, so the commands see an unsaved change and raise their
    // save questions.
    AddNumberedRecords(form.Document().Store(), records);
    form.Document().Site().SiteName = Sjis("わたしのサイト");
    form.Document().Site().SiteUrl = "http://mine.example.jp/";
    form.Document().InsertBoxes().SetRows(
        {{Sjis("なし"), ""}, {Sjis("トップ"), "http://mine.example.jp/"}});
    form.Document().InsertBoxes().SetIdEntry(1, 1);
    form.Document().SetModified(true);
}

// A failing keyring: nothing can be stored or read.
class BrokenKeyring final : public CredentialStore {
public:
    // Get never finds an entry, and Set and Remove always report failure.
    std::optional<std::string> Get(const std::string&) override { return std::nullopt; }
    bool Set(const std::string&, const std::string&) override { return false; }
    bool Remove(const std::string&) override { return false; }
};

// An unreadable file yields an empty array, so content checks then fail without a crash.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

void DocumentCommandsTest::SaveAsNewOpenKeepTitleAndModifiedFlag() {
    Window w;
    FillDocument(w.form, 3);
    const QString path = w.Path("相互リンク.vaz");

    // Save on a new document is save-as.
    w.t.prompts.QueueFileName(path);
    // The document has no path yet, so saving opens a save dialog, which the queued file name
    // answers.
    w.form.MenuFileSaveClick();
    QCOMPARE(w.t.prompts.FileDialogs().size(), 1);
    const FileDialogRequest& request = w.t.prompts.FileDialogs()[0].request;
    QVERIFY(w.t.prompts.FileDialogs()[0].save);
    // A new document offers the list filter first with the suffix vaz. No directory is given
    // because no work directory is set.
    QCOMPARE(request.nameFilters, QStringList({"zevoリスト(*.vaz)", "全て(*.*)"}));
    QCOMPARE(request.filterIndex, 0);
    QCOMPARE(request.defaultSuffix, QStringLiteral("vaz"));
    QCOMPARE(request.directory, QString());
    QVERIFY(QFile::exists(path));
    QVERIFY(!w.form.Document().IsModified());
    QCOMPARE(w.form.DocumentPath(), path);
    // After save-as the title shows the full path. After open it shows only the file name.
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Kestrel - ") + path);
    QCOMPARE(w.form.StatusText(), QStringLiteral("保存しました．"));
    QVERIFY(w.t.prompts.Messages().isEmpty());

    // New document: one question, no save question, everything back.
    QSignalSpy started(&w.form, &MainForm::DocumentStarted);
    // The reset-number field is set to a non-zero value so that the later checks prove new and
    // open put it back to 0.
    QLineEdit* resetNumberAfter = w.form.ResetNumber()->ResetNumberAfterEdit();
    resetNumberAfter->setText(QStringLiteral("12"));
    w.form.Document().SetModified(true);
    // This answers the "新規作成しますか？" question. Although the document is marked modified, no save
    // question comes before it.
    w.t.prompts.QueueAnswer(Answer::Yes);
    w.form.MenuFileNewClick();
    QCOMPARE(w.t.prompts.Messages().size(), 1);
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("新規作成しますか？"));
    QCOMPARE(w.t.prompts.Messages()[0].look, MessageLook::Plain);
    QCOMPARE(w.StoreCount(), 0);
    QCOMPARE(w.form.Document().InsertBoxes().RowCount(), 1);
    QCOMPARE(w.form.Document().Site(), UserSite{});
    QVERIFY(!w.form.Document().IsModified());
    QVERIFY(w.form.DocumentPath().isEmpty());
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Kestrel"));
    QCOMPARE(w.form.StatusText(), QStringLiteral("新規作成しました．"));
    QCOMPARE(started.count(), 1);
    QCOMPARE(resetNumberAfter->text(), QStringLiteral("0"));
    // The filter lists one entry more than there are insert-box rows: two entries for the single
    // default row here, and three after opening the saved document with its two rows.
    QCOMPARE(w.form.DisplayFilter()->count(), 2);

    // Open: title with the file name only, grid empty, filter without choice.
    w.form.ResultMemo()->setPlainText(QStringLiteral("古い結果"));
    // The field is set again so that opening is also shown to reset it.
    resetNumberAfter->setText(QStringLiteral("7"));
    w.t.prompts.QueueFileName(path);
    w.form.MenuFileOpenClick();
    QCOMPARE(w.form.StatusText(), QStringLiteral("ファイルを開きました．"));
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Kestrel - 相互リンク.vaz"));
    QCOMPARE(w.form.DocumentPath(), path);
    QCOMPARE(w.StoreCount(), 3);
    // Opening fills the store with three records but shows none of them, and the filter has no
    // current choice.
    QCOMPARE(w.form.Rows().ShownRecordCount(), 0);
    QCOMPARE(w.form.DisplayFilter()->count(), 3);
    QCOMPARE(w.form.DisplayFilter()->itemText(2), QStringLiteral("トップ"));
    QCOMPARE(w.form.DisplayFilter()->currentIndex(), -1);
    QVERIFY(w.form.ResultMemo()->toPlainText().isEmpty());
    QVERIFY(!w.form.Document().IsModified());
    QCOMPARE(started.count(), 2);
    QCOMPARE(resetNumberAfter->text(), QStringLiteral("0"));
    QCOMPARE(w.form.findChild<QWidget*>(QStringLiteral("LabelSiteName"))->property("text"),
             QVariant(QStringLiteral("わたしのサイト")));

    // A save after the new-document command asks for a name again.
    w.t.prompts.QueueAnswer(Answer::Yes);
    // The document is unmodified after opening, so only the new-document question is asked, and
    // the queued Yes answers it.
    w.form.MenuFileNewClick();
    w.form.MenuFileSaveClick();  // cancelled dialog
    // Three dialogs in all: the first save-as, the open dialog, and this save dialog.
    QCOMPARE(w.t.prompts.FileDialogs().size(), 3);
    QVERIFY(w.t.prompts.FileDialogs().last().save);
}

void DocumentCommandsTest::OpenAsksToSaveAChangedDocumentFirst() {
    Window w;
    FillDocument(w.form, 2);
    const QString path = w.Path("a.vaz");
    // With a path set, answering Yes saves in place without a dialog. The only dialog left is the
    // open one.
    w.form.SetDocumentPath(path);
    // The work directory decides where the open dialog starts, as checked below.
    w.form.Document().Settings().WorkDirectory = w.dir.path().toStdString();

    w.t.prompts.QueueAnswer(Answer::Yes);  // save first
    w.t.prompts.QueueFileName(QString());  // then cancel the open dialog
    w.form.MenuFileOpenClick();
    QCOMPARE(w.t.prompts.Messages().size(), 1);
    QCOMPARE(w.t.prompts.Messages()[0].text,
             QStringLiteral("データが変更されています。保存しますか？"));
    QCOMPARE(w.t.prompts.Messages()[0].look, MessageLook::Information);
    QVERIFY(QFile::exists(path));
    QVERIFY(!w.form.Document().IsModified());
    // The open dialog starts in the work directory.
    QCOMPARE(w.t.prompts.FileDialogs().size(), 1);
    QVERIFY(!w.t.prompts.FileDialogs()[0].save);
    QCOMPARE(w.t.prompts.FileDialogs()[0].request.directory, w.dir.path());
    QCOMPARE(w.t.prompts.FileDialogs()[0].request.defaultSuffix, QStringLiteral("vaz"));
    // The open dialog was cancelled, so the store keeps its two records and the status names only
    // the command.
    QCOMPARE(w.form.StatusText(), QStringLiteral("ファイルを開く．"));
    QCOMPARE(w.StoreCount(), 2);
}

void DocumentCommandsTest::SaveAsAsksBeforeOverwriting_data() {
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<bool>("overwrite");
    // In each row the file named first exists beforehand, and the second is the name picked in the
    // dialog.
    QTest::newRow("same name, No") << "list.vaz"
                                   << "list.vaz" << false;
    QTest::newRow("same name, Yes") << "list.vaz"
                                    << "list.vaz" << true;
    // The document goes to list.vaz whatever extension was picked.
    QTest::newRow("written name, No") << "list.vaz"
                                      << "list.txt" << false;
}

void DocumentCommandsTest::SaveAsAsksBeforeOverwriting() {
    QFETCH(QString, existing);
    QFETCH(QString, picked);
    QFETCH(bool, overwrite);
    Window w;
    FillDocument(w.form, 1);
    const QString existingPath = w.dir.filePath(existing);
    {
        // The block closes the file, so "old" is on disk before save-as checks for it.
        QFile file(existingPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // The dialog's answer is taken first, then the Yes or No for the overwrite question.
    w.t.prompts.QueueFileName(w.dir.filePath(picked));
    w.t.prompts.QueueAnswer(overwrite ? Answer::Yes : Answer::No);
    w.form.MenuFileAsSaveClick();
    QCOMPARE(w.t.prompts.Messages().size(), 1);
    QCOMPARE(w.t.prompts.LastText(),
             QStringLiteral("同じ名前のファイルが存在します。上書きしますか？"));
    QCOMPARE(w.t.prompts.Messages()[0].buttons, MessageButtons::YesNo);
    if (overwrite) {
        // The saved document begins with "Thistlewood", so this proves the old content was
        // replaced.
        QVERIFY(FileBytes(existingPath).startsWith("Thistlewood"));
        QCOMPARE(w.form.StatusText(), QStringLiteral("保存しました．"));
        QVERIFY(!w.form.Document().IsModified());
    } else {
        QCOMPARE(FileBytes(existingPath), QByteArray("old"));
        // After No, the whole save-as is dropped: no status, still modified, and still no path.
        QCOMPARE(w.form.StatusText(), QString());
        QVERIFY(w.form.Document().IsModified());
        QVERIFY(w.form.DocumentPath().isEmpty());
    }
}

void DocumentCommandsTest::OpenFailureResetsTheDocument() {
    Window w;
    FillDocument(w.form, 2);
    // These settings are set before opening so the checks show which of them the reset clears and
    // which it keeps.
    w.form.Document().Settings().WorkDirectory = "/work/dir";
    w.form.Document().Settings().EntryIdSymbol = "AB";
    const QString damaged = w.Path("damaged.vaz");
    {
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Thistlewood     dede");  // ends inside the header
    }
    w.t.prompts.QueueAnswer(Answer::No);  // do not save the changes
    w.t.prompts.QueueFileName(damaged);
    // Opening the damaged file raises this signal once.
    QSignalSpy reset(&w.form, &MainForm::DocumentReset);
    w.form.MenuFileOpenClick();
    // Two messages: the save question answered No, then the error.
    QCOMPARE(w.t.prompts.Messages().size(), 2);
    QCOMPARE(w.t.prompts.Messages()[1].look, MessageLook::Error);
    QCOMPARE(w.t.prompts.Messages()[1].text, QStringLiteral("ファイルを開けませんでした！"));
    QCOMPARE(w.form.StatusText(), QStringLiteral("ファイルを開けませんでした！"));
    QVERIFY(w.form.DocumentPath().isEmpty());
    QCOMPARE(reset.count(), 1);
    QCOMPARE(w.StoreCount(), 0);
    QCOMPARE(w.form.Document().Site(), UserSite{});
    QCOMPARE(w.form.Document().InsertBoxes().RowCount(), 1);
    // The reset clears the entry-ID symbol set above.
    QCOMPARE(w.form.Document().Settings().EntryIdSymbol, std::string());
    // The work directory survives the reset.
    QCOMPARE(w.form.Document().Settings().WorkDirectory, std::string("/work/dir"));
    QVERIFY(!w.form.Document().IsModified());
}

void DocumentCommandsTest::SaveFailureIsReported() {
    Window w;
    FillDocument(w.form, 1);
    // The folders do not exist, so the system's reason is "No such file or directory".
    const QString unwritable = w.Path("missing/folder/list.vaz");
    w.form.SetDocumentPath(unwritable);
    w.form.MenuFileSaveClick();
    // The message names the file and the reason.
    QCOMPARE(w.t.prompts.LastText(), QStringLiteral("ファイルの保存に失敗しました！\n") +
                                         unwritable +
                                         QStringLiteral("\nNo such file or directory"));
    // Saving to the path already set fails without a dialog. The error message names the path.
    QCOMPARE(w.t.prompts.Messages().last().look, MessageLook::Error);
    // The status after a failed save has no final "．". The one after a failed save-as has it.
    QCOMPARE(w.form.StatusText(), QStringLiteral("保存に失敗しました"));
    QVERIFY(w.form.Document().IsModified());

    w.t.prompts.QueueFileName(unwritable);
    w.form.MenuFileAsSaveClick();
    QCOMPARE(w.form.StatusText(), QStringLiteral("保存に失敗しました．"));
    // After a failed save-as, the document keeps the picked path and its modified flag.
    QCOMPARE(w.form.DocumentPath(), unwritable);
    QVERIFY(w.form.Document().IsModified());
}

void DocumentCommandsTest::ADocumentTheUserMayNotWriteIsToldAtOpening() {
    Window w;
    FillDocument(w.form, 2);
    const QString path = w.Path("読み取り専用.vaz");
    w.t.prompts.QueueFileName(path);
    w.form.MenuFileAsSaveClick();
    QVERIFY(QFile::exists(path));
    // Read-only for everyone, in a folder anyone may write.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The temporary folder is opened to everyone so that an unprivileged user can reach and read
    // the file. What is refused is only writing the file.
    QVERIFY(QFile::setPermissions(
        w.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                          QFile::WriteOther | QFile::ExeOther));
    // The prompts are cleared so that only the messages raised by opening are counted.
    w.t.prompts.Clear();

    // Root may write every file: the window opens the document as the
    // unprivileged user "nobody" would (the saved user ID brings root back).
    const bool asNobody = ::geteuid() == 0;
    // The group is changed first, because after the user ID is dropped the group could no longer
    // be changed. If either call fails, both IDs are restored and the case is skipped.
    if (asNobody && (::setresgid(65534, 65534, 0) != 0 || ::setresuid(65534, 65534, 0) != 0)) {
        ::setresuid(0, 0, 0);
        ::setresgid(0, 0, 0);
        QSKIP("cannot act as an unprivileged user");
    }
    w.t.prompts.QueueFileName(path);
    w.form.MenuFileOpenClick();
    if (asNobody) {
        // The user ID comes back first, since resetting the group needs root privileges again.
        QVERIFY(::setresuid(0, 0, 0) == 0);
        QVERIFY(::setresgid(0, 0, 0) == 0);
    }

    // Opened all the same; the user learns before editing that a save would fail.
    QCOMPARE(w.StoreCount(), 2);
    QCOMPARE(w.form.DocumentPath(), path);
    QCOMPARE(w.t.prompts.Messages().size(), 1);
    QCOMPARE(w.t.prompts.Messages()[0].look, MessageLook::Warning);
    // The warning names the path, gives the system's reason, and points to save-as.
    QCOMPARE(w.t.prompts.LastText(),
             QStringLiteral("このファイルには書き込みできないため、上書き保存できません！\n") +
                 path +
                 QStringLiteral("\nPermission denied\n"
                                "変更は「名前を付けて保存」で別のファイルに保存してください。"));

    // A document the user may write opens without a word.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    w.t.prompts.Clear();
    w.t.prompts.QueueFileName(path);
    w.form.MenuFileOpenClick();
    QCOMPARE(w.StoreCount(), 2);
    QVERIFY(w.t.prompts.Messages().isEmpty());
}

void DocumentCommandsTest::PasswordsGoToTheCredentialStore() {
    Window w;
    FillDocument(w.form, 1);
    w.form.Document().Settings().BBSPassword = "bbs-secret";
    w.form.Document().Settings().WebMailPassword = "mail-secret";
    const QString path = w.Path("pw.vaz");
    w.t.prompts.QueueFileName(path);
    w.form.MenuFileAsSaveClick();
    QCOMPARE(w.form.StatusText(), QStringLiteral("保存しました．"));
    const QByteArray bytes = FileBytes(path);
    // The passwords are not in the saved file. The keyring holds one entry for each of the two
    // passwords.
    QVERIFY(!bytes.contains("bbs-secret"));
    QVERIFY(!bytes.contains("mail-secret"));
    QCOMPARE(w.t.keyring.Size(), std::size_t{2});

    w.t.prompts.QueueAnswer(Answer::Yes);
    w.form.MenuFileNewClick();
    // The new-document command empties the password, so the values found after opening must come
    // from the keyring.
    QVERIFY(w.form.Document().Settings().BBSPassword.empty());
    w.t.prompts.QueueFileName(path);
    w.form.MenuFileOpenClick();
    QCOMPARE(w.form.Document().Settings().BBSPassword, std::string("bbs-secret"));
    QCOMPARE(w.form.Document().Settings().WebMailPassword, std::string("mail-secret"));
}

void DocumentCommandsTest::PasswordsStayInMemoryWhenTheKeyringFails() {
    TestContext t;
    BrokenKeyring keyring;
    // The failing keyring is wrapped by the session store, which is set into the context before
    // the form is built from it.
    SessionCredentialStore credentials(&keyring);
    t.context.credentials = &credentials;
    QTemporaryDir dir;
    MainForm form(t.context);
    QVERIFY(form.FormCreate());
    form.Document().Settings().BBSPassword = "bbs-secret";
    const QString path = dir.filePath(QStringLiteral("pw.vaz"));
    form.SetDocumentPath(path);

    form.MenuFileSaveClick();
    // The save succeeds, and the status adds a note about the password that could not be stored.
    QVERIFY(form.StatusText().startsWith(QStringLiteral("保存しました．")));
    QVERIFY(form.StatusText().contains(QStringLiteral("パスワード")));
    QVERIFY(!FileBytes(path).contains("bbs-secret"));
    // Said once only.
    form.MenuFileSaveClick();
    // A second save gives the plain status, without the note.
    QCOMPARE(form.StatusText(), QStringLiteral("保存しました．"));

    // The session still knows the password when the document is opened again.
    t.prompts.QueueAnswer(Answer::Yes);
    // New clears the document. Reopening it still brings the password back from the session's
    // memory.
    form.MenuFileNewClick();
    t.prompts.QueueFileName(path);
    form.MenuFileOpenClick();
    QCOMPARE(form.Document().Settings().BBSPassword, std::string("bbs-secret"));
}

void DocumentCommandsTest::CommandLineOpensTheDocumentWithItsFullPath() {
    Window w;
    FillDocument(w.form, 4);
    const QString path = w.Path("cmd.vaz");
    // The file is written directly and the data emptied, so only the command line can bring the
    // four records back.
    QVERIFY(w.form.WriteDocumentFile(path));
    w.form.InitializeAllData();
    QCOMPARE(w.StoreCount(), 0);

    // The "-f" option with a path is acted on when the window is shown. The title then holds the
    // full path, unlike a menu open.
    w.form.SetArguments({QStringLiteral("-f"), path});
    w.form.show();
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Kestrel - ") + path);
    QCOMPARE(w.form.DocumentPath(), path);
    QCOMPARE(w.StoreCount(), 4);
    QVERIFY(!w.form.Document().IsModified());
    QVERIFY(w.t.prompts.Messages().isEmpty());
}

void DocumentCommandsTest::ClosingSavesThroughTheSaveCommand() {
    // A document with a path is saved in place.
    {
        Window w;
        FillDocument(w.form, 1);
        const QString path = w.Path("close.vaz");
        w.form.SetDocumentPath(path);
        w.form.show();
        // Yes answers the closing question. The document has a path, so it is saved in place and
        // close returns true.
        w.t.prompts.QueueAnswer(Answer::Yes);
        QVERIFY(w.form.close());
        QVERIFY(QFile::exists(path));
    }
    // A new document asks for a name; cancelling still closes.
    {
        Window w;
        FillDocument(w.form, 1);
        w.form.show();
        w.t.prompts.QueueAnswer(Answer::Yes);
        // The empty file name cancels the save dialog, and the window still closes.
        w.t.prompts.QueueFileName(QString());
        QVERIFY(w.form.close());
        QCOMPARE(w.t.prompts.FileDialogs().size(), 1);
        QVERIFY(w.t.prompts.FileDialogs()[0].save);
    }
}

QTEST_MAIN(DocumentCommandsTest)
#include "document_commands_test.moc"
