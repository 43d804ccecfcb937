#pragma once
// A list of byte strings kept end to end in one buffer, so that filling it
// costs no allocation per string and clear() keeps the memory for the next
// page. Entries are read as std::string_view; a view stays valid until the
// list is changed again.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class LexerStringList final {
public:
    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }

    // Entry i; i must be below size().
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_bytes.data() + begin, m_ends[i] - begin);
    }
    // Entry i; throws std::out_of_range when i is not below size().
    std::string_view at(std::size_t i) const;

    // Appends s and returns its index.
    std::size_t push_back(std::string_view s);

    // Empties the list and keeps its memory.
    void clear();
    void reserve(std::size_t strings, std::size_t bytes);
    // Bytes held by all entries together.
    std::size_t TotalBytes() const { return m_ends.empty() ? 0 : m_ends.back(); }

    // Building an entry in place: Begin, Put..., then Commit (which appends it
    // and returns its index) or Discard. Only one entry is open at a time.
    void Begin() { m_bytes.resize(TotalBytes()); }
    void Put(char c) { m_bytes.push_back(c); }
    void Put(const char* p, std::size_t n) { m_bytes.append(p, n); }
    std::size_t PendingSize() const { return m_bytes.size() - TotalBytes(); }
    std::string_view Pending() const { return std::string_view(m_bytes).substr(TotalBytes()); }
    // Cuts the open entry to n bytes (n <= PendingSize()).
    void TruncatePending(std::size_t n) { m_bytes.resize(TotalBytes() + n); }
    std::size_t Commit() {
        m_ends.push_back(m_bytes.size());
        return m_ends.size() - 1;
    }
    void Discard() { m_bytes.resize(TotalBytes()); }

private:
    std::string m_bytes;
    std::vector<std::size_t> m_ends;  // end offset of every entry
};

}  // namespace kestrel
