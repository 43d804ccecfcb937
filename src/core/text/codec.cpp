#include "core/text/codec.h"

#include <cerrno>
#include <iconv.h>

#include <algorithm>
#include <stdexcept>

namespace kestrel {
namespace {

// One iconv descriptor per call: conversions are short and this keeps the
// functions safe to call from any thread.
class Iconv final {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    }
    ~Iconv() { iconv_close(m_cd); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts in; on a bad or unconvertible input sequence appends
    // substitute and skips skip(in) bytes.
    template <typename Skip>
    std::string Convert(std::string_view in, std::string_view substitute, Skip skip) {
        std::string out;
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            const std::size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (r != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: skip the offending character.
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            const std::size_t n = std::min(srcLeft, skip(std::string_view(src, srcLeft)));
            src += n;
            srcLeft -= n;
            out.resize(std::max(out.size(), used + substitute.size() + 16));
            out.replace(used, substitute.size(), substitute);
            used += substitute.size();
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t m_cd;
};

std::size_t SkipSjis(std::string_view s) {
    const auto c = static_cast<unsigned char>(s[0]);
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    return (lead && s.size() >= 2) ? 2 : 1;
}

std::size_t SkipUtf8(std::string_view s) {
    const auto c = static_cast<unsigned char>(s[0]);
    std::size_t len = 1;
    if (c >= 0xF0 && c <= 0xF4) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC2 && c <= 0xDF) len = 2;
    // Only skip the continuation bytes that are really there.
    std::size_t n = 1;
    while (n < len && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
    Iconv cd("UTF-8", "CP932");
    return cd.Convert(sjis, "\xEF\xBF\xBD", SkipSjis);
}

std::string Utf8ToSjis(std::string_view utf8) {
    Iconv cd("CP932", "UTF-8");
    return cd.Convert(utf8, "?", SkipUtf8);
}

}  // namespace kestrel
