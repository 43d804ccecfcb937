/*
 * Changes the insert-box list, where row 0 is the "なし" row and rows 1..n are boxes. The Ids table
 * maps each ID to its row, so every row move is mirrored in it. Sorting tracks each row's ID in a
 * local vector and writes the table back afterwards; deletion lowers the table entries of the rows
 * that move up. The long loops hand control to RunPendingEvents at fixed intervals.
 */
#include "core/document/insert_box_operations.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/list/vadodediz_data_source.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

constexpr int kSortPumpInterval = 10000;
constexpr int kStorePumpInterval = 1000;

// The document keeps at most this many bytes of a name or URL.
constexpr std::size_t kMaxBoxTextBytes = 255;

// Only texts over 255 bytes go through SjisCut; shorter ones are returned unchanged.
std::string FitText(std::string text) {
    return text.size() > kMaxBoxTextBytes ? SjisCut(text, kMaxBoxTextBytes) : text;
}

// An exact byte comparison over every row, row 0 included, so "なし" itself counts as a taken name.
bool HasName(const InsertBoxList& boxes, const std::string& name) {
    for (const InsertBox& box : boxes.Rows())
        if (box.Name == name) return true;
    return false;
}

// Clears id in every record of the store that refers to it.
void ClearIdInStore(VadodedizDataSource& store, int id, const EventPump& pump) {
    // The numbers are checked first, and the full record is read and written only when one of its
    // slots holds id. For example, slots {3, 0, 3, 5} with id 3 become {0, 0, 0, 5}.
    const std::int32_t count = store.RecordCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const VadodedizNumbers& numbers = store.NumbersAt(i);
        if (std::find(numbers.InsertBox.begin(), numbers.InsertBox.end(), id) !=
            numbers.InsertBox.end()) {
            store.ReadRecord(i);
            for (std::int32_t* field : {&store.DataSet.InsertBox1, &store.DataSet.InsertBox2,
                                        &store.DataSet.InsertBox3, &store.DataSet.InsertBox4}) {
                if (*field == id) *field = 0;
            }
            store.WriteRecord(i);
        }
        // Events run every 1000 records counted over the whole store, not just the records that
        // were rewritten.
        if ((i + 1) % kStorePumpInterval == 0) RunPendingEvents(pump);
    }
}

}  // namespace

InsertBoxAddResult AddInsertBox(InsertBoxList& boxes, std::string name, std::string url,
                                const EventPump& pump) {
    if (name.empty()) return InsertBoxAddResult::kEmptyName;
    // The name is cut before the duplicate check, so a long name matches an existing box whose
    // name was cut the same way.
    name = FitText(std::move(name));
    url = FitText(std::move(url));
    if (boxes.RowCount() >= InsertBoxList::kMaxRows) return InsertBoxAddResult::kListFull;
    if (HasName(boxes, name)) return InsertBoxAddResult::kNameExists;
    const int id = boxes.FreeId();
    // FreeId returns a negative value when no ID is free, and that case is reported as a full
    // list.
    if (id < 0) return InsertBoxAddResult::kListFull;

    boxes.AppendRow({std::move(name), std::move(url)});
    // The new box is the last row until the sort, which carries this table entry along with the
    // row.
    boxes.SetIdEntry(id, static_cast<std::uint16_t>(boxes.RowCount() - 1));
    SortInsertBoxes(boxes, pump);
    return InsertBoxAddResult::kAdded;
}

InsertBoxEditCheck CheckInsertBoxEdit(const InsertBoxList& boxes, int currentRow, int top,
                                      int bottom) {
    if (currentRow < 0 || currentRow >= boxes.RowCount()) return InsertBoxEditCheck::kNoRow;
    if (currentRow == 0) return InsertBoxEditCheck::kNoneRow;
    if (bottom > top) return InsertBoxEditCheck::kSeveralRows;
    return InsertBoxEditCheck::kOk;
}

bool EditInsertBox(InsertBoxList& boxes, int row, std::string name, std::string url,
                   const EventPump& pump) {
    if (name.empty() || row < 1 || row >= boxes.RowCount()) return false;
    boxes.SetRow(row, {FitText(std::move(name)), FitText(std::move(url))});
    SortInsertBoxes(boxes, pump);
    return true;
}

void SortInsertBoxes(InsertBoxList& boxes, const EventPump& pump) {
    const int rows = boxes.RowCount();
    // The ID of each row, kept in step with the swaps; -1 for a row without
    // one (only in a damaged document), which then stays without.
    std::vector<int> idOfRow(static_cast<std::size_t>(rows), -1);
    // ID 0 is skipped, and entries that point at row 0 or past the last row are ignored. Because
    // the loop counts down, the lowest ID wins when two IDs name the same row.
    for (int id = InsertBoxList::kIdCount - 1; id >= 1; --id) {
        const int row = boxes.Ids()[static_cast<std::size_t>(id)];
        if (row >= 1 && row < rows) idOfRow[static_cast<std::size_t>(row)] = id;
    }

    int comparisons = 0;
    bool swapped = false;
    // Starting at row 1 keeps "なし" first. Example: rows C, A, B become A, C, B at i = 1, then A,
    // B, C when C > B at i = 2.
    for (int i = 1; i < rows; ++i) {
        for (int j = i + 1; j < rows; ++j) {
            if (++comparisons % kSortPumpInterval == 0) RunPendingEvents(pump);
            if (boxes.Row(i).Name > boxes.Row(j).Name) {
                boxes.SwapRows(i, j);
                std::swap(idOfRow[static_cast<std::size_t>(i)],
                          idOfRow[static_cast<std::size_t>(j)]);
                swapped = true;
            }
        }
    }
    // With no swap every row still has the row it started with, so the table needs no rewrite.
    if (!swapped) return;
    for (int row = 1; row < rows; ++row) {
        const int id = idOfRow[static_cast<std::size_t>(row)];
        if (id >= 1) boxes.SetIdEntry(id, static_cast<std::uint16_t>(row));
    }
}

InsertBoxDeleteCheck CheckInsertBoxDeletion(const InsertBoxList& boxes, int top) {
    if (top < 0) return InsertBoxDeleteCheck::kNoSelection;
    if (top == 0) return InsertBoxDeleteCheck::kNoneRow;
    if (top >= boxes.RowCount()) return InsertBoxDeleteCheck::kBeyondRows;
    return InsertBoxDeleteCheck::kOk;
}

int DeleteInsertBoxes(InsertBoxList& boxes, int top, int bottom, VadodedizDataSource* store,
                      const std::function<void(int id)>& idFreed, const EventPump& pump) {
    if (CheckInsertBoxDeletion(boxes, top) != InsertBoxDeleteCheck::kOk || bottom < top) return 0;
    // A bottom past the end is clipped: with rows 0..4, top 2 and bottom 9 give min(9, 4) − 2 + 1
    // = 3 boxes.
    const int count = std::min(bottom, boxes.RowCount() - 1) - top + 1;
    // Each removal shifts the following rows up, so every pass deletes at the same index.
    const int row = top;  // the rows below move up into it
    for (int n = 0; n < count; ++n) {
        // The ID is looked up before its entry is set to 0, so the freed ID's entry is already
        // zero when the shift loop below runs.
        const int id = boxes.IdOfRow(row);
        if (id >= 1) {
            boxes.SetIdEntry(id, 0);
            if (store) ClearIdInStore(*store, id, pump);
            if (idFreed) idFreed(id);
        }
        // Entries of rows below the removed one drop by one to follow their rows up.
        for (int other = 1; other < InsertBoxList::kIdCount; ++other) {
            const int entry = boxes.Ids()[static_cast<std::size_t>(other)];
            if (entry > row) boxes.SetIdEntry(other, static_cast<std::uint16_t>(entry - 1));
        }
        boxes.RemoveRow(row);
    }
    return count;
}

}  // namespace kestrel
