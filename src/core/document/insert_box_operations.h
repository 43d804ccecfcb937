#pragma once
// The changes of the insert-box list made in the other-settings window: add,
// edit, sort and delete. Records refer to boxes by ID, so every change keeps
// each ID on its box; deleting a box also clears its ID in every record of
// the store (and the caller clears it wherever else it is shown).

#include <functional>
#include <string>

#include "core/settings/insert_box_list.h"
#include "core/util/events.h"

namespace kestrel {

class VadodedizDataSource;

enum class InsertBoxAddResult : int {
    kAdded = 0,
    kEmptyName = 1,   // "掲載場所名を入力して下さい！"
    kListFull = 2,    // "リストがいっぱいです！" (the list has 1000 rows)
    kNameExists = 3,  // "既に登録されています！" (byte-wise, "なし" included)
};

// Appends a box with the free ID and sorts the list. Refuses an empty name, a
// full list and a name that is already there; nothing changes then. A list
// without a free ID (only after a damaged document) counts as full.
InsertBoxAddResult AddInsertBox(InsertBoxList& boxes, std::string name, std::string url,
                                const EventPump& pump = {});

// Why the edit command cannot edit the chosen rows.
enum class InsertBoxEditCheck : int {
    kOk = 0,
    kNoRow = 1,        // "名前を選択して下さい！"
    kNoneRow = 2,      // "「なし」は編集できません！"
    kSeveralRows = 3,  // "1行だけ選択してください！"
};
// currentRow -1: no current row. top..bottom: the selected rows.
InsertBoxEditCheck CheckInsertBoxEdit(const InsertBoxList& boxes, int currentRow, int top,
                                      int bottom);

// Replaces the name and URL of row (1..n) and sorts the list; the box keeps
// its ID. False, nothing changed, for an empty name or a row that is no box.
// The name need not be unique. Names and URLs longer than the document
// keeps (255 bytes) are cut at a character boundary, here and in AddInsertBox.
bool EditInsertBox(InsertBoxList& boxes, int row, std::string name, std::string url,
                   const EventPump& pump = {});

// Exchange sort of rows 1..n by name (byte order): row i and a later row j
// swap when i's name is greater, and so do the table entries of their IDs.
// Equal names never swap. Lets events run every 10000 comparisons.
void SortInsertBoxes(InsertBoxList& boxes, const EventPump& pump = {});

// Why the delete command cannot delete the selected rows.
enum class InsertBoxDeleteCheck : int {
    kOk = 0,
    kNoSelection = 1,  // "名前を選択して下さい！"
    kNoneRow = 2,      // "「なし」は削除できません！"
    kBeyondRows = 3,   // "削除できません！"
};
// top -1: nothing selected.
InsertBoxDeleteCheck CheckInsertBoxDeletion(const InsertBoxList& boxes, int top);

// Deletes the boxes of rows top..bottom (a range that passed
// CheckInsertBoxDeletion; a bottom beyond the last row is taken as the last
// row). For each box: its ID is freed and cleared in every record of store
// (written back; events run every 1000 records), idFreed hears the ID (may
// be empty), the table entries of the rows below move up one, and the row
// goes. store may be null. Returns the number of boxes deleted.
int DeleteInsertBoxes(InsertBoxList& boxes, int top, int bottom, VadodedizDataSource* store,
                      const std::function<void(int id)>& idFreed = {}, const EventPump& pump = {});

}  // namespace kestrel
