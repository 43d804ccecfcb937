// The document commands of the main window: new, open, save and save-as, the
// open routine the command line shares, and the reset to an empty document.
// The document itself (VadodedizList) reads and writes; the window shows.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <filesystem>

#include "core/document/vadodediz_list.h"
#include "core/util/atomic_file.h"
#include "core/util/function_id.h"
#include "gui/app/session_credential_store.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/main_form.h"
#include "gui/records/reset_number_form.h"
#include "gui/util/prompts.h"
#include "gui/util/sjis_qstring.h"
#include "gui/util/wait_cursor.h"

namespace kestrel {
namespace {

// AskToSaveBeforeOpening uses this question. FormClose in the events file builds the same text
// itself.
const QString kSaveQuestion = QStringLiteral("データが変更されています。保存しますか？");
const QString kOpenFailed = QStringLiteral("ファイルを開けませんでした！");
const QString kSaveFailed = QStringLiteral("ファイルの保存に失敗しました！");
const QString kSaving = QStringLiteral("ファイルの保存．");
const QString kSaved = QStringLiteral("保存しました．");

// FsPath and PathText convert in opposite directions through QFile's file-name encoding, so the
// paths shown to the user and those passed to the document use the same encoding.
std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString PathText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// A document the user may not write (mode 444, another user's, a folder
// without write permission) opens all the same; the user learns before
// editing that a save would be refused.
void TellIfNotWritable(Prompts& prompts, QWidget* parent, const std::filesystem::path& file) {
    // An empty refusal text means the file can be replaced, and nothing is shown. A non-empty text
    // is shown below the file's path.
    const std::string refusal = ReplaceRefusal(file);
    if (refusal.empty()) return;
    prompts.Warning(parent,
                    QStringLiteral("このファイルには書き込みできないため、上書き保存できません！\n"
                                   "%1\n%2\n"
                                   "変更は「名前を付けて保存」で別のファイルに保存してください。")
                        .arg(PathText(file), QString::fromLocal8Bit(refusal.c_str())));
}

// Both the open dialog and the save-as dialog start from this request. Filter index 0 preselects
// the .vaz filter, and callers add the directory and file name.
FileDialogRequest DocumentDialog(const QString& caption) {
    FileDialogRequest request;
    request.caption = caption;
    request.nameFilters = {QStringLiteral("zevoリスト(*.vaz)"), QStringLiteral("全て(*.*)")};
    request.filterIndex = 0;
    request.defaultSuffix = QStringLiteral("vaz");
    return request;
}

}  // namespace

// Enables and connects the four file actions and fills the openDocument, resetDocument and
// saveDocument hooks. FormShow and FormClose skip an empty hook, so this must run before the first
// show for a "-f" document to be opened.
void MainForm::ConnectFileCommands() {
    // A new or opened document starts the counter-reset window's input at "0".
    connect(this, &MainForm::DocumentStarted, this, [this] {
        if (m_resetNumberForm)
            m_resetNumberForm->ResetNumberAfterEdit()->setText(QStringLiteral("0"));
    });

    const std::pair<const char*, void (MainForm::*)()> commands[] = {
        {"MenuFileNew", &MainForm::MenuFileNewClick},
        {"MenuFileOpen", &MainForm::MenuFileOpenClick},
        {"MenuFileSave", &MainForm::MenuFileSaveClick},
        {"MenuFileAsSave", &MainForm::MenuFileAsSaveClick},
    };
    for (const auto& [name, handler] : commands) {
        QAction* action = Command(QString::fromLatin1(name));
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }

    // The command line's "-f" and the closing question use the same routines.
    m_hooks.openDocument = [this](const QString& path) { return OpenDocumentFile(path); };
    m_hooks.resetDocument = [this] { InitializeAllData(); };
    m_hooks.saveDocument = [this] { MenuFileSaveClick(); };
}

// Runs work inside the model's Reset, along with releasing the grid selection and resetting it to
// row 1 at the grid's left column. Once the reset has returned, the top row and cursor row are set
// to 1.
void MainForm::ResetGridAround(const std::function<void()>& work) {
    VadodedizGridRows& rows = m_rows;
    m_gridModel->Reset([&] {
        work();
        m_stringGrid->ReleaseVadodedizSGSelect();
        rows.Selection.Reset(1, m_stringGrid->LeftColumn());
    });
    m_stringGrid->SetTopRow(1);
    m_stringGrid->SetCursorRow(1);
}

DocumentOutcome MainForm::OpenDocument(const QString& path) {
    // The credential store is handed to the document only when this window owns the document, and
    // this is done again before every open, restore and save.
    if (m_ownedDocument) m_document.SetCredentials(m_context.credentials);
    DocumentOutcome outcome;
    // outcome is filled inside the lambda and is read only after ResetGridAround returns.
    ResetGridAround([&] { outcome = m_document.Open(FsPath(path)); });
    // On failure the window drops to an empty document and returns the failed outcome. No title,
    // site labels or DocumentStarted are set for it.
    if (!outcome.Ok()) {
        InitializeAllData();
        return outcome;
    }
    // The reader changed the insert boxes and the display options.
    FillDisplayFilter();
    m_gridModel->AllChanged();
    SetTitleFileName(path);
    ShowSiteLabels();
    emit DocumentStarted();
    ResultMemo()->clear();
    // The write check uses outcome.File, the file the document actually read, not the path that
    // was passed in.
    TellIfNotWritable(*m_context.prompts, this, outcome.File);
    return outcome;
}

// Follows the same sequence as OpenDocument but reads from bytes. An empty path gives the
// new-document title. DisplayRecords(-1) selects filter item -1 + 1 = 0 and lists every record.
DocumentOutcome MainForm::RestoreDocument(std::string_view bytes, const QString& path) {
    if (m_ownedDocument) m_document.SetCredentials(m_context.credentials);
    DocumentOutcome outcome;
    ResetGridAround([&] { outcome = m_document.Restore(bytes, FsPath(path)); });
    if (!outcome.Ok()) {
        InitializeAllData();
        return outcome;
    }
    FillDisplayFilter();
    m_gridModel->AllChanged();
    if (path.isEmpty())
        SetTitleNew();
    else
        SetTitleFullPath(path);
    ShowSiteLabels();
    emit DocumentStarted();
    ResultMemo()->clear();
    DisplayRecords(-1);
    return outcome;
}

// Only writes the file, with no title, status or prompt. SaveToDocumentPath handles those.
DocumentOutcome MainForm::WriteDocument(const QString& path) {
    if (m_ownedDocument) m_document.SetCredentials(m_context.credentials);
    return m_document.SaveAs(FsPath(path));
}

void MainForm::TellCredentialFailure() {
    // Called after a successful save. When the store reports a failure notice, a note is added to
    // the status text rather than shown as a prompt.
    if (m_context.credentials && m_context.credentials->TakeFailureNotice()) {
        SetStatusText(StatusText() +
                      QStringLiteral("（パスワードはキーリングに保存できませんでした。"
                                     "終了するまでメモリーに保持します）"));
    }
}

// The document is reset inside the grid reset. DocumentReset and then DocumentStarted follow, and
// DocumentStarted also sets the counter-reset field to "0". The column widths, filter and model
// are then refreshed from the reset options. The document path is left as it is, and callers clear
// it themselves.
void MainForm::InitializeAllData() {
    SetCurrentFunctionId(kFnMainFormSubInitializeAllData);
    ResetGridAround([this] { m_document.Reset(); });
    emit DocumentReset();
    emit DocumentStarted();

    // The column widths follow the reset display options.
    ApplyGridColumnWidths();
    FillDisplayFilter();
    m_gridModel->AllChanged();
    ShowSiteLabels();
}

bool MainForm::OfferLeftOverBackup(const QString& path) {
    // Returns true only if a backup exists, the user answers Yes and the backup opens.
    const std::optional<std::filesystem::path> backup = LeftOverDocumentBackup(FsPath(path));
    if (!backup) return false;
    const Answer answer = m_context.prompts->Message(
        this, MessageLook::Warning,
        QStringLiteral("以前の保存が中断された時のバックアップがあります。\n%1\n"
                       "バックアップを開きますか？")
            .arg(PathText(*backup)),
        MessageButtons::YesNo);
    if (answer != Answer::Yes) return false;
    bool opened = false;
    {
        WaitCursor wait;
        opened = OpenDocument(PathText(*backup)).Ok();
    }
    // A failed backup open has already reset the window to an empty document inside OpenDocument.
    if (!opened) return false;
    // The backup's content now stands for the document it was taken from:
    // saving puts it back under the document's name.
    SetDocumentPath(path);
    SetTitleFileName(path);
    // Marking the document modified makes closing or opening another file ask to save it.
    m_document.MarkModified();
    return true;
}

void MainForm::MenuFileNewClick() {
    SetCurrentFunctionId(kFnMainFormMenuFileNewClick);
    SetStatusText(QString());
    // The question is asked even for an unmodified document. Answering No leaves the document as
    // it was, and focus returns to the list either way.
    const Answer answer = m_context.prompts->Message(
        this, MessageLook::Plain, QStringLiteral("新規作成しますか？"), MessageButtons::YesNo);
    if (answer == Answer::Yes) {
        WaitCursor wait;
        InitializeAllData();
        // The path is cleared so that the next save has no path and goes to save-as.
        m_document.ClearPath();
        SetTitleNew();
        SetStatusText(QStringLiteral("新規作成しました．"));
    }
    SetFocusForVisibleList();
}

void MainForm::AskToSaveBeforeOpening() {
    if (!m_document.IsModified()) return;
    // There is no Cancel button, so the open always continues after this question, whether or not
    // the save succeeded.
    const Answer answer = m_context.prompts->Message(this, MessageLook::Information, kSaveQuestion,
                                                     MessageButtons::YesNo);
    if (answer == Answer::Yes) MenuFileSaveClick();
    // MenuFileSaveClick sets its own function id, so the open command's id is restored here.
    SetCurrentFunctionId(kFnMainFormMenuFileOpenClick);
}

void MainForm::MenuFileOpenClick() {
    SetCurrentFunctionId(kFnMainFormMenuFileOpenClick);
    SetStatusText(QString());
    AskToSaveBeforeOpening();

    FileDialogRequest request = DocumentDialog(QStringLiteral("開く"));
    if (!m_document.Settings().WorkDirectory.empty())
        request.directory = SjisToQString(m_document.Settings().WorkDirectory);
    SetStatusText(QStringLiteral("ファイルを開く．"));
    const QString picked = m_context.prompts->OpenFileName(this, request);
    // An empty name means the dialog was cancelled, and nothing is opened.
    if (!picked.isEmpty()) OpenChosenDocument(picked);
    SetFocusForVisibleList();
}

// Runs the same steps as the open menu for a path supplied from outside, without the dialog, under
// the open command's function id.
void MainForm::OpenDocumentFromOutside(const QString& path) {
    SetCurrentFunctionId(kFnMainFormMenuFileOpenClick);
    SetStatusText(QString());
    AskToSaveBeforeOpening();
    OpenChosenDocument(path);
    SetFocusForVisibleList();
}

void MainForm::OpenChosenDocument(const QString& picked) {
    bool opened = false;
    {
        WaitCursor wait;
        opened = OpenDocument(picked).Ok();
    }
    if (opened) {
        SetDocumentPath(picked);
        SetStatusText(QStringLiteral("ファイルを開きました．"));
        emit DocumentFileUsed(picked);
    } else {
        SetStatusText(kOpenFailed);
        m_context.prompts->Error(this, kOpenFailed);
        // The failed open left an empty document. Clearing the path means a later save asks for a
        // name instead of writing to the file that failed to open.
        m_document.ClearPath();
        // Only after a failed open is the user offered a backup that an interrupted save left
        // behind.
        if (OfferLeftOverBackup(picked))
            SetStatusText(QStringLiteral("バックアップを開きました．"));
    }
}

void MainForm::MenuFileSaveClick() {
    SetCurrentFunctionId(kFnMainFormMenuFileSaveClick);
    SetStatusText(QString());
    // A document without a path goes to save-as instead.
    if (!m_document.HasPath()) {
        MenuFileAsSaveClick();
        return;
    }
    SetStatusText(kSaving);
    SaveToDocumentPath(DocumentPath(), QStringLiteral("保存に失敗しました"));
}

// Shared by save and save-as, which pass different failure status texts. The title shows the
// requested path, while DocumentFileUsed reports outcome.File, the file actually written.
void MainForm::SaveToDocumentPath(const QString& path, const QString& failureStatus) {
    DocumentOutcome outcome;
    {
        WaitCursor wait;
        outcome = WriteDocument(path);
    }
    if (outcome.Ok()) {
        SetTitleFullPath(path);
        SetStatusText(kSaved);
        TellCredentialFailure();
        emit DocumentFileUsed(PathText(outcome.File));
    } else {
        // The old document is untouched; the message says which file and why.
        QString text = kSaveFailed + QLatin1Char('\n') + PathText(outcome.File);
        // The reason line is added only when the document supplied one.
        if (!outcome.Reason.empty())
            text += QLatin1Char('\n') + QString::fromLocal8Bit(outcome.Reason.c_str());
        m_context.prompts->Error(this, text);
        SetStatusText(failureStatus);
    }
}

void MainForm::MenuFileAsSaveClick() {
    SetCurrentFunctionId(kFnMainFormMenuFileAsSaveClick);
    SetStatusText(QString());
    FileDialogRequest request = DocumentDialog(QStringLiteral("名前を付けて保存"));
    // For a saved document the dialog starts at its current name and folder. For a new one it
    // starts at the work directory from the settings, if that is set.
    if (m_document.HasPath()) {
        const QFileInfo info(DocumentPath());
        request.fileName = info.fileName();
        request.directory = info.absolutePath();
    } else if (!m_document.Settings().WorkDirectory.empty()) {
        request.directory = SjisToQString(m_document.Settings().WorkDirectory);
    }
    SetStatusText(kSaving);
    const QString picked = m_context.prompts->SaveFileName(this, request);
    // When the dialog is cancelled nothing is written, and the status keeps the saving text.
    if (picked.isEmpty()) {
        SetFocusForVisibleList();
        return;
    }

    // The document is written with the extension ".vaz": a file of that name
    // is replaced as surely as the picked one, so either asks first.
    const QString written = PathText(VadodedizDocumentPath(FsPath(picked)));
    // The user is asked once if either the picked name or the written name already exists.
    if (QFileInfo::exists(picked) || QFileInfo::exists(written)) {
        const Answer answer = m_context.prompts->Message(
            this, MessageLook::Information,
            QStringLiteral("同じ名前のファイルが存在します。上書きしますか？"),
            MessageButtons::YesNo);
        // Any answer other than Yes clears the status and writes nothing.
        if (answer != Answer::Yes) {
            SetStatusText(QString());
            SetFocusForVisibleList();
            return;
        }
    }

    // The picked name is passed on, and the document decides the name it actually writes.
    SaveToDocumentPath(picked, QStringLiteral("保存に失敗しました．"));
    SetFocusForVisibleList();
}

}  // namespace kestrel
