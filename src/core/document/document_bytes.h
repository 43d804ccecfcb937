#pragma once
// Little-endian building blocks of the list document: a writer that appends to
// a byte string and a bounds-checked reader over a byte string.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kestrel {

class DocumentByteWriter final {
public:
    explicit DocumentByteWriter(std::string& out) : m_out(out) {}

    void U8(std::uint8_t v) { m_out.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void Bool(bool v) { U8(v ? 1 : 0); }
    // A signed value kept in one byte (-1 becomes 0xFF).
    void S8(std::int32_t v) { U8(static_cast<std::uint8_t>(v)); }
    // u8 length and the text; a text over 255 bytes is cut at a character boundary.
    void ShortString(std::string_view s);
    // u16 length and the text; a text over 65535 bytes is cut at a character boundary.
    void LongString(std::string_view s);
    // Exactly n bytes: the text cut at a character boundary, then spaces.
    void Fixed(std::string_view s, std::size_t n);
    void Reserved(std::size_t n) { m_out.append(n, '\0'); }

private:
    std::string& m_out;
};

// Every read checks the bytes left; once a read runs past the end the reader
// is failed, returns zeros and empty texts, and stays failed.
//
// The bytes are either all in memory or read from a file piece by piece into
// a buffer of the reader's own. A view the reader hands out stays valid until
// it next fills its buffer, which only a read of bytes not in the buffer does:
// Ensure(n) beforehand keeps the next n bytes' views valid together. A copy of
// a file reader reads on independently.
class DocumentByteReader final {
public:
    // Fills into with up to max bytes from offset on; fewer (0 at the end or
    // on an error) when there are no more.
    using ByteSource =
        std::function<std::size_t(std::uint64_t offset, char* into, std::size_t max)>;
    // The buffer of a file reader holds at least this many bytes.
    static constexpr std::size_t kPieceSize = std::size_t{1} << 20;

    explicit DocumentByteReader(std::string_view data) : m_data(data), m_size(data.size()) {}
    // size bytes from source.
    DocumentByteReader(ByteSource source, std::size_t size)
        : m_source(std::move(source)), m_size(size) {}
    DocumentByteReader(const DocumentByteReader& other);
    DocumentByteReader& operator=(const DocumentByteReader&) = delete;

    bool Ok() const { return m_ok; }
    std::size_t Remaining() const { return m_size - m_pos; }
    std::size_t Position() const { return m_pos; }
    void Fail() { m_ok = false; }
    // Brings the next n bytes (or as many as are left) into the buffer.
    void Ensure(std::size_t n);

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    bool Bool() { return U8() != 0; }
    // A signed value kept in one byte (0xFF reads as -1).
    std::int32_t S8() { return static_cast<std::int8_t>(U8()); }
    std::string ShortString();
    std::string LongString();
    // n bytes with trailing spaces and control bytes removed.
    std::string Fixed(std::size_t n);
    // The same as views into the bytes read.
    std::string_view ShortStringView() { return Take(U8()); }
    std::string_view FixedView(std::size_t n);
    void Skip(std::size_t n) { Take(n); }
    void SkipShortString() { Skip(U8()); }
    // True when count items of at least itemSize bytes each can still follow;
    // fails the reader otherwise.
    bool CanHold(std::uint64_t count, std::size_t itemSize);

private:
    // The next n bytes, or an empty view (and failure) when fewer are left.
    std::string_view Take(std::size_t n);
    // Refills the buffer from the current position with at least n bytes;
    // fails the reader when the source gives fewer.
    void Fill(std::size_t n);
    bool Buffered(std::size_t n) const { return m_pos + n <= m_base + m_data.size(); }

    ByteSource m_source;
    std::string m_buffer;     // a file reader's bytes from m_base on
    std::string_view m_data;  // the bytes at hand (all of them without a source)
    std::size_t m_base = 0;   // the position of m_data's first byte
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

}  // namespace kestrel
