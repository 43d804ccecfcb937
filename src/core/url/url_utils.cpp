#include "core/url/url_utils.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/html/decoders.h"
#include "core/text/sjis.h"
#include "core/util/function_id.h"

namespace kestrel {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// "http:" or "https:" at the start, compared after lowering.
bool HasWebScheme(std::string_view url) {
    return StartsWithNoCase(url, "http:") || StartsWithNoCase(url, "https:");
}

// A bare scheme prefix "http://" or "https://", compared after lowering.
bool IsBareWebScheme(std::string_view url) {
    return EqualsNoCase(url, "http://") || EqualsNoCase(url, "https://");
}

std::string Concat(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size());
    out.append(a).append(b).append(c);
    return out;
}

// Replaces references (&...;) and escapes (%XY) by the bytes they stand for.
// Shared by CommonFuncs_ConvertUrlWithReferenceAndEsc and DecodeUrlReferences.
FlagText DecodeReferencesAndEscapes(std::string_view text) {
    FlagText result{true, {}};
    std::string& out = result.text;
    out.reserve(text.size());
    // The position of the next ";" at or after the current byte, kept between
    // references so that a text full of "&" is still read in one pass.
    std::size_t nextSemicolon = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '&') {
            if (nextSemicolon != npos && nextSemicolon <= i) {
                nextSemicolon = text.find(';', i + 1);
            }
            if (nextSemicolon != npos) {
                const DecodedValue ref = DecodeReference(text.substr(i, nextSemicolon - i + 1));
                if (ref.code == kDecodeOk) {
                    const FlagText bytes = CodeToText(ref.value);
                    if (bytes.ok) {
                        out += bytes.text;
                        i = nextSemicolon + 1;
                        continue;
                    }
                }
            }
            out += '&';
            result.ok = false;
            ++i;
        } else if (c == '%') {
            if (text.size() - i >= 3) {
                const DecodedValue esc = DecodeEscape(text.substr(i, 3));
                if (esc.code == kDecodeOk) {
                    const FlagText bytes = CodeToText(esc.value);
                    if (bytes.ok) {
                        out += bytes.text;
                        i += 3;
                        continue;
                    }
                }
            }
            out += '%';
            result.ok = false;
            ++i;
        } else {
            // Copy the run of plain bytes up to the next "&" or "%" at once.
            const std::size_t next = text.find_first_of("&%", i);
            const std::size_t end = next == npos ? text.size() : next;
            out.append(text.substr(i, end - i));
            i = end;
        }
    }
    return result;
}

// The up-level rule for a link beginning with "..": each leading three-byte
// group "../" (or a final "..") climbs one level from dir.
FlagText ResolveUpLevel(std::string_view dir, std::string_view link) {
    std::size_t levels = 0;
    for (std::size_t pos = 0; pos + 1 < link.size() && link[pos] == '.' && link[pos + 1] == '.';
         pos += 3) {
        if (pos + 2 < link.size() && link[pos + 2] != '/') return {false, {}};
        ++levels;
    }
    std::string_view up = dir.substr(0, dir.size() - 1);  // dir ends in "/"
    for (std::size_t n = 0; n < levels; ++n) {
        const std::size_t slash = up.rfind('/');
        if (slash == npos) return {false, {}};
        up = up.substr(0, slash);
    }
    const std::string_view rest = link.substr(std::min(link.size(), 3 * levels));
    return {true, Concat(up, "/", rest)};
}

}  // namespace

FlagText CommonFuncs_GetRootForUrl(std::string_view url) {
    SetCurrentFunctionId(kFnCommonFuncsGetRootForUrl);
    if (url.empty() || IsBareWebScheme(url)) return {false, {}};
    std::size_t slashes = 0;
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '/' && ++slashes == 3) return {true, std::string(url.substr(0, i + 1))};
    }
    return {false, {}};
}

FlagText CommonFuncs_ChangeRelativeUrl(std::string_view base, std::string_view link) {
    SetCurrentFunctionId(kFnCommonFuncsChangeRelativeUrl);
    // An absolute link is taken as it is.
    if (HasWebScheme(link)) return {true, std::string(link)};
    if (base.empty() || IsBareWebScheme(base)) return {false, std::string(link)};
    if (base.size() < 8 || !HasWebScheme(base)) return {false, {}};
    const std::size_t lastSlash = base.rfind('/');
    if (lastSlash == npos) return {false, {}};

    const std::string_view dir = base.substr(0, lastSlash + 1);
    if (link.empty()) return {false, {}};
    if (link == ".") return {true, std::string(dir)};
    if (link == "/") return {true, CommonFuncs_GetRootForUrl(base).text};
    if (link.size() == 1) return {true, Concat(dir, link)};
    if (link.starts_with("//")) {
        // A network-path link keeps the scheme of the page it is found on.
        const std::string_view scheme = StartsWithNoCase(base, "https:") ? "https:" : "http:";
        return {true, Concat(scheme, link)};
    }
    if (link == "./") return {true, std::string(dir)};
    if (link.starts_with("./")) return {true, Concat(dir, link.substr(2))};
    if (link.starts_with("..")) return ResolveUpLevel(dir, link);
    if (link.starts_with("/"))
        return {true, Concat(CommonFuncs_GetRootForUrl(base).text, link.substr(1))};
    return {true, Concat(dir, link)};
}

FlagText CommonFuncs_ChangeFileNameForUrl(std::string_view url, std::string_view fileName) {
    SetCurrentFunctionId(kFnCommonFuncsChangeFileNameForUrl);
    if (url.size() < 8 || !HasWebScheme(url)) return {false, std::string(fileName)};
    const std::size_t lastSlash = url.rfind('/');
    if (lastSlash == npos) return {false, std::string(fileName)};
    return {true, Concat(url.substr(0, lastSlash + 1), fileName)};
}

bool CommonFuncs_IsFileNameForUrl(std::string_view url) {
    SetCurrentFunctionId(kFnCommonFuncsIsFileNameForUrl);
    const std::size_t lastSlash = url.rfind('/');
    if (lastSlash == npos) return false;
    const std::string_view name = url.substr(lastSlash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == npos) return false;
    const std::string_view ext = name.substr(dot + 1);
    return ext == "htm" || ext == "html";
}

FlagText CommonFuncs_ConvertUrlWithReferenceAndEsc(std::string_view text) {
    SetCurrentFunctionId(kFnCommonFuncsConvertUrlWithReferenceAndEsc);
    return DecodeReferencesAndEscapes(text);
}

bool CommonFuncs_CompareUrl(std::string_view a, std::string_view b) {
    SetCurrentFunctionId(kFnCommonFuncsCompareUrl);
    // Only a text holding a "%" is decoded; its references are decoded with it.
    std::string decodedA;
    std::string decodedB;
    if (a.find('%') != npos) {
        decodedA = CommonFuncs_ConvertUrlWithReferenceAndEsc(a).text;
        a = decodedA;
    }
    if (b.find('%') != npos) {
        decodedB = CommonFuncs_ConvertUrlWithReferenceAndEsc(b).text;
        b = decodedB;
    }
    const std::size_t starA = a.find('*');
    const std::size_t starB = b.find('*');
    if ((starA == npos) == (starB == npos)) {
        const std::size_t common = std::min(a.size(), b.size());
        return a.substr(0, common) == b.substr(0, common);
    }
    // One side is a pattern: its text before the "*" must begin the other,
    // and its text after the "*" (at least two bytes) must occur in the other.
    std::string_view pattern = a;
    std::string_view url = b;
    std::size_t star = starA;
    if (starA == npos) {
        pattern = b;
        url = a;
        star = starB;
    }
    if (pattern.size() < star + 3 || url.size() < star + 3) return false;
    if (pattern.substr(0, star) != url.substr(0, star)) return false;
    return url.find(pattern.substr(star + 1)) != npos;
}

bool CommonFuncs_IsOwnSiteLink(std::string_view siteUrl, std::string_view link) {
    // Short, relative and non-web links never name a partner.
    if (link.size() <= 6) return true;
    if (!link.starts_with("http:") && !link.starts_with("https:")) return true;
    if (siteUrl.size() > 7 && (siteUrl.starts_with("http:") || siteUrl.starts_with("https:"))) {
        return CommonFuncs_CompareUrl(CommonFuncs_ChangeFileNameForUrl(siteUrl, {}).text, link);
    }
    return false;
}

FlagText GetUrlDirectory(std::string_view url) {
    FlagText r = CommonFuncs_ChangeFileNameForUrl(url, {});
    if (!r.ok) r.text.assign(url);
    if (r.text.size() <= 8) return {false, std::string(url)};
    return r;
}

bool CommonFuncs_HasUrlBody(std::string_view url) {
    return url.size() > 8;
}

bool CommonFuncs_IsDigitString(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

FlagText DecodeUrlReferences(std::string_view text) {
    return DecodeReferencesAndEscapes(text);
}

bool IsUrlUnset(std::string_view url) {
    return url.empty() || EqualsNoCase(url, "http://");
}

bool IsBrowsableUrl(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else
        return false;
    // A host must follow; nothing in the address may be a control byte or
    // a space, which would end or change the address on its way.
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
        return false;
    return std::none_of(rest.begin(), rest.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
    });
}

}  // namespace kestrel
