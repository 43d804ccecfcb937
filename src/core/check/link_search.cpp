/*
 * Searches the token lists the HTML lexer filled for one page: anchors whose href points back at
 * the user site, and the sources of frames and inline frames. LinkBackTarget is built once from
 * the user site and holds the site URL decoded in its index.htm and index.html forms, the decoded
 * banner URLs and the site name. Engine_SearchMutualLink walks the tokens with a state machine and
 * asks the target whether each href, image source and collected anchor text belongs to the user.
 * Token values index into the URL or text list, and an index past its list ends any of the
 * searches with nothing found.
 */
#include "core/check/link_search.h"

#include <algorithm>

#include "core/text/sjis.h"
#include "core/url/url_utils.h"
#include "core/util/function_id.h"

namespace kestrel {
namespace {

constexpr std::string_view kIndexHtm = "index.htm";
constexpr std::string_view kIndexHtml = "index.html";

// The decoded form of a text that holds references or escapes; a text
// without "&" and "%" decodes to itself, so it is used as it is.
bool NeedsDecoding(std::string_view text) {
    return text.find_first_of("&%") != std::string_view::npos;
}

std::string Decode(std::string_view text) {
    if (!NeedsDecoding(text)) return std::string(text);
    return CommonFuncs_ConvertUrlWithReferenceAndEsc(text).text;
}

// dec(text + suffix) == expected. Appending "index.htm(l)" changes nothing
// about how the text's references and escapes decode, but the text is decoded
// with the suffix all the same when it needs decoding at all.
bool DecodedWithSuffixEquals(std::string_view text, std::string_view suffix,
                             std::string_view expected) {
    if (!NeedsDecoding(text)) {
        return expected.size() == text.size() + suffix.size() && expected.starts_with(text) &&
               expected.substr(text.size()) == suffix;
    }
    std::string joined(text);
    joined += suffix;
    return CommonFuncs_ConvertUrlWithReferenceAndEsc(joined).text == expected;
}

}  // namespace

LinkBackTarget::LinkBackTarget(const UserSite& site) : m_siteName(site.SiteName) {
    if (CommonFuncs_IsFileNameForUrl(site.SiteUrl)) {
        m_ua = Decode(site.SiteUrl);
        m_ub = m_ua;
    } else {
        m_ua = Decode(site.SiteUrl + std::string(kIndexHtm));
        m_ub = Decode(site.SiteUrl + std::string(kIndexHtml));
    }
    // A banner field left empty or at "http://" names no banner: an image
    // written as src="" or src="http://" is not the user's banner.
    for (const std::string* banner : {&site.Banner1Url, &site.Banner2Url, &site.Banner3Url}) {
        if (!IsUrlMissing(*banner)) m_banners.push_back(Decode(*banner));
    }
}

bool LinkBackTarget::MatchesHref(std::string_view href) const {
    if (CommonFuncs_IsFileNameForUrl(href)) {
        // ha = hb = dec(href)
        if (!NeedsDecoding(href)) return href == m_ua || href == m_ub;
        const std::string decoded = CommonFuncs_ConvertUrlWithReferenceAndEsc(href).text;
        return decoded == m_ua || decoded == m_ub;
    }
    return DecodedWithSuffixEquals(href, kIndexHtm, m_ua) ||
           DecodedWithSuffixEquals(href, kIndexHtml, m_ub);
}

bool LinkBackTarget::IsBanner(std::string_view src) const {
    // With no banner set, no source is decoded and none is a banner.
    if (m_banners.empty()) return false;
    const std::string decoded = Decode(src);
    return std::find(m_banners.begin(), m_banners.end(), decoded) != m_banners.end();
}

bool LinkBackTarget::HasSiteName(std::string_view text) const {
    return !m_siteName.empty() && SjisContains(text, m_siteName);
}

std::int32_t Engine_SearchMutualLink(const LexerTokenList& tokens, const LexerStringList& urls,
                                     const LexerStringList& texts, const LinkBackTarget& target,
                                     FoundLinks& found) {
    SetCurrentFunctionId(kFnEngineSearchMutualLink);
    // kScan looks for <a>, kInTag reads its attributes up to href, kHref takes the value, kAnchor
    // walks the content to </a>, kAnchorText adds one text token, kImage and kImgTag read an <img>
    // up to src, and kSrc takes the source. A state that leaves a token unread passes it to one
    // that reads it, so p keeps advancing and the loop ends.
    enum class State { kScan, kInTag, kHref, kAnchor, kAnchorText, kImage, kImgTag, kSrc };

    State state = State::kScan;
    // The flags and collected belong to the anchor being read and are reset at each <a>.
    bool text = false;
    bool banner = false;
    bool other = false;
    std::string collected;
    const std::size_t n = tokens.size();
    std::size_t p = 0;
    while (p < n) {
        const LexerToken& t = tokens[p];
        const bool isStart = t.kind == kTokenStartTag;
        const bool isEnd = t.kind == kTokenEndTag;
        switch (state) {
            case State::kScan:
                if (isStart && t.value == kElemA) {
                    collected.clear();
                    text = banner = other = false;
                    state = State::kInTag;
                }
                ++p;
                break;
            case State::kInTag:
                if (t.kind == kTokenAttrName && t.value == kAttrHref) {
                    state = State::kHref;
                    ++p;
                } else if (isStart) {
                    state = State::kScan;
                } else if (t.kind == kTokenText || isEnd) {
                    state = State::kScan;
                    ++p;
                } else {
                    ++p;
                }
                break;
            case State::kHref:
                if (t.kind == kTokenAttrValue) {
                    // An index outside the URL list sets found.Count to 0, which drops the links
                    // of earlier pages as well, since found is never reset here.
                    if (static_cast<std::size_t>(t.value) >= urls.size() || t.value < 0) {
                        found.Count = 0;
                        return 0;
                    }
                    state = target.MatchesHref(urls[static_cast<std::size_t>(t.value)])
                                ? State::kAnchor
                                : State::kScan;
                    ++p;
                } else {
                    state = State::kInTag;
                }
                break;
            case State::kAnchor:
                // Text and <img> are left unread here; kAnchorText and kImage read them.
                if (t.kind == kTokenText) {
                    state = State::kAnchorText;
                } else if (isStart && t.value == kElemImg) {
                    state = State::kImage;
                } else if (isEnd && t.value == kElemA) {
                    ++p;
                    // Close, then Record.
                    if (target.HasSiteName(collected)) text = true;
                    // An anchor back with no site name, banner or image is not recorded; one with
                    // the name and a banner is added once as kFoundText | kFoundBanner.
                    if (text || banner || other) {
                        found.Add((text ? kFoundText : 0u) | (banner ? kFoundBanner : 0u) |
                                  (other ? kFoundOtherImage : 0u));
                    }
                    state = State::kScan;
                } else if (isStart && t.value == kElemA) {
                    state = State::kScan;  // the open anchor is dropped unrecorded
                } else {
                    ++p;
                }
                break;
            case State::kAnchorText:
                if (static_cast<std::size_t>(t.value) >= texts.size() || t.value < 0) {
                    found.Count = 0;
                    return 0;
                }
                collected += texts[static_cast<std::size_t>(t.value)];
                state = State::kAnchor;
                ++p;
                break;
            case State::kImage:
                // Once the anchor holds a banner its later images are passed over unread, so they
                // can no longer set other.
                state = banner ? State::kAnchor : State::kImgTag;
                ++p;
                break;
            case State::kImgTag:
                if (t.kind == kTokenAttrName && t.value == kAttrSrc) {
                    state = State::kSrc;
                    ++p;
                } else if (isStart || isEnd) {
                    state = State::kAnchor;
                } else if (t.kind == kTokenText) {
                    state = State::kAnchor;
                    ++p;
                } else {
                    ++p;
                }
                break;
            case State::kSrc:
                // An src without a value token sets no flag; that token is handed back to kAnchor.
                if (t.kind == kTokenAttrValue) {
                    if (static_cast<std::size_t>(t.value) >= urls.size() || t.value < 0) {
                        found.Count = 0;
                        return 0;
                    }
                    // Each src value sets one flag: banner when it decodes to a set banner, other
                    // for any other image.
                    if (target.IsBanner(urls[static_cast<std::size_t>(t.value)]))
                        banner = true;
                    else
                        other = true;
                    ++p;
                }
                state = State::kAnchor;
                break;
        }
    }
    // The total in found, pages searched before this one included.
    return found.Count;
}

namespace {

// The URL-list entry a value token refers to; false when it is past the end.
bool UrlOf(const LexerToken& t, const LexerStringList& urls, std::string& out) {
    // A valid entry is copied cut to kMaxFrameSourceBytes.
    if (t.value < 0 || static_cast<std::size_t>(t.value) >= urls.size()) return false;
    out = ByteCut(urls[static_cast<std::size_t>(t.value)], kMaxFrameSourceBytes);
    return true;
}

}  // namespace

int Engine_SearchFrameLink(const LexerTokenList& tokens, const LexerStringList& urls,
                           std::vector<std::string>& frames) {
    SetCurrentFunctionId(kFnEngineSearchFrameLink);
    frames.clear();
    const std::size_t n = tokens.size();
    std::size_t p = 0;
    while (p < n) {
        const LexerToken& t = tokens[p++];
        // p already stands past the <frame> token; a continue leaves the next token unread for the
        // following round, so it may itself start a frame.
        if (t.kind != kTokenStartTag || t.value != kElemFrame) continue;
        // The very next token must be src, the one after it its value.
        if (p >= n || tokens[p].kind != kTokenAttrName || tokens[p].value != kAttrSrc) continue;
        ++p;
        if (p >= n || tokens[p].kind != kTokenAttrValue) continue;
        std::string source;
        // An index past the URL list discards every source found so far and returns 0.
        if (!UrlOf(tokens[p], urls, source)) {
            frames.clear();
            return 0;
        }
        frames.push_back(std::move(source));
        ++p;
    }
    return static_cast<int>(frames.size());
}

int Engine_ProduceIFrameUrlInPage(const LexerTokenList& tokens, const LexerStringList& urls,
                                  std::vector<std::string>& out) {
    SetCurrentFunctionId(kFnEngineProduceIFrameUrlInPage);
    out.clear();
    const std::size_t n = tokens.size();
    std::size_t p = 0;
    while (p < n) {
        const LexerToken& t = tokens[p++];
        if (t.kind != kTokenStartTag || t.value != kElemIframe) continue;
        // Look through the tag's attributes for src.
        while (p < n) {
            const LexerToken& a = tokens[p];
            if (a.kind == kTokenStartTag) break;  // examined again by the outer loop
            if (a.kind == kTokenText || a.kind == kTokenEndTag) {
                ++p;
                break;
            }
            ++p;
            if (a.kind == kTokenAttrName && a.value == kAttrSrc) {
                // A src with no value adds nothing; the step below still passes over the token
                // that follows it.
                if (p < n && tokens[p].kind == kTokenAttrValue) {
                    std::string source;
                    if (!UrlOf(tokens[p], urls, source)) {
                        out.clear();
                        return 0;
                    }
                    out.push_back(std::move(source));
                }
                ++p;  // the value, or the token that stands where it should
                break;
            }
        }
    }
    return static_cast<int>(out.size());
}

}  // namespace kestrel
