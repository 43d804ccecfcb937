// The document commands of the main window: new, open, save and save-as, the
// open routine the command line shares, and the reset to an empty document.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <filesystem>

#include "core/list/grid_rows.h"
#include "core/document/vadodediz_document.h"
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

const QString kSaveQuestion = QStringLiteral("データが変更されています。保存しますか？");
const QString kOpenFailed = QStringLiteral("ファイルを開けませんでした！");
const QString kSaveFailed = QStringLiteral("ファイルの保存に失敗しました！");
const QString kSaving = QStringLiteral("ファイルの保存．");
const QString kSaved = QStringLiteral("保存しました．");

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

FileDialogRequest DocumentDialog(const QString& caption) {
    FileDialogRequest request;
    request.caption = caption;
    request.nameFilters = {QStringLiteral("zevoリスト(*.vaz)"), QStringLiteral("全て(*.*)")};
    request.filterIndex = 0;
    request.defaultSuffix = QStringLiteral("vaz");
    return request;
}

}  // namespace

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

void MainForm::EmptyGrid() {
    VadodedizGridRows& rows = *m_gridRows;
    m_gridModel->Reset([&] {
        rows.ResetGrid();
        rows.InitConsistencyArray();
        m_stringGrid->ReleaseVadodedizSGSelect();
        rows.Selection.Reset(1, m_stringGrid->LeftColumn());
    });
    m_stringGrid->SetTopRow(1);
    m_stringGrid->SetCursorRow(1);
}

bool MainForm::OpenDocumentFile(const QString& path) {
    // No row may point into the store while it is read.
    EmptyGrid();
    const DocumentResult result = ReadVadodedizDocument(
        FsPath(path), {*m_store, m_documentSettings, m_insertBoxes, m_userSite},
        m_context.credentials);
    m_modified = false;
    if (result != DocumentResult::kOk) {
        InitializeAllData();
        return false;
    }
    // The reader changed the insert boxes and the display options.
    FillDisplayFilter();
    m_gridModel->AllChanged();
    SetTitleFileName(path);
    SetSiteLabels(m_userSite.SiteName, m_userSite.SiteUrl);
    emit DocumentStarted();
    ResultMemo()->clear();
    return true;
}

bool MainForm::WriteDocumentFile(const QString& path) {
    const DocumentResult result = WriteVadodedizDocument(
        FsPath(path), {*m_store, m_documentSettings, m_insertBoxes, m_userSite},
        m_context.credentials);
    return result == DocumentResult::kOk;
}

void MainForm::TellCredentialFailure() {
    if (m_context.credentials && m_context.credentials->TakeFailureNotice()) {
        SetStatusText(StatusText() +
                      QStringLiteral("（パスワードはキーリングに保存できませんでした。"
                                     "終了するまでメモリーに保持します）"));
    }
}

void MainForm::InitializeAllData() {
    SetCurrentFunctionId(kFnMainFormSubInitializeAllData);
    EmptyGrid();
    emit DocumentReset();
    m_modified = false;

    // Settings (the work directory keeps its value), insert boxes, store and
    // user site back to a new document's; the grid's row-to-record table too.
    ResetVadodedizDocument({*m_store, m_documentSettings, m_insertBoxes, m_userSite});
    m_gridRows->InitConsistencyArray();
    emit DocumentStarted();

    // The column widths follow the reset display options.
    ApplyGridColumnWidths();
    FillDisplayFilter();
    m_gridModel->AllChanged();
    SetSiteLabels(m_userSite.SiteName, m_userSite.SiteUrl);
}

void MainForm::MenuFileNewClick() {
    SetCurrentFunctionId(kFnMainFormMenuFileNewClick);
    SetStatusText(QString());
    const Answer answer = m_context.prompts->Message(
        this, MessageLook::Plain, QStringLiteral("新規作成しますか？"), MessageButtons::YesNo);
    if (answer == Answer::Yes) {
        WaitCursor wait;
        InitializeAllData();
        m_documentPath.clear();
        SetTitleNew();
        SetStatusText(QStringLiteral("新規作成しました．"));
    }
    SetFocusForVisibleList();
}

void MainForm::MenuFileOpenClick() {
    SetCurrentFunctionId(kFnMainFormMenuFileOpenClick);
    SetStatusText(QString());
    if (m_modified) {
        const Answer answer = m_context.prompts->Message(this, MessageLook::Information,
                                                         kSaveQuestion, MessageButtons::YesNo);
        if (answer == Answer::Yes) MenuFileSaveClick();
        SetCurrentFunctionId(kFnMainFormMenuFileOpenClick);
    }

    FileDialogRequest request = DocumentDialog(QStringLiteral("開く"));
    if (!m_documentSettings.WorkDirectory.empty())
        request.directory = SjisToQString(m_documentSettings.WorkDirectory);
    SetStatusText(QStringLiteral("ファイルを開く．"));
    const QString picked = m_context.prompts->OpenFileName(this, request);
    if (!picked.isEmpty()) {
        bool opened = false;
        {
            WaitCursor wait;
            m_documentPath = picked;
            opened = OpenDocumentFile(picked);
        }
        if (opened) {
            SetStatusText(QStringLiteral("ファイルを開きました．"));
        } else {
            SetStatusText(kOpenFailed);
            m_context.prompts->Error(this, kOpenFailed);
            m_documentPath.clear();
        }
    }
    SetFocusForVisibleList();
}

void MainForm::MenuFileSaveClick() {
    SetCurrentFunctionId(kFnMainFormMenuFileSaveClick);
    SetStatusText(QString());
    if (m_documentPath.isEmpty()) {
        MenuFileAsSaveClick();
        return;
    }
    SetStatusText(kSaving);
    SaveToDocumentPath(QStringLiteral("保存に失敗しました"));
}

void MainForm::SaveToDocumentPath(const QString& failureStatus) {
    bool saved = false;
    {
        WaitCursor wait;
        saved = WriteDocumentFile(m_documentPath);
    }
    if (saved) {
        m_modified = false;
        SetTitleFullPath(m_documentPath);
        SetStatusText(kSaved);
        TellCredentialFailure();
    } else {
        m_context.prompts->Error(this, kSaveFailed);
        SetStatusText(failureStatus);
    }
}

void MainForm::MenuFileAsSaveClick() {
    SetCurrentFunctionId(kFnMainFormMenuFileAsSaveClick);
    SetStatusText(QString());
    FileDialogRequest request = DocumentDialog(QStringLiteral("名前を付けて保存"));
    if (!m_documentPath.isEmpty()) {
        const QFileInfo info(m_documentPath);
        request.fileName = info.fileName();
        request.directory = info.absolutePath();
    } else if (!m_documentSettings.WorkDirectory.empty()) {
        request.directory = SjisToQString(m_documentSettings.WorkDirectory);
    }
    SetStatusText(kSaving);
    const QString picked = m_context.prompts->SaveFileName(this, request);
    if (picked.isEmpty()) {
        SetFocusForVisibleList();
        return;
    }

    // The document is written with the extension ".vaz": a file of that name
    // is replaced as surely as the picked one, so either asks first.
    const QString written = QFile::decodeName(
        QByteArray::fromStdString(VadodedizDocumentPath(FsPath(picked)).string()));
    if (QFileInfo::exists(picked) || QFileInfo::exists(written)) {
        const Answer answer = m_context.prompts->Message(
            this, MessageLook::Information,
            QStringLiteral("同じ名前のファイルが存在します。上書きしますか？"),
            MessageButtons::YesNo);
        if (answer != Answer::Yes) {
            SetStatusText(QString());
            SetFocusForVisibleList();
            return;
        }
    }

    m_documentPath = picked;
    SaveToDocumentPath(QStringLiteral("保存に失敗しました．"));
    SetFocusForVisibleList();
}

}  // namespace kestrel
