/*
 * Implements the little-endian writer and the bounds-checked reader. The writer appends to the
 * caller's string and cuts texts with SjisCut at each length field's limit. Every read goes
 * through Take, which slices the in-memory view or refills the reader's own buffer from the
 * ByteSource at the current position. Any overrun sets the failure flag and moves the position to
 * the end, so every later read fails as well.
 */
#include "core/document/document_bytes.h"

#include <algorithm>

#include "core/text/sjis.h"

namespace kestrel {

// Low byte first: 0x1234 is written as 0x34 and then 0x12.
void DocumentByteWriter::U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v & 0xFF));
    U8(static_cast<std::uint8_t>(v >> 8));
}

void DocumentByteWriter::U32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) U8(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

void DocumentByteWriter::ShortString(std::string_view s) {
    // SjisCut can return fewer than 255 bytes when a double-byte character straddles the limit, so
    // the length byte is the cut's own size rather than 255.
    if (s.size() > 0xFF) {
        const std::string cut = SjisCut(s, 0xFF);
        U8(static_cast<std::uint8_t>(cut.size()));
        m_out += cut;
        return;
    }
    U8(static_cast<std::uint8_t>(s.size()));
    m_out += s;
}

void DocumentByteWriter::LongString(std::string_view s) {
    if (s.size() > 0xFFFF) {
        const std::string cut = SjisCut(s, 0xFFFF);
        U16(static_cast<std::uint16_t>(cut.size()));
        m_out += cut;
        return;
    }
    U16(static_cast<std::uint16_t>(s.size()));
    m_out += s;
}

void DocumentByteWriter::Fixed(std::string_view s, std::size_t n) {
    if (s.size() > n) {
        m_out += FixedField(SjisCut(s, n), n);
    } else {
        // A shorter text is padded with spaces: "kiho" in 4 bytes gets no padding, "Thistlewood"
        // (11 bytes) in 16 gets 5 spaces.
        m_out += s;
        m_out.append(n - s.size(), ' ');
    }
}

DocumentByteReader::DocumentByteReader(const DocumentByteReader& other)
    : m_source(other.m_source),
      m_buffer(other.m_buffer),
      m_data(other.m_data),
      m_base(other.m_base),
      m_size(other.m_size),
      m_pos(other.m_pos),
      m_ok(other.m_ok) {
    // The copied m_data would still point into other's buffer. Pointing it at this reader's own
    // copy keeps the copy valid after the original refills or is destroyed.
    if (m_source) m_data = std::string_view(m_buffer).substr(0, other.m_data.size());
}

void DocumentByteReader::Ensure(std::size_t n) {
    // Capping n at Remaining lets Ensure ask for more than is left near the end without failing
    // the reader.
    n = std::min(n, Remaining());
    if (m_ok && m_source && !Buffered(n)) Fill(n);
}

void DocumentByteReader::Fill(std::size_t n) {
    // At least kPieceSize bytes are read per fill, so a single U8 loads a full piece (or the rest
    // of the file) instead of calling the source once per byte.
    const std::size_t want = std::min(std::max(n, kPieceSize), Remaining());
    if (m_buffer.size() < want) m_buffer.resize(want);
    std::size_t have = 0;
    while (have < want) {
        const std::size_t got = m_source(m_pos + have, m_buffer.data() + have, want - have);
        // A source that returns 0 ends the fill; what was read so far is kept as the buffer.
        if (got == 0) break;
        have += got;
    }
    // From here on the buffer starts at the current position, so views handed out earlier no
    // longer point at valid bytes.
    m_base = m_pos;
    m_data = std::string_view(m_buffer).substr(0, have);
    // The file ended early (it shrank, or could not be read).
    if (have < n) m_ok = false;
}

std::string_view DocumentByteReader::Take(std::size_t n) {
    // A refill happens only for a read that fits in the remaining size but not in the bytes
    // already buffered.
    if (m_ok && n <= Remaining() && !Buffered(n)) {
        if (m_source)
            Fill(n);
        else
            m_ok = false;
    }
    if (!m_ok || n > Remaining()) {
        m_ok = false;
        // Setting the position to the size makes Remaining zero, so every later read fails too.
        m_pos = m_size;
        return {};
    }
    const std::string_view out = m_data.substr(m_pos - m_base, n);
    m_pos += n;
    return out;
}

std::uint8_t DocumentByteReader::U8() {
    const std::string_view b = Take(1);
    return b.empty() ? 0 : static_cast<std::uint8_t>(b[0]);
}

std::uint16_t DocumentByteReader::U16() {
    const std::string_view b = Take(2);
    if (b.empty()) return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[0]) |
                                      (static_cast<unsigned char>(b[1]) << 8));
}

std::uint32_t DocumentByteReader::U32() {
    const std::string_view b = Take(4);
    if (b.empty()) return 0;
    std::uint32_t v = 0;
    // Bytes are folded in from b[3] down to b[0], so b[0] ends up as the lowest byte.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    return v;
}

std::string DocumentByteReader::ShortString() {
    const std::size_t n = U8();
    return std::string(Take(n));
}

std::string DocumentByteReader::LongString() {
    const std::size_t n = U16();
    return std::string(Take(n));
}

std::string DocumentByteReader::Fixed(std::size_t n) {
    return std::string(FixedView(n));
}

std::string_view DocumentByteReader::FixedView(std::size_t n) {
    std::string_view text = Take(n);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    return text;
}

bool DocumentByteReader::CanHold(std::uint64_t count, std::size_t itemSize) {
    if (!m_ok) return false;
    // Dividing instead of multiplying keeps count × itemSize from overflowing. For example, count
    // 2^40 with itemSize 8 and 100 bytes left fails because 2^40 > 12. An itemSize of 0 always
    // passes.
    if (itemSize != 0 && count > Remaining() / itemSize) {
        m_ok = false;
        return false;
    }
    return true;
}

}  // namespace kestrel
