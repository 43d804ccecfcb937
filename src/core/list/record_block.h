#pragma once
// Records taken out of the partner store together with the places they held,
// kept as compactly as the store keeps them (one TextColumn per text slot),
// so that they can be put back in one pass.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/list/partner.h"
#include "core/list/text_column.h"
#include "core/list/vadodediz_data_set.h"

namespace kestrel {

struct RecordBlock {
    // The store indices the records held (ascending, distinct). Put back, the
    // records stand at exactly these indices again.
    std::vector<std::int32_t> indices;
    // Empty while the block names places only.
    std::array<TextColumn, VadodedizDataSet::kTextCount> texts;
    std::vector<VadodedizNumbers> numbers;
    std::vector<PartnerId> ids;  // the records' ids, put back with them

    bool HoldsRecords() const { return !numbers.empty(); }
    // Drops the records, keeps the indices.
    void DropRecords();
    // The memory the block holds.
    std::size_t Bytes() const;
};

}  // namespace kestrel
