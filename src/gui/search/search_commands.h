#pragma once
// The main window's search commands: the condition search "検索(&F)"
// (Ctrl+F, tool button), "並べ替え(&I)" (tool button), "重複検査(&D)" and
// "CSVエクスポート" in the file menu, which writes the rows the grid shows.
// Owns their windows, created on first use; the search window then keeps
// its inputs for the rest of the run.

#include <QObject>

#include "core/list/vadodediz_search_condition.h"

namespace kestrel {

class ConditionSearchForm;
class DuplicateSearchForm;
class InsertBoxList;
class MainHost;
class VadodedizGridRows;
class WaitingForm;

class SearchCommands final : public QObject {
    Q_OBJECT
public:
    // Enables and connects the commands of main (and adds the csv export to
    // its file menu).
    explicit SearchCommands(MainHost& host);

    ConditionSearchForm* ConditionSearch();
    WaitingForm* Searching2();
    WaitingForm* Sorting();
    DuplicateSearchForm* DuplicateSearch();

public slots:
    void MenuViewSearchClick();
    void MenuViewSortClick();
    void MenuViewDuplicateClick();
    void MenuFileExportCsvClick();

private:
    VadodedizGridRows& Rows();
    const InsertBoxList& InsertBoxes();
    void AddExportCommand();
    // The condition search's work, after the window accepted the condition.
    void RunSearch(const VadodedizSearchCondition& condition);
    // Empties the grid (model and view included) before a search.
    void EmptyGrid();
    // Row 1 on top and under the cursor, selected alone.
    void SelectFirstRow();
    // The display filter shows no choice: the grid is no insert-box view.
    void DeselectDisplayFilter();
    // After a command rebuilt the grid: current row, repaint, focus.
    void ShowRebuiltGrid();

    MainHost& m_host;
    ConditionSearchForm* m_conditionSearch = nullptr;
    WaitingForm* m_searching2 = nullptr;
    WaitingForm* m_sorting = nullptr;
    DuplicateSearchForm* m_duplicateSearch = nullptr;
};

}  // namespace kestrel
