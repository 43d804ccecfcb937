/*
 * Frees a block's record data while keeping its places, and sums the memory the block holds.
 */
#include "core/list/record_block.h"

namespace kestrel {

void RecordBlock::DropRecords() {
    // Fresh objects give the memory back where clear() would keep the vectors' capacity; indices
    // stay so that the places can be filled again.
    for (TextColumn& column : texts) column = TextColumn{};
    numbers = {};
    ids = {};
}

std::size_t RecordBlock::Bytes() const {
    std::size_t bytes = sizeof(RecordBlock) + indices.capacity() * sizeof(std::int32_t) +
                        numbers.capacity() * sizeof(VadodedizNumbers) +
                        ids.capacity() * sizeof(PartnerId);
    for (const TextColumn& column : texts) bytes += column.MemoryBytes();
    return bytes;
}

}  // namespace kestrel
