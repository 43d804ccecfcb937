/*
 * Builds the main window around one document and starts it empty. The constructor either borrows
 * the caller's VadodedizList or creates and owns one, builds the menus, tool bar, status bar and
 * grid, connects the command groups, and then attaches the feature objects, each of which takes
 * the window as its host. FormCreate must run after construction: it loads the window positions
 * from the INI file, places the window, and leaves an unmodified document with no path. The other
 * methods keep the title, the site labels and the status text, swap the grid placeholder for
 * another view, and convert the document path between QString and std::filesystem::path.
 */
#include "gui/main/main_form.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QWindow>

#include <filesystem>

#include "core/document/vadodediz_list.h"
#include "core/util/function_id.h"
#include "gui/app/session_credential_store.h"
#include "gui/app/window_ini.h"
#include "gui/contact/contact_commands.h"
#include "gui/contact/mail_commands.h"
#include "gui/export/export_commands.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/help/manual_location.h"
#include "gui/history/history_commands.h"
#include "gui/import/import_commands.h"
#include "gui/main/document_drop.h"
#include "gui/main/document_event_relay.h"
#include "gui/main/recent_files_commands.h"
#include "gui/search/search_commands.h"
#include "gui/settings/other_setting_form.h"
#include "gui/util/fonts.h"
#include "gui/util/prompts.h"
#include "gui/util/sjis_qstring.h"
#include "ui_main_form.h"

namespace kestrel {
namespace {

const QString kTitle = QStringLiteral("Kestrel");

}  // namespace

// m_ownedDocument is declared before m_document, so it already exists when the reference binds to
// it. m_rows is declared after both and reads the chosen document's store and order.
MainForm::MainForm(AppContext& context, VadodedizList* document, QWidget* parent)
    : QMainWindow(parent),
      m_context(context),
      m_ui(std::make_unique<Ui::MainForm>()),
      m_ownedDocument(document ? nullptr : std::make_unique<VadodedizList>(context.credentials)),
      m_document(document ? *document : *m_ownedDocument),
      m_rows(m_document.Store(), m_document.Order()) {
    setFont(UiFont());
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("MainForm"));
    setMinimumSize(620, 400);
    m_grid = m_ui->VadodedizStringGrid;
    m_ui->Memo->setFont(FixedFont());
    m_ui->Memo->setMinimumHeight(1);
    m_ui->Splitter->setStretchFactor(0, 1);
    m_ui->Splitter->setStretchFactor(1, 0);
    m_ui->BottomPanel->setMinimumHeight(kBottomPaneMinimum);

    // The Connect calls below look up menu actions by object name and use them without a null
    // check, so the menus must be built first.
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildGrid();
    // The grid and the display filter read the document's settings and
    // insert boxes, which the settings windows edit.
    SetGridDocument(GridDocumentOf(m_document.Settings(), m_document.InsertBoxes()));
    ConnectSettingCommands();

    // The editing commands are enabled when they are connected.
    for (QWidget* w :
         {static_cast<QWidget*>(m_ui->FreshInsertButton),
          static_cast<QWidget*>(m_ui->RecordEditButton), static_cast<QWidget*>(m_ui->MailButton),
          static_cast<QWidget*>(m_ui->ContactButton)})
        w->setEnabled(false);
    ConnectRecordCommands();
    ConnectFileCommands();
    ConnectEditCommands();
    ConnectUndoCommands();
    ConnectLinkCheckCommands();
    // The features hear of the document through the host's events.
    m_events = new MainHostEvents;
    m_events->setParent(this);
    connect(this, &MainForm::DocumentReset, m_events, &MainHostEvents::DocumentReset);
    connect(this, &MainForm::OtherSettingCreated, m_events, &MainHostEvents::OtherSettingCreated);
    m_history = new HistoryCommands(*this);
    new ExportCommands(*this);
    m_searchCommands = new SearchCommands(*this);
    InstallBasicSettingsHooks();
    m_mailCommands = new MailCommands(*this);
    m_contactCommands = new ContactCommands(*this);
    new ImportCommands(*this);
    new RecentFilesCommands(*this);
    new DocumentDrop(*this);

    // Application-wide activation and focus-window changes feed the handlers that decide whether
    // the grid gets the focus back.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &MainForm::OnApplicationStateChanged);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainForm::OnFocusWindowChanged);
}

// These deletes run in the destructor body, before any member is destroyed, so m_rows still exists
// while they run. m_grid is cleared because SetGridWidget can leave it pointing at the same widget
// as m_stringGrid.
MainForm::~MainForm() {
    // The grid's views and model refer to the rows; they go first.
    delete m_stringGrid;
    m_grid = nullptr;
    delete m_gridModel;
}

bool MainForm::FormCreate() {
    SetCurrentFunctionId(kFnMainFormFormCreate);
    m_wasActive = true;

    WindowIni ini(m_context.IniPath());
    const WindowIni::LoadResult loaded = ini.Load(m_positions);
    // Any result other than Ok stops creation before the window is placed. The message box has no
    // parent window.
    if (loaded != WindowIni::LoadResult::Ok) {
        m_context.prompts->Error(nullptr, WindowIni::LoadFailureMessage(loaded));
        return false;
    }

    // The geometry comes from both the stored positions and the current work area, and resize and
    // move apply that result.
    const QRect geometry = MainWindowGeometry(m_positions, m_context.WorkArea());
    resize(geometry.size());
    move(geometry.topLeft());

    // The empty document; the settings windows are created once, now that
    // the main window has its place.
    SetSiteLabels({}, {});
    UserSiteInput();
    OtherSetting();
    m_ui->Memo->clear();
    // The flag and the path are reset last, so the start counts as an unmodified new document.
    m_document.SetModified(false);
    m_document.ClearPath();
    SetTitleNew();
    return true;
}

void MainForm::SetTitleNew() {
    setWindowTitle(kTitle);
}

void MainForm::SetTitleFileName(const QString& path) {
    setWindowTitle(kTitle + QStringLiteral(" - ") + QFileInfo(path).fileName());
}

void MainForm::SetTitleFullPath(const QString& path) {
    setWindowTitle(kTitle + QStringLiteral(" - ") + path);
}

// The limits count Shift_JIS bytes, not characters. For example, 36 bytes of double-byte
// characters show at most 18 characters.
void MainForm::SetSiteLabels(std::string_view sjisName, std::string_view sjisUrl) {
    m_ui->LabelSiteName->setText(SjisPrefixToQString(sjisName, kSiteNameBytes));
    m_ui->LabelUrl->setText(SjisPrefixToQString(sjisUrl, kSiteUrlBytes));
}

void MainForm::BuildStatusBar() {
    // The bar is added to the bottom panel's layout instead of being set with setStatusBar, so it
    // lives and resizes with that panel.
    m_statusBar = new QStatusBar(m_ui->BottomPanel);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(true);
    m_statusLabel = new QLabel(m_statusBar);
    m_statusLabel->setObjectName(QStringLiteral("StatusText"));
    // Plain text, so status strings containing "<" are never read as markup.
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusBar->addWidget(m_statusLabel, 1);
    m_ui->BottomPanelLayout->addWidget(m_statusBar);
}

void MainForm::SetStatusText(const QString& text) {
    m_statusLabel->setText(text);
}

QString MainForm::StatusText() const {
    return m_statusLabel->text();
}

QPlainTextEdit* MainForm::ResultMemo() const {
    return m_ui->Memo;
}

QComboBox* MainForm::DisplayFilter() const {
    return m_ui->VadodedizComboBox;
}

QPushButton* MainForm::DisplayButton() const {
    return m_ui->VadodedizDispButton;
}

// Expects m_grid to be non-null. The old widget gives up the object name before the new one takes
// it, so a lookup by name finds only the new grid. The old widget is deleted, and m_stringGrid is
// cleared if it pointed at that widget.
void MainForm::SetGridWidget(QWidget* grid) {
    if (!grid || grid == m_grid) return;
    QWidget* old = m_grid;
    old->setObjectName(QString());
    grid->setObjectName(QStringLiteral("VadodedizStringGrid"));
    m_ui->ListPanelLayout->replaceWidget(old, grid);
    grid->setParent(m_ui->ListPanel);
    grid->show();
    m_grid = grid;
    if (old == m_stringGrid) m_stringGrid = nullptr;
    delete old;
}

QString MainForm::DocumentPath() const {
    // The path goes through Qt's local file-name encoding in both directions, so SetDocumentPath
    // and DocumentPath round-trip. An empty path gives empty text.
    return QFile::decodeName(QByteArray::fromStdString(m_document.Path().string()));
}

void MainForm::SetDocumentPath(const QString& path) {
    m_document.SetPath(std::filesystem::path(QFile::encodeName(path).toStdString()));
}

QString MainForm::BasicSettingsPath() const {
    // The file name is fixed; only the data folder varies.
    return QDir(m_context.dataDir).filePath(QStringLiteral("Thistlewood.pcn"));
}

QString MainForm::HelpFilePath() const {
    return FindManual(m_context.programDir);
}

}  // namespace kestrel
