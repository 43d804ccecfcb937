/*
 * Drives the three-step HTML link import window and hands the arranged rows to the assignment
 * dialog. An HtmlLinkImport object holds the loaded page, its block list and the alignment grid;
 * the buttons call it in order (load the file, list the blocks, arrange one block), and after each
 * step the tables are re-shown and EnableSteps unlocks only the steps that may follow. Buttons are
 * found again by object name, so the names given in the Build functions must match those used in
 * connect and EnableSteps. The assignment dialog is created once and keeps a pointer to the
 * current grid, which must be reset each time m_import is replaced.
 */
#include "gui/import/import_html_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/document/vadodediz_list.h"
#include "core/import/html_link_import.h"
#include "core/import/import_texts.h"
#include "gui/app/app_context.h"
#include "gui/import/import_html2_form.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"
#include "gui/util/prompts.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {

// Turns the UTF-8 text constants of import_texts into QStrings for the prompts.
QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The buttons of step 3 that edit cells; "コピー" and "貼り付け" are always enabled.
constexpr const char* kCellButtons[] = {"DeleteColButton", "DeleteRowButton", "InsertCellButton",
                                        "DeleteCellButton", "CombineCellButton"};

// Makes a table without a row header, editing or word wrap; the alignment grid turns editing back
// on after this.
QTableWidget* ReadOnlyGrid(const QString& name, QWidget* parent) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    // The row height follows the font, so text fits with 8 pixels to spare.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    return grid;
}

}  // namespace

ImportHtmlForm::ImportHtmlForm(AppContext& context, VadodedizList& document, QWidget* mainWindow)
    : QDialog(mainWindow, DialogFrameFlags(DialogFrame::kCloseBox)),
      m_context(context),
      m_document(document),
      m_import(std::make_unique<HtmlLinkImport>([] { QCoreApplication::processEvents(); })) {
    setObjectName(QStringLiteral("ImportHtmlForm"));
    setWindowTitle(QStringLiteral("インポートHTML"));
    setFont(UiFont());
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildFileStep());
    layout->addWidget(BuildBlockStep(), 2);
    layout->addWidget(BuildArrangeStep(), 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton("NextButton", QStringLiteral(">> 次へ"), this));
    buttons->addWidget(AddButton("CloseButton", QStringLiteral("閉じる"), this));
    layout->addLayout(buttons);
    resize(760, 720);

    // Each name is looked up with Button, so every name here must belong to a button built above;
    // an unknown name gives a null sender.
    const std::pair<const char*, void (ImportHtmlForm::*)()> handlers[] = {
        {"LoadHtmlFileButton", &ImportHtmlForm::LoadHtmlFileButtonClick},
        {"DisplayBlockButton", &ImportHtmlForm::DisplayBlockButtonClick},
        {"DisplayLinkInfoButton", &ImportHtmlForm::DisplayLinkInfoButtonClick},
        {"DeleteColButton", &ImportHtmlForm::DeleteColButtonClick},
        {"DeleteRowButton", &ImportHtmlForm::DeleteRowButtonClick},
        {"InsertCellButton", &ImportHtmlForm::InsertCellButtonClick},
        {"DeleteCellButton", &ImportHtmlForm::DeleteCellButtonClick},
        {"CombineCellButton", &ImportHtmlForm::CombineCellButtonClick},
        {"CopyCellButton", &ImportHtmlForm::CopyCellButtonClick},
        {"PasteCellButton", &ImportHtmlForm::PasteCellButtonClick},
        {"NextButton", &ImportHtmlForm::NextButtonClick},
        {"CloseButton", &ImportHtmlForm::CloseButtonClick},
    };
    for (const auto& [name, handler] : handlers)
        connect(Button(name), &QPushButton::clicked, this, handler);
    // cellChanged also fires while ShowGrid fills the table; CellEdited skips those through
    // m_filling.
    connect(m_alignment, &QTableWidget::cellChanged, this, &ImportHtmlForm::CellEdited);

    // The assignment dialog is made once as a child of this window; SetRows points it at the grid
    // of the importer current at this moment.
    m_assignment = new ImportHtml2Form(context, document, this);
    m_assignment->SetRows(&m_import->Grid());
}

// Defined here, where HtmlLinkImport is a complete type, as std::unique_ptr needs for its
// destructor.
ImportHtmlForm::~ImportHtmlForm() = default;

QPushButton* ImportHtmlForm::AddButton(const char* objectName, const QString& text,
                                       QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    // Auto-default is off so Enter in a table or field does not press the focused button.
    button->setAutoDefault(false);
    return button;
}

QPushButton* ImportHtmlForm::Button(const char* objectName) const {
    // findChild searches all descendants, so buttons inside the group boxes are found too; it
    // gives null for an unknown name.
    return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

QWidget* ImportHtmlForm::BuildFileStep() {
    auto* group = new QGroupBox(QStringLiteral("【１】ファイル選択"), this);
    auto* row = new QHBoxLayout(group);
    QPushButton* open =
        AddButton("LoadHtmlFileButton", QStringLiteral("HTMLファイルを開く"), group);
    // The button gets 16 pixels more than its hint so its text is not cramped.
    open->setMinimumWidth(open->sizeHint().width() + 16);
    row->addWidget(open);
    m_filePath = new QLineEdit(group);
    m_filePath->setObjectName(QStringLiteral("FilePathEdit"));
    // Read-only: only ChooseFile sets the path, after a successful load.
    m_filePath->setReadOnly(true);
    row->addWidget(m_filePath, 1);
    row->addWidget(new QLabel(QStringLiteral("文字セット"), group));
    m_charset = new QComboBox(group);
    m_charset->setObjectName(QStringLiteral("CharsetComboBox"));
    // The index, not the text, goes to ListBlocks, so this order (0 automatic, 1 Shift JIS, 2
    // EUC-JP, 3 UTF-8) must stay in step with it.
    m_charset->addItems({QStringLiteral("自動判別"), QStringLiteral("シフトJIS"),
                         QStringLiteral("EUC-JP"), QStringLiteral("UTF-8")});
    row->addWidget(m_charset);
    return group;
}

QWidget* ImportHtmlForm::BuildBlockStep() {
    auto* group = new QGroupBox(QStringLiteral("【２】ブロック一覧表示＆選択"), this);
    auto* layout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    m_separate = new QCheckBox(QStringLiteral("ブロックを区切る"), group);
    m_separate->setObjectName(QStringLiteral("BlockCheckBox"));
    row->addWidget(m_separate);
    row->addWidget(AddButton("DisplayBlockButton", QStringLiteral("ブロック表示"), group));
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("＜ブロック一覧＞"), group));
    m_blocks = ReadOnlyGrid(QStringLiteral("BlockStringGrid"), group);
    m_blocks->setColumnCount(3);
    m_blocks->setHorizontalHeaderLabels(
        {QStringLiteral(" No."), QStringLiteral("                             URL"),
         QStringLiteral("                     文字列または画像URL")});
    // The headers are left-aligned, so their leading spaces push each label toward the middle of
    // its column.
    m_blocks->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_blocks->setColumnWidth(0, 30);
    m_blocks->setColumnWidth(1, 280);
    m_blocks->setColumnWidth(2, 290);
    // One whole row is selected at a time; its index is the block that DisplayLinkInfoButtonClick
    // arranges.
    m_blocks->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_blocks->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_blocks, 1);
    return group;
}

QWidget* ImportHtmlForm::BuildArrangeStep() {
    auto* group = new QGroupBox(QStringLiteral("【３】リンク情報の整列"), this);
    auto* layout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("区切りタグ"), group));
    m_pause = new QComboBox(group);
    m_pause->setObjectName(QStringLiteral("PauseComboBox"));
    // The index is cast to HtmlCutTag, so this order must match that enum.
    m_pause->addItems({QStringLiteral("<a>"), QStringLiteral("<p>"), QStringLiteral("<table>"),
                       QStringLiteral("<td>"), QStringLiteral("<tr>")});
    row->addWidget(m_pause);
    row->addWidget(AddButton("DisplayLinkInfoButton", QStringLiteral("リンク情報表示"), group));
    row->addStretch(1);
    layout->addLayout(row);
    auto* cells = new QHBoxLayout;
    const std::pair<const char*, QString> buttons[] = {
        {"DeleteColButton", QStringLiteral("列削除")},
        {"DeleteRowButton", QStringLiteral("行削除")},
        {"InsertCellButton", QStringLiteral("セル挿入")},
        {"DeleteCellButton", QStringLiteral("セル削除")},
        {"CombineCellButton", QStringLiteral("セル結合")},
        {"CopyCellButton", QStringLiteral("コピー")},
        {"PasteCellButton", QStringLiteral("貼り付け")}};
    for (const auto& [name, text] : buttons) cells->addWidget(AddButton(name, text, group));
    cells->addStretch(1);
    layout->addLayout(cells);
    layout->addWidget(new QLabel(QStringLiteral("＜リンク情報＞"), group));
    m_alignment = ReadOnlyGrid(QStringLiteral("AlignmentStringGrid"), group);
    // Unlike the block list, the alignment grid can be edited by double click, the edit key or
    // typing.
    m_alignment->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    m_alignment->setSelectionMode(QAbstractItemView::SingleSelection);
    // Table column 0 holds the row number and column c+1 shows grid column c under the letter
    // 'A'+c; for example grid column 2 is table column 3, headed C.
    m_alignment->setColumnCount(AlignmentGrid::kColumns + 1);
    QStringList headers{QString()};
    for (int c = 0; c < AlignmentGrid::kColumns; ++c) headers << QString(QChar('A' + c));
    m_alignment->setHorizontalHeaderLabels(headers);
    m_alignment->setColumnWidth(0, 30);
    for (int c = 1; c <= AlignmentGrid::kColumns; ++c) m_alignment->setColumnWidth(c, 120);
    layout->addWidget(m_alignment, 1);
    return group;
}

void ImportHtmlForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows started by the program reset the window, so each exec starts from an empty state.
    if (event->spontaneous()) return;
    m_filePath->clear();
    m_separate->setChecked(true);
    m_charset->setCurrentIndex(0);
    m_pause->setCurrentIndex(0);
    // A fresh importer drops the previous file, blocks and grid; the assignment dialog must then
    // be pointed at the new grid, or it keeps a pointer into the destroyed importer.
    m_import = std::make_unique<HtmlLinkImport>([] { QCoreApplication::processEvents(); });
    m_assignment->SetRows(&m_import->Grid());
    // Cleared so ChangedDocument reports only the imports of this opening.
    m_assignment->ForgetChanges();
    m_clipboard.Clear();
    m_imported = false;
    ShowBlocks();
    ShowGrid();
    // Everything after step 【１】 is locked; EnableSteps does not touch the open-file button, so it
    // stays usable.
    EnableSteps(false, false, false);
}

void ImportHtmlForm::EnableSteps(bool blocks, bool arrange, bool cells) {
    Button("DisplayBlockButton")->setEnabled(blocks);
    Button("DisplayLinkInfoButton")->setEnabled(arrange);
    // Next is allowed as soon as arranging is, even before any arrangement; NextButtonClick then
    // checks for rows.
    Button("NextButton")->setEnabled(arrange || cells);
    for (const char* name : kCellButtons) Button(name)->setEnabled(cells);
}

void ImportHtmlForm::LoadHtmlFileButtonClick() {
    FileDialogRequest request;
    request.caption = QStringLiteral("HTMLファイルを選択してください");
    request.nameFilters = {QStringLiteral("HTMLファイル(*.html *.htm)")};
    const QString chosen = m_context.prompts->OpenFileName(this, request);
    // A cancelled file dialog gives an empty name and changes nothing.
    if (!chosen.isEmpty()) ChooseFile(chosen);
}

void ImportHtmlForm::ChooseFile(const QString& chosen) {
    // On kNotHtml or kUnreadable only a message is shown; the path field and the buttons keep
    // their earlier state.
    switch (m_import->LoadFile(chosen.toStdString())) {
        case HtmlLoadResult::kNotHtml:
            m_context.prompts->Information(this, Text(import_texts::kOnlyHtml));
            return;
        case HtmlLoadResult::kUnreadable:
            m_context.prompts->Error(this, Text(import_texts::kCannotOpen));
            return;
        case HtmlLoadResult::kOk:
            break;
    }
    m_filePath->setText(chosen);
    // A newly loaded file starts again with automatic charset detection.
    m_charset->setCurrentIndex(0);
    ShowBlocks();
    ShowGrid();
    // Only block listing is unlocked after a load; arranging waits for a block list.
    EnableSteps(true, false, false);
}

void ImportHtmlForm::DisplayBlockButtonClick() {
    const HtmlBlockListResult result = m_import->ListBlocks(
        m_charset->currentIndex(), m_separate->isChecked(), m_document.Site().SiteUrl);
    ShowBlocks();
    ShowGrid();
    // Arranging is unlocked only for kOk with at least one block; any other result still re-shows
    // the tables and locks the arrange and cell buttons.
    const bool found = result == HtmlBlockListResult::kOk && !m_import->Blocks().empty();
    EnableSteps(true, found, false);
    switch (result) {
        case HtmlBlockListResult::kNoCharset:
            m_context.prompts->Information(this, Text(import_texts::kNoCharset));
            break;
        case HtmlBlockListResult::kAnalyzeFailed:
        case HtmlBlockListResult::kNoPage:
            // kAnalyzeFailed and kNoPage share one message.
            m_context.prompts->Information(this, Text(import_texts::kAnalyzeFailed));
            break;
        case HtmlBlockListResult::kInconsistent:
            m_context.prompts->Information(this, Text(import_texts::kBlocksFailed));
            break;
        case HtmlBlockListResult::kOk:
            break;
    }
    // The first block is preselected so arranging works without a click.
    if (found) m_blocks->selectRow(0);
}

void ImportHtmlForm::DisplayLinkInfoButtonClick() {
    if (m_import->Blocks().empty()) return;
    // With no current row (-1) block 0 is arranged.
    const int block = std::max(0, m_blocks->currentRow());
    m_import->Arrange(block, static_cast<HtmlCutTag>(m_pause->currentIndex()),
                      m_separate->isChecked());
    ShowGrid();
    // After arranging, all three steps are unlocked and the cell buttons act on the new grid.
    EnableSteps(true, true, true);
}

void ImportHtmlForm::NextButtonClick() {
    // With an empty grid the assignment window is not opened.
    if (m_import->Grid().RowCount() == 0) {
        m_context.prompts->Information(this, Text(import_texts::kNoRows));
        return;
    }
    // The assignment dialog runs modally; its showEvent refreshes the preview from the current
    // grid.
    const int result = m_assignment->exec();
    // Each return overwrites the flag, so only the last visit decides this window's result.
    m_imported = m_assignment->Imported();
    // kClose closes this window too; kBack leaves it open for another arrangement.
    if (result == ImportHtml2Form::kClose) CloseButtonClick();
}

void ImportHtmlForm::CloseButtonClick() {
    done(kOk);
}

// Every close goes through here, including Escape through reject; the argument is ignored and the
// result is kOk only when the last assignment visit imported, else kNo.
void ImportHtmlForm::done(int) {
    // The token lists of the last analysis go with the window.
    m_import->ClearAnalysis();
    QDialog::done(m_imported ? kOk : kNo);
}

bool ImportHtmlForm::ChangedDocument() const {
    // The assignment dialog keeps the changed flag across its visits of this opening.
    return m_assignment->ChangedDocument();
}

int ImportHtmlForm::DisplayRow() const {
    return m_assignment->DisplayRow();
}

const AlignmentGrid& ImportHtmlForm::Grid() const {
    return m_import->Grid();
}

}  // namespace kestrel
