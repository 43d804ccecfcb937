/*
 * Wraps a document's settings and insert-box list in callbacks, so the grid reads them without
 * depending on those types. The accessors fall back to new-document values when a callback is
 * empty. GridDocumentOf captures both objects by reference, so every call reads their current
 * values.
 */
#include "gui/grid/grid_document.h"

#include "core/settings/document_settings.h"
#include "core/settings/insert_box_list.h"

namespace kestrel {
namespace {

// "なし" in Shift_JIS.
constexpr const char* kNoneName = "\x82\xc8\x82\xb5";

}  // namespace

GridDisplayOptions GridDocument::DisplayOptions() const {
    return displayOptions ? displayOptions() : GridDisplayOptions{};
}

int GridDocument::InsertBoxRowCount() const {
    return insertBoxRowCount ? insertBoxRowCount() : 1;
}

std::string GridDocument::InsertBoxRowName(int row) const {
    if (insertBoxRowName) return insertBoxRowName(row);
    // Without a callback, only row 0 has a name, and every other row reads as empty.
    return row == 0 ? std::string(kNoneName) : std::string();
}

int GridDocument::InsertBoxIdOfRow(int row) const {
    if (insertBoxIdOfRow) return insertBoxIdOfRow(row);
    // The fallback matches the single default row: row 0 is ID 0, and any other row gives -1.
    return row == 0 ? 0 : -1;
}

std::string GridDocument::InsertBoxNameOfId(int id) const {
    return insertBoxNameOfId ? insertBoxNameOfId(id) : std::string();
}

GridDocument GridDocumentOf(const DocumentSettings& settings, const InsertBoxList& boxes) {
    GridDocument doc;
    doc.displayOptions = [&settings] {
        return GridDisplayOptions{settings.WideDispSiteName, settings.FoldInsertBox1,
                                  settings.FoldInsertBox2, settings.FoldInsertBox3};
    };
    doc.insertBoxRowCount = [&boxes] { return boxes.RowCount(); };
    doc.insertBoxRowName = [&boxes](int row) {
        // Rows outside the list give an empty name instead of reaching boxes.Row.
        return row >= 0 && row < boxes.RowCount() ? boxes.Row(row).Name : std::string();
    };
    doc.insertBoxIdOfRow = [&boxes](int row) { return boxes.IdOfRow(row); };
    doc.insertBoxNameOfId = [&boxes](int id) { return boxes.NameOfId(id); };
    return doc;
}

}  // namespace kestrel
