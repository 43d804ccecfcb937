#pragma once
// TextLoopBuf2: the HTML lexer's reader over a page's Shift_JIS bytes.
//
// It hands out one character at a time with its class (char_class.h): a CR LF
// pair, a lone CR or a lone LF is one line break; a TAB is a blank; a lead byte
// (0x81-0x9F, 0xE0-0xFC) and the byte after it, whatever its value, are one
// double-byte character. A single byte from 0x80 up that is no lead byte (the
// half-width katakana 0xA1-0xDF, and the unused 0x80, 0xA0, 0xFD-0xFF) is one
// character of the same class, so that a tag right after a half-width katakana
// is still seen. The reader can step back over the last character read and
// peek at the bytes ahead.
//
// The page is read in place (it is never copied). Every time reading crosses
// a 4096-byte boundary the pump is called, so that the window layer can let
// pending events run while a long page is analysed; the pump may call Abort()
// to make every later read report the end of the text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/html/char_class.h"
#include "core/text/sjis.h"

namespace kestrel {

class TextLoopBuf2 final {
public:
    static constexpr std::size_t kPumpInterval = 4096;

    explicit TextLoopBuf2(std::function<void()> pump = {}) : m_pump(std::move(pump)) {}

    void SetPump(std::function<void()> pump) { m_pump = std::move(pump); }

    // Starts reading text[0, length) at its first byte, on line 1.
    void Reset(const char* text, std::size_t length);
    // Forgets the text; reads give the end of the text.
    void Clear() { Reset(nullptr, 0); }
    // Reads give the end of the text from now on.
    void Abort();

    // Reads the next character and returns its class.
    int Read() {
        if (m_pos >= m_limit) return ReadSlow();
        m_charStart = m_pos;
        const unsigned char b = static_cast<unsigned char>(m_text[m_pos++]);
        const int cls = kByteClass[b];
        if (cls < kClsDoubleByte) return cls;
        if (cls == kClsDoubleByte) {
            if (IsSjisLeadByte(b) && m_pos < m_length) ++m_pos;
            return cls;
        }
        return ReadLineBreak(b);
    }

    // Steps back over the character read last (once; a second call does nothing more).
    void StepBack() { m_pos = m_charStart; }

    // The byte n bytes after the read position, or -1 past the end.
    int Peek(std::size_t n = 0) const {
        return m_pos + n < m_length ? static_cast<unsigned char>(m_text[m_pos + n]) : -1;
    }

    // The bytes of the character read last, and its value (a double-byte
    // character as one 16-bit number, first byte high; a TAB is a space; a
    // line break is LF).
    std::string_view CharBytes() const {
        return std::string_view(m_text + m_charStart, m_pos - m_charStart);
    }
    std::uint32_t CharValue() const;

    std::size_t Pos() const { return m_pos; }
    std::size_t CharStart() const { return m_charStart; }
    std::size_t Length() const { return m_length; }
    std::int32_t Line() const { return m_line; }
    std::size_t PumpCount() const { return m_pumpCount; }
    // The source bytes [begin, end).
    std::string_view Slice(std::size_t begin, std::size_t end) const {
        return std::string_view(m_text + begin, end - begin);
    }

private:
    int ReadSlow();
    int ReadLineBreak(unsigned char b) {
        if (b == '\r' && m_pos < m_length && m_text[m_pos] == '\n') ++m_pos;
        if (m_charStart >= m_lineMark) {
            ++m_line;
            m_lineMark = m_pos;
        }
        return kClsLineBreak;
    }
    void UpdateLimit() { m_limit = std::min(m_length, m_nextPump); }

    std::function<void()> m_pump;
    const char* m_text = nullptr;
    std::size_t m_length = 0;
    std::size_t m_pos = 0;
    std::size_t m_charStart = 0;
    std::size_t m_limit = 0;  // min(m_length, m_nextPump): below it Read takes the fast path
    std::size_t m_nextPump = kPumpInterval;
    std::size_t m_lineMark = 0;  // line breaks starting before this were counted already
    std::int32_t m_line = 1;
    std::size_t m_pumpCount = 0;
};

}  // namespace kestrel
