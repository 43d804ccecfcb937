#include "gui/grid/grid_document.h"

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
    return row == 0 ? std::string(kNoneName) : std::string();
}

int GridDocument::InsertBoxIdOfRow(int row) const {
    if (insertBoxIdOfRow) return insertBoxIdOfRow(row);
    return row == 0 ? 0 : -1;
}

std::string GridDocument::InsertBoxNameOfId(int id) const {
    return insertBoxNameOfId ? insertBoxNameOfId(id) : std::string();
}

}  // namespace kestrel
