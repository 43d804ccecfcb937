#include "core/list/text_column.h"

#include <limits>
#include <new>

namespace kestrel {
namespace {

// Below this the space of replaced texts is not worth a copy.
constexpr std::size_t kMinWasteToCompact = 64 * 1024;

}  // namespace

void TextColumn::Reserve(std::size_t count) {
    m_spans.reserve(count);
}

void TextColumn::ReserveBytes(std::size_t bytes) {
    m_bytes.reserve(m_bytes.size() + bytes);
}

TextColumn::Span TextColumn::Store(std::string_view text) {
    if (m_bytes.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    const Span span{static_cast<std::uint32_t>(m_bytes.size()),
                    static_cast<std::uint32_t>(text.size())};
    if (m_bytes.capacity() - m_bytes.size() < text.size()) {
        // Grow by a quarter, not the library's doubling: a column of a large
        // list then carries little unused room. text may lie in the buffer.
        std::string grown;
        grown.reserve(m_bytes.size() + m_bytes.size() / 4 + text.size() + 4096);
        grown.append(m_bytes).append(text);
        m_bytes = std::move(grown);
        return span;
    }
    m_bytes.append(text);
    return span;
}

void TextColumn::Release(Span span) {
    m_waste += span.size;
    // The space at the very end of the buffer can be given back at once.
    if (span.offset + span.size == m_bytes.size()) {
        m_bytes.resize(span.offset);
        m_waste -= span.size;
    }
}

void TextColumn::Append(std::string_view text) {
    m_spans.emplace_back();
    try {
        m_spans.back() = Store(text);
    } catch (...) {
        m_spans.pop_back();
        throw;
    }
}

void TextColumn::Set(std::size_t index, std::string_view text) {
    Span& span = m_spans[index];
    if (text.size() <= span.size) {
        // Fits where the old text was: overwrite, the rest becomes waste.
        std::char_traits<char>::move(m_bytes.data() + span.offset, text.data(), text.size());
        m_waste += span.size - text.size();
        span.size = static_cast<std::uint32_t>(text.size());
    } else {
        const Span old = span;
        span = Store(text);
        Release(old);
    }
    CompactIfWasteful();
}

void TextColumn::Erase(std::size_t index) {
    const Span old = m_spans[index];
    m_spans.erase(m_spans.begin() + static_cast<std::ptrdiff_t>(index));
    Release(old);
    CompactIfWasteful();
}

void TextColumn::EraseSorted(std::span<const std::int32_t> indices) {
    if (indices.empty()) return;
    std::size_t next = 0;
    std::size_t out = static_cast<std::size_t>(indices.front());
    for (std::size_t i = out; i < m_spans.size(); ++i) {
        if (next < indices.size() && static_cast<std::size_t>(indices[next]) == i) {
            m_waste += m_spans[i].size;
            ++next;
            continue;
        }
        m_spans[out++] = m_spans[i];
    }
    m_spans.resize(out);
    CompactIfWasteful();
}

void TextColumn::InsertSorted(std::span<const std::int32_t> indices, const TextColumn& from) {
    if (indices.empty()) return;
    std::size_t added = 0;
    for (std::size_t k = 0; k < indices.size(); ++k) added += from.m_spans[k].size;
    if (m_bytes.size() + added > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    // Room first, so that nothing below can fail half-way.
    const std::size_t count = m_spans.size() + indices.size();
    m_spans.reserve(count);
    if (m_bytes.capacity() - m_bytes.size() < added) m_bytes.reserve(m_bytes.size() + added);

    m_spans.resize(count);
    // From the back: each old span moves up by the number of texts put in
    // before it.
    std::size_t next = indices.size();  // texts of from still to place
    std::size_t old = count - indices.size();
    for (std::size_t i = count; i-- > 0;) {
        if (next > 0 && static_cast<std::size_t>(indices[next - 1]) == i) {
            --next;
            const Span source = from.m_spans[next];
            Span span{0, source.size};
            span.offset = static_cast<std::uint32_t>(m_bytes.size());
            m_bytes.append(from.m_bytes, source.offset, source.size);
            m_spans[i] = span;
        } else {
            m_spans[i] = m_spans[--old];
        }
    }
}

void TextColumn::Clear() {
    // The memory goes too: the next list may be far smaller.
    m_bytes = std::string();
    m_spans = std::vector<Span>();
    m_waste = 0;
}

void TextColumn::CompactIfWasteful() {
    if (m_waste < kMinWasteToCompact || m_waste * 2 < m_bytes.size()) return;
    std::string bytes;
    try {
        bytes.reserve(m_bytes.size() - m_waste);
    } catch (const std::bad_alloc&) {
        return;  // the column stays whole, only larger than it need be
    }
    for (Span& span : m_spans) {
        const auto offset = static_cast<std::uint32_t>(bytes.size());
        bytes.append(m_bytes, span.offset, span.size);
        span.offset = offset;
    }
    m_bytes = std::move(bytes);
    m_bytes.shrink_to_fit();
    m_waste = 0;
}

}  // namespace kestrel
