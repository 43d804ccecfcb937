/*
 * Wires the main window's view commands and the CSV export to their handlers and runs each one
 * against the host's grid rows. The search, sort and duplicate windows are created on first use
 * and parented to the host window. Each grid-changing command empties or resets the grid model
 * around a core routine, then puts row 1 under the cursor and calls ShowRebuiltGrid to set the
 * current row, repaint and move focus. The condition search window calls back into RunSearch
 * through its search handler while it is still open.
 */
#include "gui/search/search_commands.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <new>

#include "core/document/vadodediz_list.h"
#include "core/search/condition_search.h"
#include "core/search/duplicate_check.h"
#include "core/search/row_table.h"
#include "core/settings/basic_settings.h"
#include "core/util/function_id.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/main_host.h"
#include "gui/search/condition_search_form.h"
#include "gui/search/duplicate_search_form.h"
#include "gui/util/icons.h"
#include "gui/util/prompts.h"
#include "gui/util/waiting_form.h"

namespace kestrel {

SearchCommands::SearchCommands(MainHost& host) : QObject(host.HostWindow()), m_host(host) {
    setObjectName(QStringLiteral("SearchCommands"));
    // Each of the three host commands is paired with its slot; the host's action for each is
    // enabled and connected.
    const std::pair<MainCommand, void (SearchCommands::*)()> commands[] = {
        {MainCommand::kViewSearch, &SearchCommands::MenuViewSearchClick},
        {MainCommand::kViewSort, &SearchCommands::MenuViewSortClick},
        {MainCommand::kViewDuplicate, &SearchCommands::MenuViewDuplicateClick},
    };
    // The tool buttons SearchSpeedButton and SortSpeedButton share these actions.
    for (const auto& [command, handler] : commands) {
        QAction* action = m_host.Action(command);
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }
    AddExportCommand();
}

VadodedizGridRows& SearchCommands::Rows() {
    return m_host.Rows();
}

const InsertBoxList& SearchCommands::InsertBoxes() {
    return m_host.Document().InsertBoxes();
}

void SearchCommands::AddExportCommand() {
    auto* action = new QAction(QStringLiteral("CSVエクスポート"), m_host.HostWindow());
    action->setObjectName(QStringLiteral("MenuFileExportCSV"));
    action->setIcon(CommandIcon(action->objectName()));
    connect(action, &QAction::triggered, this, &SearchCommands::MenuFileExportCsvClick);
    // Below "エクスポートHTML(&E)" in the file menu.
    m_host.AddCommandAfter(action, MainCommand::kFileExportHtml);
}

ConditionSearchForm* SearchCommands::ConditionSearch() {
    if (!m_conditionSearch) {
        // Created once; the insert-box source is a lambda so the form reads the document's list as
        // it is at each showing, not as it was at creation.
        m_conditionSearch = new ConditionSearchForm(
            *m_host.Context().prompts, [this]() -> const InsertBoxList& { return InsertBoxes(); },
            m_host.HostWindow());
        m_conditionSearch->SetSearchHandler(
            [this](const VadodedizSearchCondition& condition) { RunSearch(condition); });
    }
    return m_conditionSearch;
}

WaitingForm* SearchCommands::Searching2() {
    if (!m_searching2)
        m_searching2 =
            new WaitingForm({QStringLiteral("Searching2Form"), QStringLiteral("検索中です"),
                             QStringLiteral("検索中．．．"), 200},
                            m_host.HostWindow());
    return m_searching2;
}

WaitingForm* SearchCommands::Sorting() {
    if (!m_sorting)
        m_sorting =
            new WaitingForm({QStringLiteral("SortingForm"), QStringLiteral("並べ替え中です"),
                             QStringLiteral("並べ替え中．．．"), 200},
                            m_host.HostWindow());
    return m_sorting;
}

DuplicateSearchForm* SearchCommands::DuplicateSearch() {
    if (!m_duplicateSearch) m_duplicateSearch = new DuplicateSearchForm(m_host.HostWindow());
    return m_duplicateSearch;
}

// ---- shared steps ----

void SearchCommands::EmptyGrid() {
    VadodedizGridRows& rows = Rows();
    // The grid order is cleared inside the model's Reset, and the string grid's selection is
    // released before row 1 is selected again.
    m_host.GridModel().Reset([&rows] { ClearGridView(rows.Order()); });
    m_host.StringGrid()->ReleaseVadodedizSGSelect();
    SelectFirstRow();
}

void SearchCommands::SelectFirstRow() {
    VadodedizStringGrid* grid = m_host.StringGrid();
    grid->SetTopRow(1);
    grid->SetCursorRow(1);
    grid->ResetVadodedizSGSelect();
}

void SearchCommands::DeselectDisplayFilter() {
    m_host.ClearDisplayFilter();
}

void SearchCommands::ShowRebuiltGrid() {
    VadodedizStringGrid* grid = m_host.StringGrid();
    // The cursor row is copied into the selection before the repaint, so Selection.CurrentRow
    // matches it, which is row 1 after SelectFirstRow.
    Rows().Selection.CurrentRow = grid->CursorRow();
    grid->DrawVadodedizSGAll();
    m_host.SetFocusForVisibleList();
}

// ---- 検索 ----

void SearchCommands::MenuViewSearchClick() {
    SetCurrentFunctionId(kFnMainFormMenuViewSearchClick);
    m_host.SetStatusText(QStringLiteral("検索．"));
    // RunSearch runs while exec is still open, through the handler; only a kSearched result leads
    // to the repaint and the status text, a cancel clears the status.
    if (ConditionSearch()->exec() == ConditionSearchForm::kSearched) {
        ShowRebuiltGrid();
        m_host.SetStatusText(QStringLiteral("検索しました．"));
    } else {
        m_host.SetStatusText(QString());
    }
}

void SearchCommands::RunSearch(const VadodedizSearchCondition& condition) {
    // The old rows are removed before the waiting window appears; FillConditionMatches then
    // refills the order from the store with the rows matching the condition.
    EmptyGrid();
    VadodedizGridRows& rows = Rows();
    Searching2()->Run([&] {
        m_host.GridModel().Reset([&] {
            FillConditionMatches(rows.Store(), rows.Order(), condition, rows.EventPumpOf());
        });
    });
    SelectFirstRow();
    DeselectDisplayFilter();
}

// ---- 並べ替え ----

void SearchCommands::MenuViewSortClick() {
    SetCurrentFunctionId(kFnMainFormMenuViewSortClick);
    m_host.SetStatusText(QStringLiteral("並べ替え．"));
    VadodedizGridRows& rows = Rows();
    // With fewer than two shown records there is nothing to reorder: the status is cleared and no
    // waiting window appears.
    if (rows.ShownRecordCount() < 2) {
        m_host.SetStatusText(QString());
        return;
    }
    Sorting()->Run([&] {
        m_host.GridModel().Reset(
            [&] { SortShownRows(rows.Store(), rows.Order(), rows.EventPumpOf()); });
    });
    // Row 1 is selected before ShowRebuiltGrid, so the current row becomes 1.
    SelectFirstRow();
    ShowRebuiltGrid();
    m_host.SetStatusText(QStringLiteral("並べ替えました．"));
}

// ---- 重複検査 ----

void SearchCommands::MenuViewDuplicateClick() {
    SetCurrentFunctionId(kFnMainFormMenuViewDuplicateClick);
    m_host.SetStatusText(QStringLiteral("重複検査．"));
    // The whole check, emptying the grid included, runs inside the waiting window's timer; the
    // form is passed in so progress can be reported.
    DuplicateSearch()->Run([this](DuplicateSearchForm& form) {
        EmptyGrid();
        VadodedizGridRows& rows = Rows();
        // Zero or one record cannot hold duplicates; the grid stays empty and only the display
        // filter is cleared.
        const std::int32_t n = rows.Store().RecordCount();
        if (n <= 1) {
            DeselectDisplayFilter();
            return;
        }
        // The bar spans the record count and the callback reports how many records were examined,
        // e.g. 250 of 1000 fills a quarter.
        form.SetProgressRange(n);
        DuplicateGroups groups;
        try {
            groups = FindDuplicateGroups(
                rows.Store(), [&form](std::int32_t examined) { form.SetProgress(examined); });
        } catch (const std::bad_alloc&) {
            m_host.Context().prompts->Error(&form, QStringLiteral("メモリ確保エラー！"));
            DeselectDisplayFilter();
            return;
        }
        m_host.GridModel().Reset([&] { ShowDuplicateGroups(rows.Store(), rows.Order(), groups); });
        // The bar is shown full before the window closes.
        form.SetProgress(n);
        SelectFirstRow();
        DeselectDisplayFilter();
    });
    // Reached for every outcome of the check, since Run returns once the window has closed.
    ShowRebuiltGrid();
    m_host.SetStatusText(QStringLiteral("重複検査しました．"));
}

// ---- CSVエクスポート ----

void SearchCommands::MenuFileExportCsvClick() {
    m_host.SetStatusText(QString());
    Prompts& prompts = *m_host.Context().prompts;
    FileDialogRequest request;
    request.caption = QStringLiteral("CSVエクスポート");
    request.nameFilters = {QStringLiteral("CSVファイル(*.csv)"), QStringLiteral("全て(*.*)")};
    request.defaultSuffix = QStringLiteral("csv");
    const std::filesystem::path& document = m_host.Document().Path();
    // The dialog starts in the document's folder only when the document has a path; the path
    // string goes through QFile::decodeName to become a QString.
    if (!document.empty())
        request.directory =
            QFileInfo(QFile::decodeName(QByteArray::fromStdString(document.string())))
                .absolutePath();
    const QString path = prompts.SaveFileName(m_host.HostWindow(), request);
    if (path.isEmpty()) {
        m_host.SetFocusForVisibleList();
        return;
    }
    // An existing file is replaced only on an explicit Yes; any other answer returns with focus
    // restored and nothing written.
    if (QFileInfo::exists(path) &&
        prompts.Message(m_host.HostWindow(), MessageLook::Information,
                        QStringLiteral("同じ名前のファイルが存在します。上書きしますか？"),
                        MessageButtons::YesNo) != Answer::Yes) {
        m_host.SetFocusForVisibleList();
        return;
    }

    // The rows in the grid's current order are formatted as CSV by FormatShownRows, given the
    // document's insert-box list.
    const std::string csv =
        FormatShownRows(Rows().Store(), Rows().Order(), InsertBoxes(), TableFormat::kCsv);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed open, a
    // short write or a failed commit leaves an existing file unchanged.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(csv.data(), static_cast<qint64>(csv.size())) ==
                             static_cast<qint64>(csv.size()) &&
                         file.commit();
    if (!written) {
        prompts.Error(m_host.HostWindow(),
                      QStringLiteral("CSVファイルの書き込みに失敗しました！\n") + path);
        m_host.SetStatusText(QStringLiteral("CSVエクスポートに失敗しました．"));
    } else {
        m_host.SetStatusText(QStringLiteral("CSVエクスポートしました．"));
    }
    // Focus returns to the visible list after both success and failure.
    m_host.SetFocusForVisibleList();
}

}  // namespace kestrel
