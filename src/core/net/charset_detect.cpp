#include "core/net/charset_detect.h"

#include <span>
#include <string>

#include "core/text/sjis.h"

namespace kestrel {
namespace {

constexpr bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}
constexpr bool IsC(unsigned char c) {
    return c == 'c' || c == 'C';
}
constexpr bool IsQuote(unsigned char c) {
    return c == '"' || c == '\'';
}
// The bytes a charset label is made of; any other byte ends it.
constexpr bool IsLabelByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_' || c == '.' || c == ':';
}

// Reads the page byte by byte; a read that finds nothing left ends the scan.
class ByteReader final {
public:
    ByteReader(std::string_view s, const EventPump& pump) : m_s(s), m_pump(pump) {}

    bool Read(unsigned char& b) {
        if (m_pos >= m_s.size()) return false;
        b = static_cast<unsigned char>(m_s[m_pos++]);
        if (--m_untilEvents == 0) {
            m_untilEvents = kCharsetScanEventInterval;
            RunPendingEvents(m_pump);
        }
        return true;
    }
    // The byte at the current position without taking it; false at the end.
    bool Peek(unsigned char& b) const {
        if (m_pos >= m_s.size()) return false;
        b = static_cast<unsigned char>(m_s[m_pos]);
        return true;
    }
    std::size_t Pos() const { return m_pos; }
    void SetPos(std::size_t pos) { m_pos = pos; }

private:
    std::string_view m_s;
    const EventPump& m_pump;
    std::size_t m_pos = 0;
    std::size_t m_untilEvents = kCharsetScanEventInterval;
};

// After "charset" and one blank: more blanks, "=", blanks. True when the "="
// was there; the reader then stands after the blanks that follow it.
bool SkipSpacedEquals(ByteReader& r) {
    const std::size_t start = r.Pos();
    unsigned char b = 0;
    while (r.Peek(b) && IsBlank(b)) r.SetPos(r.Pos() + 1);
    if (!r.Peek(b) || b != '=') {
        r.SetPos(start);
        return false;
    }
    r.SetPos(r.Pos() + 1);
    while (r.Peek(b) && IsBlank(b)) r.SetPos(r.Pos() + 1);
    return true;
}

}  // namespace

std::span<const CharsetLabel> CharsetLabels() {
    // The labels the WHATWG Encoding Standard gives the three encodings.
    // The first five are the names pages have always been read by: they also
    // match as the start of a longer name ("shift_jisx0213", "utf-8n").
    static constexpr CharsetLabel kLabels[] = {
        {"shift_jis", kCharsetShiftJis, true},
        {"x-euc-jp", kCharsetEucJp, true},
        {"x-sjis", kCharsetShiftJis, true},
        {"euc-jp", kCharsetEucJp, true},
        {"utf-8", kCharsetUtf8, true},
        {"csshiftjis", kCharsetShiftJis, false},
        {"ms932", kCharsetShiftJis, false},
        {"ms_kanji", kCharsetShiftJis, false},
        {"shift-jis", kCharsetShiftJis, false},
        {"sjis", kCharsetShiftJis, false},
        {"windows-31j", kCharsetShiftJis, false},
        {"cseucpkdfmtjapanese", kCharsetEucJp, false},
        {"unicode-1-1-utf-8", kCharsetUtf8, false},
        {"unicode11utf8", kCharsetUtf8, false},
        {"unicode20utf8", kCharsetUtf8, false},
        {"utf8", kCharsetUtf8, false},
        {"x-unicode20utf8", kCharsetUtf8, false},
    };
    return kLabels;
}

CharsetCode CharsetCodeFromName(std::string_view name) {
    while (!name.empty() && (IsBlank(static_cast<unsigned char>(name.front())) ||
                             IsQuote(static_cast<unsigned char>(name.front()))))
        name.remove_prefix(1);
    std::size_t end = 0;
    while (end < name.size() && IsLabelByte(static_cast<unsigned char>(name[end]))) ++end;
    const std::string label = LowerAscii(name.substr(0, end));
    for (const CharsetLabel& entry : CharsetLabels()) {
        if (label == entry.label || (entry.asPrefix && label.starts_with(entry.label)))
            return entry.code;
    }
    return kCharsetOther;
}

CharsetCode ScanCharsetDeclaration(std::string_view page, const EventPump& pump) {
    if (page.empty()) return kCharsetNone;
    ByteReader r(page, pump);
    unsigned char b = 0;
    bool kept = false;  // b is a "c" left over from the previous token
    for (;;) {
        if (r.Pos() > kCharsetScanLimit) return kCharsetNone;
        if (!kept && !r.Read(b)) return kCharsetNone;
        kept = false;

        if (b == '<') {
            if (!r.Read(b)) return kCharsetNone;
            if (b == '!') {
                if (!r.Read(b)) return kCharsetNone;
                if (b == '-') {
                    if (!r.Read(b)) return kCharsetNone;
                    if (b == '-') {
                        // A comment: read up to "-->"; a byte that breaks
                        // the sequence starts the search again after it.
                        int matched = 0;
                        while (matched < 3) {
                            if (!r.Read(b)) return kCharsetNone;
                            const unsigned char want = matched < 2 ? '-' : '>';
                            matched = (b == want) ? matched + 1 : 0;
                        }
                    }
                }
            }
        }

        if (!IsC(b)) continue;
        std::string token(1, static_cast<char>(b));
        while (token.size() < 8) {
            if (!r.Read(b)) return kCharsetNone;
            if (IsC(b)) {
                kept = true;
                break;
            }
            token.push_back(static_cast<char>(b));
        }
        if (kept) continue;
        const std::string lowered = LowerAscii(token);
        bool declaration = lowered == "charset=";
        if (declaration) {
            unsigned char next = 0;
            while (r.Peek(next) && IsBlank(next)) r.SetPos(r.Pos() + 1);
        } else if (lowered.starts_with("charset") &&
                   IsBlank(static_cast<unsigned char>(lowered[7]))) {
            declaration = SkipSpacedEquals(r);
        }
        if (!declaration) continue;
        unsigned char quote = 0;
        if (r.Peek(quote) && (quote == '"' || quote == '\'')) r.SetPos(r.Pos() + 1);
        // The value: nine bytes as always (a page that ends before them
        // gives 0), then on to the end of a longer label.
        std::string value;
        for (std::size_t k = 0; k < kCharsetValueBytes; ++k) {
            if (!r.Read(b)) return kCharsetNone;
            value.push_back(static_cast<char>(b));
        }
        bool inLabel = true;
        for (unsigned char c : value) inLabel = inLabel && IsLabelByte(c);
        while (inLabel && value.size() < kCharsetLabelMaxBytes && r.Peek(b) && IsLabelByte(b)) {
            r.Read(b);
            value.push_back(static_cast<char>(b));
        }
        return CharsetCodeFromName(value);
    }
}

CharsetCode CharsetFromContentType(std::string_view contentType) {
    const std::string lowered = LowerAscii(contentType);
    std::size_t pos = 0;
    while ((pos = lowered.find("charset", pos)) != std::string::npos) {
        std::size_t p = pos + 7;
        pos = p;
        // The parameter name must stand alone: after ";" or a blank.
        const std::size_t before = pos - 7;
        if (before > 0) {
            const auto prev = static_cast<unsigned char>(lowered[before - 1]);
            if (prev != ';' && !IsBlank(prev)) continue;
        }
        while (p < lowered.size() && IsBlank(static_cast<unsigned char>(lowered[p]))) ++p;
        if (p >= lowered.size() || lowered[p] != '=') continue;
        ++p;
        while (p < lowered.size() && IsBlank(static_cast<unsigned char>(lowered[p]))) ++p;
        if (p < lowered.size() && (lowered[p] == '"' || lowered[p] == '\'')) ++p;
        std::size_t end = p;
        while (end < lowered.size() && lowered[end] != ';' && lowered[end] != '"' &&
               lowered[end] != '\'' && !IsBlank(static_cast<unsigned char>(lowered[end])))
            ++end;
        return CharsetCodeFromName(std::string_view(contentType).substr(p, end - p));
    }
    return kCharsetNone;
}

bool IsValidUtf8Text(std::string_view text, const EventPump& pump) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::size_t nextEvents = kCharsetScanEventInterval;
    while (i < n) {
        if (i >= nextEvents) {
            nextEvents = i + kCharsetScanEventInterval;
            RunPendingEvents(pump);
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;  // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        for (std::size_t k = 1; k < len; ++k) {
            if (i + k >= n) return true;  // cut off by the end of the text
            const unsigned char t = s[i + k];
            if (k == 1 ? (t < lo || t > hi) : (t & 0xC0) != 0x80) return false;
        }
        i += len;
    }
    return true;
}

CharsetCode DiscernCharset(std::string_view page, std::optional<std::string_view> contentType,
                   const EventPump& pump) {
    if (page.empty()) return kCharsetNone;
    CharsetCode code = ScanCharsetDeclaration(page, pump);
    if (code != kCharsetNone) return code;
    if (contentType) {
        code = CharsetFromContentType(*contentType);
        if (code != kCharsetNone) return code;
    }
    return IsValidUtf8Text(page, pump) ? kCharsetUtf8 : kCharsetNone;
}

}  // namespace kestrel
