#pragma once
// One row of the main list grid that keeps texts of its own: the 24 cell
// texts of a partner record, in one buffer.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/list/list_columns.h"
#include "core/list/vadodediz_data_set.h"
#include "core/list/vadodediz_data_source.h"

namespace kestrel {

// The 24 cell texts, kept in one buffer.
class GridRow final {
public:
    GridRow() = default;

    std::string_view Cell(int column) const;
    void SetCell(int column, std::string_view text);
    // Every cell empty.
    void Clear();

    // The cells for a record (texts and encoded numbers).
    static GridRow FromRecord(const VadodedizDataSet& record);
    // The cells for record index of the store, read without the DataSet.
    static GridRow FromStoreRecord(const VadodedizDataSource& store, std::int32_t index);
    // The record the cells stand for (numbers decoded).
    VadodedizDataSet ToRecord() const;

    friend bool operator==(const GridRow&, const GridRow&) = default;

private:
    // texts: the 14 texts in slot order.
    static GridRow FromFields(const std::string_view* texts, const VadodedizNumbers& numbers);

    std::string m_text;                                    // the cells one after another
    std::array<std::uint32_t, kGridColumnCount> m_ends{};  // end offset of each cell
};

}  // namespace kestrel
