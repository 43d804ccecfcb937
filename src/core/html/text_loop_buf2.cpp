/*
 * Holds the reader's slow paths: restarting and aborting, running the pump at each 4096-byte
 * boundary, and turning the last character into one number.
 */
#include "core/html/text_loop_buf2.h"

namespace kestrel {

void TextLoopBuf2::Reset(const char* text, std::size_t length) {
    m_text = text;
    m_length = text ? length : 0;
    m_pos = 0;
    m_charStart = 0;
    m_nextPump = kPumpInterval;
    m_lineMark = 0;
    m_line = 1;
    m_pumpCount = 0;
    UpdateLimit();
}

void TextLoopBuf2::Abort() {
    // With the length cut back to the read position, the limit is at most Pos(), so every later
    // Read falls to ReadSlow, which reports the end.
    m_length = m_pos;
    UpdateLimit();
}

int TextLoopBuf2::ReadSlow() {
    while (m_pos < m_length && m_pos >= m_nextPump) {
        m_nextPump += kPumpInterval;
        ++m_pumpCount;
        if (m_pump) m_pump();  // may Abort()
        UpdateLimit();
    }
    if (m_pos >= m_length) {
        m_charStart = m_pos;
        return kClsEndOfText;
    }
    return Read();
}

std::uint32_t TextLoopBuf2::CharValue() const {
    const std::string_view bytes = CharBytes();
    if (bytes.empty()) return 0;
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first == '\t') return ' ';
    if (first == '\r' || first == '\n') return '\n';
    // For example, the bytes 0x82 0xA0 give 0x82A0.
    if (bytes.size() == 2 && IsSjisLeadByte(first))
        return (std::uint32_t{first} << 8) | static_cast<unsigned char>(bytes[1]);
    return first;
}

}  // namespace kestrel
