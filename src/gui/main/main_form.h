#pragma once
// The main window: tool bar, the site panel with the user site's name and
// URL, the list area (display filter, four command buttons, the partner
// grid), a splitter, the read-only result memo and the status bar. It shows
// the open document (VadodedizList), places itself from the INI file and
// writes the window positions back when it closes.
//
// The class is split by area: main_form.cpp (creation, state, title, labels),
// main_form_menus.cpp (menu and tool bar), main_form_events.cpp (first
// showing, closing, focus), main_form_help.cpp (help, support, version),
// main_form_records.cpp (the edit command and the counter reset),
// main_form_file.cpp (new, open, save, save-as, the reset to an empty
// document) and main_form_edit.cpp (new record, delete, clipboard, browser).
// main_form_linkcheck.cpp (the link-check runs and the link-status summary),
// main_form_basic_settings.cpp (the basic-settings file); the mail commands
// live in gui/contact/mail_commands.cpp, the mail button, the BBS/form
// button and the browser windows in gui/contact/contact_commands.cpp.

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>

#include <memory>
#include <string_view>

#include "core/document/vadodediz_list.h"
#include "core/settings/basic_settings.h"
#include "gui/app/app_context.h"
#include "gui/app/window_positions.h"
#include "gui/grid/grid_document.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/main/main_form_grid_commands.h"
#include "gui/main/main_form_hooks.h"
#include "gui/main/main_host.h"

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolBar;

namespace Ui {
class MainForm;
}

namespace kestrel {

class AboutBox;
class DocumentEventRelay;
class LinkCheckForm;
enum class LinkCheckMode : int;
class LinkCheckServices;
class LinkConditionForm;
class ContactCommands;
class MailCommands;
class RecordInputForm;
class ResetNumberForm;
class SearchCommands;
class OtherSettingForm;
class SupportForm;
class VadodedizDataSource;
class VadodedizGridModel;
class VadodedizGridRows;
class VadodedizStringGrid;
class WaitingForm;
class UserSiteInputForm;
class HistoryCommands;

class MainForm final : public QMainWindow, public MainHost {
    Q_OBJECT
public:
    static constexpr int kToolBarHeight = 33;
    static constexpr int kBottomPaneHeight = 104;
    static constexpr int kBottomPaneMinimum = 20;
    static constexpr int kSiteNameBytes = 36;
    static constexpr int kSiteUrlBytes = 69;

    // document: the open document the window shows; when null the window
    // keeps one of its own.
    explicit MainForm(AppContext& context, VadodedizList* document = nullptr,
                      QWidget* parent = nullptr);
    ~MainForm() override;

    // Window creation: reads the INI file (creating it when missing) and
    // sizes and places the window. False when the INI file failed; the message has been shown and
    // the program must end.
    bool FormCreate();

    // The window installs its own document hooks (open, reset, save); SetHooks
    // replaces all of them, Hooks() lets one be changed.
    void SetHooks(MainFormHooks hooks) { m_hooks = std::move(hooks); }
    MainFormHooks& Hooks() { return m_hooks; }
    // The program's arguments (without the program name and --data-dir); the
    // first showing opens "-f PATH" from them.
    void SetArguments(QStringList arguments) { m_arguments = std::move(arguments); }

    // The open document, and what belongs to the installation (custom
    // export styles, fixed documents: the basic-settings file).
    VadodedizList& Document() override { return m_document; }
    const VadodedizList& Document() const { return m_document; }
    BasicSettings& Basic() override { return m_basic; }
    // The document's path as text (empty for a new document).
    QString DocumentPath() const;
    void SetDocumentPath(const QString& path);
    bool IsFirstShow() const { return m_firstShow; }
    bool WasActive() const { return m_wasActive; }

    // Title: "Kestrel" for a new document, "Kestrel - NAME" after opening
    // through the menu, "Kestrel - FULL PATH" after saving and after opening
    // from the command line.
    void SetTitleNew();
    void SetTitleFileName(const QString& path);
    void SetTitleFullPath(const QString& path);

    // The site panel: the first 36 bytes of the user site's name and the first
    // 69 bytes of its URL (Shift_JIS), never splitting a character.
    void SetSiteLabels(std::string_view sjisName, std::string_view sjisUrl);

    // The status bar's one text.
    void SetStatusText(const QString& text) override;
    QString StatusText() const;

    QPlainTextEdit* ResultMemo() const;
    QComboBox* DisplayFilter() const;
    QPushButton* DisplayButton() const;
    // The partner grid (a placeholder until the grid view takes its place).
    QWidget* Grid() const { return m_grid; }
    // Puts the grid view in the placeholder's place; it takes the name
    // "VadodedizStringGrid". The main window owns it.
    void SetGridWidget(QWidget* grid);

    // The grid's model and its view.
    VadodedizGridRows& Rows() override { return m_rows; }
    VadodedizGridModel& GridModel() override { return *m_gridModel; }
    VadodedizStringGrid* StringGrid() const override { return m_stringGrid; }
    // The loading window of the display command.
    WaitingForm* Searching1() const { return m_searching1Form; }

    // The open document's display options and insert boxes, as the grid and
    // the display filter read them. Refills the display filter.
    void SetGridDocument(GridDocument document);
    const GridDocument& GridDoc() const { return m_gridDocument; }
    void SetGridCommands(MainFormGridCommands commands) { m_gridCommands = std::move(commands); }
    // The commands one by one: the new-record command runs recordEdit
    // afterwards when the document asks for it.
    MainFormGridCommands& GridCommands() override { return m_gridCommands; }
    // The display filter: "全て" and the names of the insert-box list's rows,
    // nothing chosen.
    void FillDisplayFilter();
    // Column widths from the document's display options.
    void ApplyGridColumnWidths();

    // A menu command by its object name ("MenuFileOpen", ...), or nullptr.
    QAction* Command(const QString& objectName) const { return m_commands.value(objectName); }
    QToolBar* ToolBar() const { return m_toolBar; }

    AppContext& Context() override { return m_context; }

    // ---- what the features see of the window (main_form_host.cpp) ----
    QWidget* HostWindow() override { return this; }
    MainHostEvents& Events() override { return *m_events; }
    QAction* Action(MainCommand command) const override;
    QPushButton* Button(MainButton button) const override;
    void AddCommandAfter(QAction* action, MainCommand after) override;
    void DisplayRecords(int insertBoxRow) override;
    void ClearDisplayFilter() override;
    void SetHistoryRequest(std::function<void()> request) override;
    WindowPositions& Positions() { return m_positions; }
    const WindowPositions& Positions() const { return m_positions; }

    // The basic-settings file in the data folder.
    QString BasicSettingsPath() const;
    // The mail commands (fixed documents, send mail, test send).
    MailCommands& Mail() { return *m_mailCommands; }
    // The mail button, the BBS/form button and the browser windows.
    ContactCommands& Contact() { return *m_contactCommands; }
    // The help file in the program's folder.
    QString HelpFilePath() const;

    // The open routine: empties the grid and reads the document at path.
    // Success: title "Kestrel - NAME", site labels, result memo cleared.
    // Failure: InitializeAllData. The modified flag is cleared.
    DocumentOutcome OpenDocument(const QString& path);
    // Shows the document kept in bytes (the recovery file's copy of unsaved
    // changes) under path (empty: a new document), every record listed.
    DocumentOutcome RestoreDocument(std::string_view bytes, const QString& path);
    bool OpenDocumentFile(const QString& path) { return OpenDocument(path).Ok(); }
    // Opens a document chosen outside the open dialog (the recent-documents
    // menu, a drop, a second start): the unsaved-changes question first, then
    // as the open command after its dialog.
    void OpenDocumentFromOutside(const QString& path);
    // Writes the document to path (extension ".vaz").
    DocumentOutcome WriteDocument(const QString& path);
    bool WriteDocumentFile(const QString& path) { return WriteDocument(path).Ok(); }
    // The reset to an empty document (the document path is the caller's).
    void InitializeAllData();
    // New record: 0, or 1 (store full) and 3 (out of memory) after the message.
    int VadodedizInsertFreshRecord();

    // The record editor and the counter-reset window, created on first use.
    RecordInputForm* RecordInput();
    ResetNumberForm* ResetNumber();

    // The site panel from the user site.
    void ShowSiteLabels();

    UserSiteInputForm* UserSiteInput();
    OtherSettingForm* OtherSetting();

    // The link check: its result log, Internet object and clock; the progress
    // window and the link-status window, created on first use.
    LinkCheckServices& LinkCheck() { return *m_linkCheck; }
    LinkCheckForm* LinkCheckWindow();
    LinkConditionForm* LinkCondition();
    // The check history: its command, window and the history of every run.
    HistoryCommands* History() const { return m_history; }

    // The search, sort, duplicate-check and csv-export commands.
    SearchCommands* Search() const { return m_searchCommands; }

    SupportForm* Support() const { return m_supportForm; }
    AboutBox* About() const { return m_aboutBox; }

signals:
    // A document was opened or started: the counter-reset window's input goes
    // back to "0".
    void DocumentStarted();
    // InitializeAllData ran: the export and style windows clear their texts.
    void DocumentReset();
    // A document was opened from a file or saved to one (path: the file):
    // the recent documents follow.
    void DocumentFileUsed(const QString& path);
    // The other-settings window was created (on first use).
    void OtherSettingCreated(kestrel::OtherSettingForm* form);

public slots:
    // The edit command ("編集", grid key E, double click).
    void RecordEditButtonClick();
    // The counter reset ("登録ＩＤ連番調整(&I)").
    void MenuSettingResetNumberClick();
    void MenuFileNewClick();
    void MenuFileOpenClick();
    void MenuFileSaveClick();
    void MenuFileAsSaveClick();
    void FreshInsertButtonClick();
    void MenuEditNewInsertClick();
    void VadodedizDelete();
    void MenuEditDeleteClick();
    void MenuEditCutClick();
    void MenuEditCopyClick();
    void MenuEditPasteClick();
    void MenuEditUndoClick();
    void MenuEditRedoClick();
    void VadodedizBrowser();
    void MenuViewBrowserClick();
    void MenuViewHomePageClick();
    void MenuFileEndClick();
    // The link-check runs over all rows and over the selected rows, and the
    // link-status summary.
    void MenuExecuteLinkCheckClick();
    void MenuExecuteSelectLinkCheckClick();
    void MenuViewVadodedizClick();
    void MenuHelpHelpClick();
    void MenuHelpUserSupportClick();
    void MenuHelpVersionClick();
    void MenuSettingUserSiteClick();
    void MenuSettingOtherClick();

    // The main window became active: the grid gets the focus.
    void FormActivate();
    // The application lost the focus: remember whether this window was active.
    void ApplicationDeactivate();
    // The application got the focus back: the grid gets it when it had it.
    void ApplicationActivate();
    // The grid gets the focus when the application is active.
    void SetFocusForVisibleList() override;

    // The display command ("表示"): fills the grid with all records or those
    // of the chosen insert box, sorted by entry ID.
    void VadodedizDispButtonClick();
    void VadodedizComboBoxChange();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    QAction* AddCommand(QMenu* menu, const char* objectName, const QString& text,
                        const QKeySequence& shortcut = {});
    void BuildStatusBar();
    void BuildGrid();
    void ConnectRecordCommands();
    void ConnectSettingCommands();
    // After "更新" of the other settings: the display filter and the grid's
    // column widths.
    void OtherSettingsStored();
    void ConnectFileCommands();
    void ConnectEditCommands();
    void ConnectUndoCommands();
    void UpdateUndoCommands();
    void ApplyHistoryStep(bool undo);
    // Runs work that changes the rows wholesale as one model reset, then puts
    // the selection and the cursor on row 1.
    void ResetGridAround(const std::function<void()>& work);
    // The question before another document replaces a changed one.
    void AskToSaveBeforeOpening();
    // Opens picked as the open command does after its dialog.
    void OpenChosenDocument(const QString& picked);
    // Offers the backup an interrupted save left beside a document that
    // failed to open; true when the user opened it.
    bool OfferLeftOverBackup(const QString& path);
    // After a write: the status bar says once that the passwords stay in
    // memory only.
    void TellCredentialFailure();
    // Writes the document to its path and reports the outcome: title, status
    // and modified flag on success, the error box and failureStatus otherwise.
    void SaveToDocumentPath(const QString& path, const QString& failureStatus);
    enum class ClipboardAction { Cut, Copy, Paste };
    void RunClipboardCommand(ClipboardAction action);
    void ConnectLinkCheckCommands();
    // The load and save hooks of the basic-settings file.
    void InstallBasicSettingsHooks();
    void RunLinkCheckCommand(LinkCheckMode mode);
    // The desktop notification of what the recorded run runId changed.
    void NotifyChanges(std::int64_t runId);
    void FormShow();
    // Closing; false when the user chose to keep the window open.
    bool FormClose();
    void SaveWindowPositions();
    void OnApplicationStateChanged(Qt::ApplicationState state);
    void OnFocusWindowChanged(QWindow* window);

    AppContext& m_context;
    std::unique_ptr<Ui::MainForm> m_ui;
    MainFormHooks m_hooks;
    QStringList m_arguments;
    WindowPositions m_positions;

    QToolBar* m_toolBar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusLabel = nullptr;
    QWidget* m_grid = nullptr;
    QHash<QString, QAction*> m_commands;
    MainHostEvents* m_events = nullptr;
    SupportForm* m_supportForm = nullptr;
    AboutBox* m_aboutBox = nullptr;
    UserSiteInputForm* m_userSiteInputForm = nullptr;
    OtherSettingForm* m_otherSettingForm = nullptr;

    std::unique_ptr<VadodedizList> m_ownedDocument;
    std::unique_ptr<DocumentEventRelay> m_documentEvents;
    VadodedizList& m_document;
    VadodedizGridRows m_rows;
    BasicSettings m_basic;
    MailCommands* m_mailCommands = nullptr;
    ContactCommands* m_contactCommands = nullptr;

    VadodedizGridModel* m_gridModel = nullptr;
    VadodedizStringGrid* m_stringGrid = nullptr;
    WaitingForm* m_searching1Form = nullptr;
    GridDocument m_gridDocument;
    MainFormGridCommands m_gridCommands;

    RecordInputForm* m_recordInputForm = nullptr;
    ResetNumberForm* m_resetNumberForm = nullptr;
    LinkCheckServices* m_linkCheck = nullptr;
    LinkCheckForm* m_linkCheckForm = nullptr;
    LinkConditionForm* m_linkConditionForm = nullptr;
    HistoryCommands* m_history = nullptr;
    SearchCommands* m_searchCommands = nullptr;

    bool m_firstShow = true;
    bool m_wasActive = true;
    bool m_lastFocusWasMain = true;
    bool m_splitterPlaced = false;
};

}  // namespace kestrel
