#include "core/list/record_block.h"

namespace kestrel {

void RecordBlock::DropRecords() {
    for (TextColumn& column : texts) column = TextColumn{};
    numbers = {};
}

std::size_t RecordBlock::Bytes() const {
    std::size_t bytes = sizeof(RecordBlock) + indices.capacity() * sizeof(std::int32_t) +
                        numbers.capacity() * sizeof(VadodedizNumbers);
    for (const TextColumn& column : texts) bytes += column.MemoryBytes();
    return bytes;
}

}  // namespace kestrel
