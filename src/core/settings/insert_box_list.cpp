/*
 * Resets the list and maps between box IDs, rows and names by scanning the fixed ID table, in
 * which an entry of 0 marks a free ID.
 */
#include "core/settings/insert_box_list.h"

namespace kestrel {

void InsertBoxList::Reset() {
    m_rows.assign(1, InsertBox{kNoneName, ""});
    m_ids.fill(0);
}

int InsertBoxList::IdOfRow(int row) const {
    for (int id = 0; id < kIdCount; ++id) {
        // Scanning from ID 0 makes row 0 answer with ID 0 after Reset, since ID 0's entry is 0.
        if (m_ids[static_cast<std::size_t>(id)] == row) return id;
    }
    return -1;
}

int InsertBoxList::FreeId() const {
    for (int id = 1; id < kIdCount; ++id) {
        if (m_ids[static_cast<std::size_t>(id)] == 0) return id;
    }
    return -1;
}

int InsertBoxList::RowOfId(int id) const {
    if (id < 0 || id >= kIdCount) return -1;
    return m_ids[static_cast<std::size_t>(id)];
}

std::string InsertBoxList::NameOfId(int id) const {
    const int row = RowOfId(id);
    // Rejecting row 0 gives ID 0 and every free ID an empty name.
    if (row <= 0 || row >= RowCount()) return {};
    return m_rows[static_cast<std::size_t>(row)].Name;
}

}  // namespace kestrel
