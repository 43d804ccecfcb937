// The main window's list: the store, the grid's rows, model and view, the
// display filter and the display command.
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>

#include <optional>

#include "core/list/vadodediz_data_source.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/main_form.h"
#include "gui/util/prompts.h"
#include "gui/util/sjis_qstring.h"
#include "gui/util/wait_cursor.h"
#include "gui/util/waiting_form.h"
#include "ui_main_form.h"

namespace kestrel {
namespace {

// Handed to the store and the rows as their event pump, and processes pending window events each
// time it is called.
void RunWindowEvents() {
    QCoreApplication::processEvents();
}

}  // namespace

// Creates m_gridModel and m_stringGrid, which SetGridDocument, OpenDocument, InitializeAllData and
// the display command use without checking, so this must run before any of them. Insert-box names
// are looked up in m_gridDocument on each call, so a later SetGridDocument is reflected.
void MainForm::BuildGrid() {
    m_document.Store().SetEventPump(RunWindowEvents);
    m_rows.SetEventPump(RunWindowEvents);
    m_gridModel = new VadodedizGridModel(m_rows, this);
    m_gridModel->SetInsertBoxNames([this](int id) { return m_gridDocument.InsertBoxNameOfId(id); });
    m_stringGrid = new VadodedizStringGrid(*m_gridModel);
    SetGridWidget(m_stringGrid);

    // The command member is read when the grid's signal fires, not at connect time. Commands
    // assigned after BuildGrid therefore still run, and an empty one does nothing.
    auto route = [this](void (VadodedizStringGrid::*signal)(),
                        std::function<void()> MainFormGridCommands::*command) {
        connect(m_stringGrid, signal, this, [this, command] {
            if (m_gridCommands.*command) (m_gridCommands.*command)();
        });
    };
    route(&VadodedizStringGrid::NewRecordRequested, &MainFormGridCommands::freshInsert);
    route(&VadodedizStringGrid::EditRecordRequested, &MainFormGridCommands::recordEdit);
    route(&VadodedizStringGrid::DeleteRequested, &MainFormGridCommands::deleteRows);
    route(&VadodedizStringGrid::MailRequested, &MainFormGridCommands::mail);
    route(&VadodedizStringGrid::ContactRequested, &MainFormGridCommands::contact);

    m_searching1Form =
        new WaitingForm({QStringLiteral("Searching1Form"), QStringLiteral("検索中です"),
                         QStringLiteral("検索中．．．"), 200},
                        this);

    QComboBox* filter = m_ui->VadodedizComboBox;
    filter->setEditable(false);
    // activated fires only when the user picks an item, not when the code calls setCurrentIndex.
    connect(filter, &QComboBox::activated, this, &MainForm::VadodedizComboBoxChange);
    connect(m_ui->VadodedizDispButton, &QPushButton::clicked, this,
            &MainForm::VadodedizDispButtonClick);
    FillDisplayFilter();
}

void MainForm::SetGridDocument(GridDocument document) {
    m_gridDocument = std::move(document);
    FillDisplayFilter();
    m_gridModel->AllChanged();
}

// Rebuilt on every document change, with item 0 for all records followed by one item per
// insert-box row. No item is left selected, so the display button asks for a choice until one is
// made.
void MainForm::FillDisplayFilter() {
    QComboBox* filter = m_ui->VadodedizComboBox;
    filter->clear();
    filter->addItem(QStringLiteral("全て"));
    const int rows = m_gridDocument.InsertBoxRowCount();
    for (int row = 0; row < rows; ++row)
        filter->addItem(SjisToQString(m_gridDocument.InsertBoxRowName(row)));
    filter->setCurrentIndex(-1);
}

void MainForm::ApplyGridColumnWidths() {
    m_stringGrid->ApplyColumnWidths(m_gridDocument.DisplayOptions());
}

void MainForm::VadodedizComboBoxChange() {
    SetFocusForVisibleList();
}

void MainForm::VadodedizDispButtonClick() {
    SetStatusText(QString());
    const int item = m_ui->VadodedizComboBox->currentIndex();
    // Index -1 means no item is chosen, which is the state FillDisplayFilter and
    // ClearDisplayFilter leave.
    if (item < 0) {
        m_context.prompts->Information(this, QStringLiteral("掲載場所を選択してください！"));
        SetFocusForVisibleList();
        return;
    }
    // Item 0 is "全て"; item k stands for row k - 1 of the insert-box list.
    std::optional<std::int32_t> insertBoxId;
    // Item 3, for example, gives the id of insert-box row 2. Item 0 leaves insertBoxId empty, so
    // all records are shown.
    if (item > 0) insertBoxId = m_gridDocument.InsertBoxIdOfRow(item - 1);

    {
        WaitCursor wait;
        ApplyGridColumnWidths();
        VadodedizGridRows& rows = m_rows;
        // The first reset empties the grid, the consistency array and the selection. The records
        // are then filled in by a second reset that runs under the waiting form.
        m_gridModel->Reset([&] {
            rows.ResetGrid();
            rows.InitConsistencyArray();
            m_stringGrid->ReleaseVadodedizSGSelect();
            rows.Selection.Reset(1, m_stringGrid->LeftColumn());
        });
        m_stringGrid->SetTopRow(1);
        m_searching1Form->Run(
            [&] { m_gridModel->Reset([&] { rows.DisplayRecords(insertBoxId); }); });
        m_stringGrid->SetTopRow(1);
        m_stringGrid->SetCursorRow(1);
        // The selection's current row is set to the cursor row, which has just been set to 1.
        rows.Selection.CurrentRow = m_stringGrid->CursorRow();
        m_stringGrid->DrawVadodedizSGAll();
    }
    SetStatusText(QStringLiteral("検索しました"));
    SetFocusForVisibleList();
}

}  // namespace kestrel
