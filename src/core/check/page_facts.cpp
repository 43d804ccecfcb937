/*
 * Finds facts in a Shift_JIS page: the canonical URL it declares and the text of an anchor. The
 * canonical URL comes from the first usable <link rel="canonical"> before <body>, else from a
 * rel=canonical entry of the HTTP Link header; CanonicalUrlOf resolves it against the page's final
 * URL and CanonicalDiffers compares the two after normalisation. AnchorTextAt reads an anchor's
 * content from the raw page, drops tags, comments, scripts and styles, and returns it as collapsed
 * UTF-8. DecodedUtf8 turns page text into UTF-8, converting plain stretches with SjisToUtf8 and
 * character references with AppendUtf8.
 */
#include "core/check/page_facts.h"

#include "core/check/tag_reader.h"
#include "core/html/decoders.h"
#include "core/net/url_parts.h"
#include "core/text/codec.h"

namespace kestrel {
namespace {

using tags::IsBlank;

// The anchor text's source is read this far at most.
constexpr std::size_t kAnchorSourceCap = 16384;

// Writes cp as one to three UTF-8 bytes; e.g. 0x3042 gives E3 81 82 and 0xE9 gives C3 A9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Shift_JIS text with character references as UTF-8.
std::string DecodedUtf8(std::string_view sjis) {
    std::string out;
    std::size_t plain = 0;  // start of the text not yet converted
    const auto flush = [&](std::size_t end) {
        if (end > plain) out += SjisToUtf8(sjis.substr(plain, end - plain));
    };
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(sjis[i]);
        if (IsSjisLeadByte(c)) {
            ++i;  // a trail byte is never '&'
            continue;
        }
        if (c != '&') continue;
        const std::size_t semi = sjis.find(';', i);
        // Without any ';' after this '&' no reference can end, so the rest is converted as plain
        // text.
        if (semi == std::string_view::npos) break;
        const DecodedValue v = DecodeReference(sjis.substr(i, semi - i + 1));
        // A reference that does not decode, or decodes to 0 or a surrogate half, stays in the text
        // as written; "&#12354;" becomes the bytes of U+3042 while "&#0;" is kept.
        if (v.code != kDecodeOk || v.value == 0 || (v.value >= 0xD800 && v.value <= 0xDFFF))
            continue;
        // The plain text before the '&' is flushed first so the output keeps page order; plain
        // text starts again after the ';'.
        flush(i);
        AppendUtf8(out, v.value);
        plain = semi + 1;
        i = semi;
    }
    flush(sjis.size());
    return out;
}

// An attribute value as the lexer keeps an URL: blanks trimmed, line breaks dropped.
std::string CleanValue(std::string_view value) {
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
    std::string out;
    out.reserve(value.size());
    // CR and LF inside the value are dropped, not turned into blanks, so a URL broken across lines
    // joins up again.
    for (const char c : value) {
        if (c != '\r' && c != '\n') out.push_back(c);
    }
    return out;
}

// rel holds the token word (blank-separated, any case).
bool RelHolds(std::string_view rel, std::string_view word) {
    // Compares each blank-separated word without case, so "Alternate CANONICAL" holds "canonical"
    // while "canonicalx" does not.
    std::size_t i = 0;
    while (i < rel.size()) {
        while (i < rel.size() && IsBlank(rel[i])) ++i;
        std::size_t end = i;
        while (end < rel.size() && !IsBlank(rel[end])) ++end;
        if (end > i && EqualsNoCase(rel.substr(i, end - i), word)) return true;
        i = end;
    }
    return false;
}

// Runs of white space one blank, trimmed, cut to max characters (UTF-8).
std::string Collapsed(std::string_view text, std::size_t max) {
    std::string out;
    std::size_t chars = 0;
    // blank marks a pending run of white space; it is set only once out holds something, so
    // leading white space is dropped, and a run at the end is never written.
    bool blank = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsBlank(c) || c == '\v') {
            blank = !out.empty();
            continue;
        }
        // Only UTF-8 start bytes count as characters; continuation bytes follow their start byte,
        // so a character is not split.
        const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (starts) {
            if (blank) {
                // With max 5, "abcd e" stops at "abcd" rather than ending in a blank.
                if (chars + 1 >= max) break;  // the blank and a character do not fit
                out.push_back(' ');
                ++chars;
                blank = false;
            }
            if (chars == max) break;
            ++chars;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::optional<std::string> CanonicalHrefInPage(std::string_view page) {
    std::optional<std::string> out;
    // The callback returns where scanning goes on, or npos to stop; <body> stops it, so only links
    // before the body are taken.
    tags::ScanTags(page, 0, [&](std::size_t lt, std::size_t nameEnd, std::string_view name) {
        if (EqualsNoCase(name, "body")) return std::string_view::npos;
        if (!EqualsNoCase(name, "link")) return lt + 1;
        std::string_view rel;
        std::string_view href;
        bool hasHref = false;
        const std::size_t end =
            tags::ReadAttributes(page, nameEnd, [&](std::string_view attr, std::string_view value) {
                // A later rel replaces an earlier one, while the first href is kept.
                if (EqualsNoCase(attr, "rel")) {
                    rel = value;
                } else if (EqualsNoCase(attr, "href") && !hasHref) {
                    href = value;
                    hasHref = true;
                }
            });
        // A link without canonical in rel, or with an empty cleaned href, is passed over and the
        // scan goes on after its tag, so a later canonical link can still be used.
        if (!RelHolds(rel, "canonical")) return end;
        std::string clean = CleanValue(href);
        if (clean.empty()) return end;
        // Only the page's href is decoded for references; the first one found ends the scan.
        out = DecodedUtf8(clean);
        return std::string_view::npos;
    });
    return out;
}

std::optional<std::string> CanonicalInLinkHeader(std::string_view header) {
    std::size_t pos = 0;
    while (pos < header.size()) {
        const std::size_t lt = header.find('<', pos);
        if (lt == std::string_view::npos) return std::nullopt;
        const std::size_t gt = header.find('>', lt + 1);
        if (gt == std::string_view::npos) return std::nullopt;
        const std::string_view target = header.substr(lt + 1, gt - lt - 1);
        // The parameters up to the next comma outside quotes.
        std::size_t i = gt + 1;
        bool canonical = false;
        while (i < header.size() && header[i] != ',') {
            while (i < header.size() && (header[i] == ';' || IsBlank(header[i]))) ++i;
            const std::size_t nameStart = i;
            while (i < header.size() && header[i] != '=' && header[i] != ';' && header[i] != ',' &&
                   !IsBlank(header[i]))
                ++i;
            const std::string_view name = header.substr(nameStart, i - nameStart);
            while (i < header.size() && IsBlank(header[i])) ++i;
            std::string_view value;
            if (i < header.size() && header[i] == '=') {
                ++i;
                while (i < header.size() && IsBlank(header[i])) ++i;
                // A quoted value may hold ',' and ';'; an unclosed quote runs to the end of the
                // header.
                if (i < header.size() && header[i] == '"') {
                    const std::size_t close = header.find('"', i + 1);
                    const std::size_t stop =
                        close == std::string_view::npos ? header.size() : close;
                    value = header.substr(i + 1, stop - i - 1);
                    i = stop == header.size() ? stop : stop + 1;
                } else {
                    const std::size_t valueStart = i;
                    while (i < header.size() && header[i] != ';' && header[i] != ',') ++i;
                    value = header.substr(valueStart, i - valueStart);
                }
            } else if (name.empty() && i < header.size() && header[i] != ',') {
                ++i;  // a stray character
            }
            if (EqualsNoCase(name, "rel") && RelHolds(value, "canonical")) canonical = true;
        }
        if (canonical) {
            std::string clean = CleanValue(target);
            // The target is trimmed but, unlike the page's href, not decoded; an empty one lets
            // the search go on to the next entry.
            if (!clean.empty()) return clean;
        }
        // i stands on the comma that ended the entry, or at the end; one past it starts the next
        // entry.
        pos = i + 1;
    }
    return std::nullopt;
}

std::string CanonicalUrlOf(std::string_view page, std::string_view linkHeader,
                           std::string_view finalUrl) {
    // A declaration in the page wins over the header.
    std::optional<std::string> href = CanonicalHrefInPage(page);
    if (!href) href = CanonicalInLinkHeader(linkHeader);
    if (!href) return {};
    // A relative href is resolved against the final URL; when resolution fails the href is
    // returned as found.
    return ResolveUrlReference(finalUrl, *href).value_or(*href);
}

bool CanonicalDiffers(std::string_view canonicalUrl, std::string_view finalUrl) {
    // A page without a canonical URL never counts as differing.
    if (canonicalUrl.empty()) return false;
    const std::optional<std::string> a = NormalisedUrl(canonicalUrl);
    const std::optional<std::string> b = NormalisedUrl(finalUrl);
    // When both normalise they are compared in that form; otherwise the raw strings decide.
    if (a && b) return *a != *b;
    return canonicalUrl != finalUrl;
}

std::string AnchorTextAt(std::string_view page, std::size_t textStart) {
    if (textStart >= page.size()) return {};
    const std::string_view rest = page.substr(textStart);
    std::string source;  // the anchor's text in Shift_JIS, tags made blanks or nothing
    std::size_t pos = 0;
    // The cap is checked before each piece and a piece is at most kAnchorSourceCap bytes, so
    // source stays under twice the cap.
    while (pos < rest.size() && source.size() < kAnchorSourceCap) {
        const std::size_t lt = rest.find('<', pos);
        const std::size_t textEnd = lt == std::string_view::npos ? rest.size() : lt;
        source.append(rest.substr(pos, std::min(textEnd - pos, kAnchorSourceCap)));
        if (lt == std::string_view::npos) break;
        // A comment is dropped whole; one with no end ends the text.
        if (rest.substr(lt).starts_with("<!--")) {
            const std::size_t end = rest.find("-->", lt + 4);
            if (end == std::string_view::npos) break;
            pos = end + 3;
            continue;
        }
        const bool closing = lt + 1 < rest.size() && rest[lt + 1] == '/';
        // nameStart is the character before the name: the '<' of an opening tag, the '/' of a
        // closing one.
        const std::size_t nameStart = closing ? lt + 1 : lt;
        const std::size_t nameEnd = tags::ElementNameEnd(rest, nameStart);
        const std::string_view name = rest.substr(nameStart + 1, nameEnd - nameStart - 1);
        if (EqualsNoCase(name, "a")) break;  // its end, or a new anchor that ends it
        // Script and style content is skipped up to the '>' of its end tag; without one the text
        // ends here.
        if (!closing && (EqualsNoCase(name, "script") || EqualsNoCase(name, "style"))) {
            const std::size_t end = tags::FindNoCase(
                rest, EqualsNoCase(name, "script") ? "</script" : "</style", nameEnd);
            const std::size_t gt =
                rest.find('>', end == std::string_view::npos ? rest.size() : end);
            if (gt == std::string_view::npos) break;
            pos = gt + 1;
            continue;
        }
        if (name.empty()) {  // a '<' that begins no tag is text
            source.push_back('<');
            pos = lt + 1;
            continue;
        }
        // <br> becomes a blank and every other tag adds nothing, so "foo<span>bar" reads "foobar";
        // ReadAttributes returns the position after the tag.
        if (EqualsNoCase(name, "br")) source.push_back(' ');
        pos = tags::ReadAttributes(rest, nameEnd, [](std::string_view, std::string_view) {});
    }
    // References are decoded before collapsing, so a blank written as "&#32;" joins the runs of
    // white space.
    return Collapsed(DecodedUtf8(source), kAnchorTextMaxChars);
}

}  // namespace kestrel
