#include "gui/search/search_commands.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>

#include <new>

#include "core/document/vadodediz_list.h"
#include "core/list/grid_rows.h"
#include "core/search/condition_search.h"
#include "core/search/duplicate_check.h"
#include "core/search/row_table.h"
#include "core/util/function_id.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/main/main_form.h"
#include "gui/search/condition_search_form.h"
#include "gui/search/duplicate_search_form.h"
#include "gui/util/icons.h"
#include "gui/util/prompts.h"
#include "gui/util/waiting_form.h"

namespace kestrel {

SearchCommands::SearchCommands(MainForm& main) : QObject(&main), m_main(main) {
    setObjectName(QStringLiteral("SearchCommands"));
    const std::pair<const char*, void (SearchCommands::*)()> commands[] = {
        {"MenuViewSearch", &SearchCommands::MenuViewSearchClick},
        {"MenuViewSort", &SearchCommands::MenuViewSortClick},
        {"MenuViewDuplicate", &SearchCommands::MenuViewDuplicateClick},
    };
    // The tool buttons SearchSpeedButton and SortSpeedButton share these actions.
    for (const auto& [name, handler] : commands) {
        QAction* action = m_main.Command(QString::fromLatin1(name));
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }
    AddExportCommand();
}

VadodedizGridRows& SearchCommands::Rows() {
    return m_main.Document().Rows();
}

const InsertBoxList& SearchCommands::InsertBoxes() {
    return m_main.Document().InsertBoxes();
}

void SearchCommands::AddExportCommand() {
    auto* action = new QAction(QStringLiteral("CSVエクスポート"), &m_main);
    action->setObjectName(QStringLiteral("MenuFileExportCSV"));
    action->setIcon(CommandIcon(action->objectName()));
    connect(action, &QAction::triggered, this, &SearchCommands::MenuFileExportCsvClick);
    // Below "エクスポートHTML(&E)" in the file menu.
    QAction* html = m_main.Command(QStringLiteral("MenuFileExportHtml"));
    auto* file = m_main.menuBar()->findChild<QMenu*>(QStringLiteral("MenuFile"));
    if (!file || !html) return;
    const QList<QAction*> actions = file->actions();
    const qsizetype at = actions.indexOf(html);
    file->insertAction(at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr, action);
}

ConditionSearchForm* SearchCommands::ConditionSearch() {
    if (!m_conditionSearch) {
        m_conditionSearch = new ConditionSearchForm(
            *m_main.Context().prompts, [this]() -> const InsertBoxList& { return InsertBoxes(); },
            &m_main);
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
                            &m_main);
    return m_searching2;
}

WaitingForm* SearchCommands::Sorting() {
    if (!m_sorting)
        m_sorting =
            new WaitingForm({QStringLiteral("SortingForm"), QStringLiteral("並べ替え中です"),
                             QStringLiteral("並べ替え中．．．"), 200},
                            &m_main);
    return m_sorting;
}

DuplicateSearchForm* SearchCommands::DuplicateSearch() {
    if (!m_duplicateSearch) m_duplicateSearch = new DuplicateSearchForm(&m_main);
    return m_duplicateSearch;
}

// ---- shared steps ----

void SearchCommands::EmptyGrid() {
    VadodedizGridRows& rows = Rows();
    m_main.GridModel().Reset([&rows] { ClearGridView(rows); });
    m_main.StringGrid()->ReleaseVadodedizSGSelect();
    SelectFirstRow();
}

void SearchCommands::SelectFirstRow() {
    VadodedizStringGrid* grid = m_main.StringGrid();
    grid->SetTopRow(1);
    grid->SetCursorRow(1);
    grid->ResetVadodedizSGSelect();
}

void SearchCommands::DeselectDisplayFilter() {
    m_main.DisplayFilter()->setCurrentIndex(-1);
}

void SearchCommands::ShowRebuiltGrid() {
    VadodedizStringGrid* grid = m_main.StringGrid();
    Rows().Selection.CurrentRow = grid->CursorRow();
    grid->DrawVadodedizSGAll();
    m_main.SetFocusForVisibleList();
}

// ---- 検索 ----

void SearchCommands::MenuViewSearchClick() {
    SetCurrentFunctionId(kFnMainFormMenuViewSearchClick);
    m_main.SetStatusText(QStringLiteral("検索．"));
    if (ConditionSearch()->exec() == ConditionSearchForm::kSearched) {
        ShowRebuiltGrid();
        m_main.SetStatusText(QStringLiteral("検索しました．"));
    } else {
        m_main.SetStatusText(QString());
    }
}

void SearchCommands::RunSearch(const VadodedizSearchCondition& condition) {
    EmptyGrid();
    VadodedizGridRows& rows = Rows();
    Searching2()->Run(
        [&] { m_main.GridModel().Reset([&] { FillConditionMatches(rows, condition); }); });
    SelectFirstRow();
    DeselectDisplayFilter();
}

// ---- 並べ替え ----

void SearchCommands::MenuViewSortClick() {
    SetCurrentFunctionId(kFnMainFormMenuViewSortClick);
    m_main.SetStatusText(QStringLiteral("並べ替え．"));
    VadodedizGridRows& rows = Rows();
    if (rows.ShownRecordCount() < 2) {
        m_main.SetStatusText(QString());
        return;
    }
    Sorting()->Run([&] { m_main.GridModel().Reset([&] { SortShownRows(rows); }); });
    SelectFirstRow();
    ShowRebuiltGrid();
    m_main.SetStatusText(QStringLiteral("並べ替えました．"));
}

// ---- 重複検査 ----

void SearchCommands::MenuViewDuplicateClick() {
    SetCurrentFunctionId(kFnMainFormMenuViewDuplicateClick);
    m_main.SetStatusText(QStringLiteral("重複検査．"));
    DuplicateSearch()->Run([this](DuplicateSearchForm& form) {
        EmptyGrid();
        VadodedizGridRows& rows = Rows();
        const std::int32_t n = rows.Store().RecordCount();
        if (n <= 1) {
            DeselectDisplayFilter();
            return;
        }
        form.SetProgressRange(n);
        DuplicateGroups groups;
        try {
            groups = FindDuplicateGroups(
                rows.Store(), [&form](std::int32_t examined) { form.SetProgress(examined); });
        } catch (const std::bad_alloc&) {
            m_main.Context().prompts->Error(&form, QStringLiteral("メモリ確保エラー！"));
            DeselectDisplayFilter();
            return;
        }
        m_main.GridModel().Reset([&] { ShowDuplicateGroups(rows, groups); });
        form.SetProgress(n);
        SelectFirstRow();
        DeselectDisplayFilter();
    });
    ShowRebuiltGrid();
    m_main.SetStatusText(QStringLiteral("重複検査しました．"));
}

// ---- CSVエクスポート ----

void SearchCommands::MenuFileExportCsvClick() {
    m_main.SetStatusText(QString());
    Prompts& prompts = *m_main.Context().prompts;
    FileDialogRequest request;
    request.caption = QStringLiteral("CSVエクスポート");
    request.nameFilters = {QStringLiteral("CSVファイル(*.csv)"), QStringLiteral("全て(*.*)")};
    request.defaultSuffix = QStringLiteral("csv");
    if (!m_main.DocumentPath().isEmpty())
        request.directory = QFileInfo(m_main.DocumentPath()).absolutePath();
    const QString path = prompts.SaveFileName(&m_main, request);
    if (path.isEmpty()) {
        m_main.SetFocusForVisibleList();
        return;
    }
    if (QFileInfo::exists(path) &&
        prompts.Message(&m_main, MessageLook::Information,
                        QStringLiteral("同じ名前のファイルが存在します。上書きしますか？"),
                        MessageButtons::YesNo) != Answer::Yes) {
        m_main.SetFocusForVisibleList();
        return;
    }

    const std::string csv = FormatShownRows(Rows(), InsertBoxes(), TableFormat::kCsv);
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(csv.data(), static_cast<qint64>(csv.size())) ==
                             static_cast<qint64>(csv.size()) &&
                         file.commit();
    if (!written) {
        prompts.Error(&m_main, QStringLiteral("CSVファイルの書き込みに失敗しました！\n") + path);
        m_main.SetStatusText(QStringLiteral("CSVエクスポートに失敗しました．"));
    } else {
        m_main.SetStatusText(QStringLiteral("CSVエクスポートしました．"));
    }
    m_main.SetFocusForVisibleList();
}

}  // namespace kestrel
