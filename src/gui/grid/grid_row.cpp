/*
 * Stores a row's cells as one string plus each cell's end offset, so cell c spans from the
 * previous end (0 for column 0) to m_ends[c]. Rows are built from a record or a store entry
 * through FromFields. FromFields copies text columns as they are and encodes number columns with
 * NumberCellText. ToRecord reverses this, decoding number cells with DecodeNumberCell.
 */
#include "gui/grid/grid_row.h"

#include <stdexcept>

namespace kestrel {
namespace {

// Cell and SetCell check first, so a bad column throws std::out_of_range instead of indexing past
// m_ends.
void CheckColumn(int column) {
    if (column < 0 || column >= kGridColumnCount)
        throw std::out_of_range("GridRow: column out of range");
}

}  // namespace

std::string_view GridRow::Cell(int column) const {
    CheckColumn(column);
    // Example: with ends {3, 3, 8, ...}, column 1 is empty (3 to 3) and column 2 is the five bytes
    // from 3 to 8.
    const std::uint32_t begin = column == 0 ? 0 : m_ends[column - 1];
    return std::string_view(m_text).substr(begin, m_ends[column] - begin);
}

void GridRow::SetCell(int column, std::string_view text) {
    CheckColumn(column);
    const std::uint32_t begin = column == 0 ? 0 : m_ends[column - 1];
    const std::uint32_t oldSize = m_ends[column] - begin;
    // The later cells' bytes shift with the replacement, so every end from this column on moves by
    // the size difference.
    m_text.replace(begin, oldSize, text);
    const auto newSize = static_cast<std::uint32_t>(text.size());
    // Each end is at least this cell's old size, so subtracting oldSize first never wraps.
    // Example: ends {3, 3, 8}, with column 1 set to "ab", become {3, 5, 10}.
    for (int c = column; c < kGridColumnCount; ++c) m_ends[c] = m_ends[c] - oldSize + newSize;
}

void GridRow::Clear() {
    m_text.clear();
    m_ends.fill(0);
}

GridRow GridRow::FromFields(const std::string_view* texts, const VadodedizNumbers& numbers) {
    // Number values by column; unlisted entries are zero, and only columns without a text slot
    // read them.
    const std::int32_t values[kGridColumnCount] = {
        0,
        0,
        numbers.CheckEnable,
        numbers.LinkState,
        numbers.TopSub,
        numbers.LinkKind,
        numbers.ThankMail,
        numbers.WhichHail,
        numbers.InsertBox[0],
        numbers.InsertBox[1],
        numbers.InsertBox[2],
        numbers.InsertBox[3],
    };
    // Only a reserve; appending past it just grows the string.
    std::size_t total = 10 * 3;  // room for the number cells
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot) total += texts[slot].size();

    GridRow row;
    row.m_text.reserve(total);
    for (int c = 0; c < kGridColumnCount; ++c) {
        if (const int slot = TextSlotOfColumn(c); slot >= 0)
            row.m_text += texts[slot];
        else
            row.m_text += NumberCellText(c, values[c]);
        // Recording the running size after each cell makes m_ends cumulative, as Cell and SetCell
        // expect.
        row.m_ends[c] = static_cast<std::uint32_t>(row.m_text.size());
    }
    return row;
}

GridRow GridRow::FromRecord(const VadodedizDataSet& record) {
    std::string_view texts[VadodedizDataSet::kTextCount];
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot) texts[slot] = record.Text(slot);
    return FromFields(texts, NumbersOf(record));
}

GridRow GridRow::FromStoreRecord(const VadodedizDataSource& store, std::int32_t index) {
    std::string_view texts[VadodedizDataSet::kTextCount];
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot)
        texts[slot] = store.TextAt(slot, index);
    return FromFields(texts, store.NumbersAt(index));
}

VadodedizDataSet GridRow::ToRecord() const {
    VadodedizDataSet record;
    for (int c = 0; c < kGridColumnCount; ++c)
        if (const int slot = TextSlotOfColumn(c); slot >= 0)
            record.Text(slot) = std::string(Cell(c));
    record.CheckEnable = DecodeNumberCell(kColCheckEnable, Cell(kColCheckEnable));
    record.LinkState = DecodeNumberCell(kColLinkState, Cell(kColLinkState));
    record.TopSub = DecodeNumberCell(kColTopSub, Cell(kColTopSub));
    record.LinkKind = DecodeNumberCell(kColLinkKind, Cell(kColLinkKind));
    record.ThankMail =
        static_cast<std::uint8_t>(DecodeNumberCell(kColThankMail, Cell(kColThankMail)));
    record.WhichHail = DecodeNumberCell(kColWhichHail, Cell(kColWhichHail));
    record.InsertBox1 = DecodeNumberCell(kColInsertBox1, Cell(kColInsertBox1));
    record.InsertBox2 = DecodeNumberCell(kColInsertBox2, Cell(kColInsertBox2));
    record.InsertBox3 = DecodeNumberCell(kColInsertBox3, Cell(kColInsertBox3));
    record.InsertBox4 = DecodeNumberCell(kColInsertBox4, Cell(kColInsertBox4));
    return record;
}

}  // namespace kestrel
