#pragma once
// One text field of every record of the store, kept compactly: the texts'
// bytes one after another in one buffer and, per record, where its text
// starts and how long it is. A list of 100000 short texts then costs their
// bytes and 8 bytes each, where a list of std::string costs 32 bytes each
// plus a heap block for every text longer than 15 bytes.
//
// A text replaced by a longer one goes to the end of the buffer; the space it
// leaves (and the space of removed texts) is reclaimed by copying the live
// texts into a fresh buffer once it makes up half of the buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class TextColumn final {
public:
    std::size_t Size() const { return m_spans.size(); }
    bool Empty() const { return m_spans.empty(); }

    // Valid until the column next changes.
    std::string_view At(std::size_t index) const {
        const Span span = m_spans[index];
        return {m_bytes.data() + span.offset, span.size};
    }

    // Each of these leaves the column as it was when it throws (bad_alloc).
    void Reserve(std::size_t count);
    // Room for bytes more bytes of text.
    void ReserveBytes(std::size_t bytes);
    void Append(std::string_view text);
    void Set(std::size_t index, std::string_view text);
    // Removes one text; the texts after it move up one place.
    void Erase(std::size_t index);
    // Removes the texts at sorted, distinct, in-range indices in one pass.
    void EraseSorted(std::span<const std::int32_t> indices);
    // Puts the texts of from (one for each index, in order) in at ascending,
    // distinct indices, in one pass: afterwards At(indices[k]) is
    // from.At(k) and the other texts keep their order. Every index must lie
    // within the column that results.
    void InsertSorted(std::span<const std::int32_t> indices, const TextColumn& from);
    void Clear();

    // The bytes the buffer holds, live texts and reclaimable space together.
    std::size_t BufferBytes() const { return m_bytes.size(); }
    // The memory the column holds: the buffer's and the spans' room.
    std::size_t MemoryBytes() const {
        return m_bytes.capacity() + m_spans.capacity() * sizeof(Span);
    }

private:
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };

    // Appends text's bytes to the buffer and returns their span.
    Span Store(std::string_view text);
    void Release(Span span);
    void CompactIfWasteful();

    std::string m_bytes;
    std::vector<Span> m_spans;
    std::size_t m_waste = 0;  // bytes of the buffer that no text uses
};

}  // namespace kestrel
