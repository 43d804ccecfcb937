#pragma once
// The insert boxes (掲載場所): named places on the user's site where partners
// are listed. Row 0 is always "なし" (none); rows 1..n hold the boxes.
//
// Records refer to boxes by ID, not by row, so that sorting and deleting rows
// leaves them alone. The ID table maps an ID (0-999) to its row; 0 marks a
// free ID. ID 0 is the "なし" row and is never given to a box.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

struct InsertBox {
    std::string Name;  // up to 32 bytes
    std::string Url;   // up to 255 bytes

    friend bool operator==(const InsertBox&, const InsertBox&) = default;
};

class InsertBoxList final {
public:
    static constexpr int kIdCount = 1000;
    static constexpr int kMaxRows = 1000;  // "なし" and at most 999 boxes
    // The name of row 0 ("なし" in Shift_JIS).
    static constexpr const char* kNoneName = "\x82\xc8\x82\xb5";

    using IdTable = std::array<std::uint16_t, kIdCount>;

    InsertBoxList() { Reset(); }

    // The single row "なし" and an all-zero ID table.
    void Reset();

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const InsertBox& Row(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    const std::vector<InsertBox>& Rows() const { return m_rows; }
    const IdTable& Ids() const { return m_ids; }

    // The smallest ID whose entry holds row (row 0 gives ID 0); -1 when none.
    int IdOfRow(int row) const;
    // The smallest free ID from 1 to 999; -1 when all are taken.
    int FreeId() const;
    // The row of ID id (0 when the ID is free); -1 when id lies outside 0-999.
    int RowOfId(int id) const;
    // The name of the box with ID id; empty for ID 0, a free ID, an ID outside
    // 0-999 or an entry that points past the last row.
    std::string NameOfId(int id) const;

    // Low-level access for the document reader: replace every row, set one
    // table entry. They keep no order and check no invariant.
    void SetRows(std::vector<InsertBox> rows) { m_rows = std::move(rows); }
    void SetIdEntry(int id, std::uint16_t row) { m_ids.at(static_cast<std::size_t>(id)) = row; }

    // Row edits for the insert-box operations (core/document/insert_box_operations.h);
    // they leave the ID table alone.
    void AppendRow(InsertBox box) { m_rows.push_back(std::move(box)); }
    void SetRow(int row, InsertBox box) {
        m_rows.at(static_cast<std::size_t>(row)) = std::move(box);
    }
    void SwapRows(int a, int b) {
        std::swap(m_rows.at(static_cast<std::size_t>(a)), m_rows.at(static_cast<std::size_t>(b)));
    }
    void RemoveRow(int row) { m_rows.erase(m_rows.begin() + row); }

    friend bool operator==(const InsertBoxList&, const InsertBoxList&) = default;

private:
    std::vector<InsertBox> m_rows;
    IdTable m_ids{};
};

}  // namespace kestrel
