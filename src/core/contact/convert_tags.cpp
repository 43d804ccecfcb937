/*
 * Replaces "#name#" tags in a mail body with the user's site settings and a partner's details.
 * Convert scans the body for '#' pairs and hands each name to Value. Value looks the name up in
 * kTags, whose order matches the Tag enum, and appends the value. A name that is not a tag is
 * copied back unchanged. ConvertTagListText lists the same table, one padded tag per line followed
 * by its Shift_JIS caption.
 */
#include "core/contact/convert_tags.h"

#include <array>

namespace kestrel {
namespace {

// Each enumerator's value is its index in kTags, so the order of the two must match.
enum class Tag : int {
    kUserSiteName,
    kUserSubTitle,
    kUserName,
    kUserUrl,
    kUserMail,
    kUserBbs,
    kUserBanner1,
    kUserBanner2,
    kUserBanner3,
    kUserSummaryL,
    kUserSummaryM,
    kUserSummaryS,
    kPartyRegistNo,
    kPartySiteName,
    kPartySubTitle,
    kPartyName,
    kPartyInsertName1,
    kPartyInsertName2,
    kPartyInsertName3,
    kPartyInsertName4,
    kPartyInsertUrl1,
    kPartyInsertUrl2,
    kPartyInsertUrl3,
    kPartyInsertUrl4,
};

struct TagInfo {
    std::string_view Name;
    const char* Caption;  // Shift_JIS
};

// In the order of the tag list.
constexpr std::array<TagInfo, kConvertTagCount> kTags = {{
    {"user_sitename", "\xd5\xb0\xbb\xde\xb0\xbb\xb2\xc4\x96\xbc"},
    {"user_subtitle", "\xd5\xb0\xbb\xde\xb0\xbb\xcc\xde\xc0\xb2\xc4\xd9"},
    {"user_name", "\xd5\xb0\xbb\xde\xb0\x96\xbc"},
    {"user_url", "\xd5\xb0\xbb\xde\xb0\xbb\xb2\xc4URL"},
    {"user_mail", "\xd5\xb0\xbb\xde\xb0\xd2\xb0\xd9\xb1\xc4\xde\xda\xbd"},
    {"user_bbs",
     "\xd5\xb0\xbb\xde\xb0"
     "BBS\x81\x45\xcc\xab\xb0\xd1URL"},
    {"user_banner1",
     "\xd5\xb0\xbb\xde\xb0\xca\xde\xc5\xb0"
     "1URL"},
    {"user_banner2",
     "\xd5\xb0\xbb\xde\xb0\xca\xde\xc5\xb0"
     "2URL"},
    {"user_banner3",
     "\xd5\xb0\xbb\xde\xb0\xca\xde\xc5\xb0"
     "3URL"},
    {"user_summaryl", "\xd5\xb0\xbb\xde\xb0\xbb\xb2\xc4\x90\xe0\x96\xbe\x95\xb6(\x92\xb7)"},
    {"user_summarym", "\xd5\xb0\xbb\xde\xb0\xbb\xb2\xc4\x90\xe0\x96\xbe\x95\xb6(\x92\x86)"},
    {"user_summarys", "\xd5\xb0\xbb\xde\xb0\xbb\xb2\xc4\x90\xe0\x96\xbe\x95\xb6(\x92\x5a)"},
    {"party_registno", "\x91\x8a\x8e\xe8\x93\x6f\x98\x5e\x94\xd4\x8d\x86"},
    {"party_sitename", "\x91\x8a\x8e\xe8\xbb\xb2\xc4\x96\xbc"},
    {"party_subtitle", "\x91\x8a\x8e\xe8\xbb\xcc\xde\xc0\xb2\xc4\xd9"},
    {"party_name", "\x91\x8a\x8e\xe8\x8a\xc7\x97\x9d\x90\x6c\x96\xbc"},
    {"party_insertname1",
     "\x91\x8a\x8e\xe8\x8c\x66\x8d\xda\x8f\xea\x8f\x8a\x96\xbc"
     "1"},
    {"party_insertname2",
     "\x91\x8a\x8e\xe8\x8c\x66\x8d\xda\x8f\xea\x8f\x8a\x96\xbc"
     "2"},
    {"party_insertname3",
     "\x91\x8a\x8e\xe8\x8c\x66\x8d\xda\x8f\xea\x8f\x8a\x96\xbc"
     "3"},
    {"party_insertname4",
     "\x91\x8a\x8e\xe8\x8c\x66\x8d\xda\x8f\xea\x8f\x8a\x96\xbc"
     "4"},
    {"party_inserturl1",
     "\x91\x8a\x8e\xe8\x8c\x66\x8d\xda\x8f\xea\x8f\x8a"
     "URL1"},
    {"party_inserturl2",
     "\x91\x8a\x8e\xe8\x8c\x66\x8d\xda\x8f\xea\x8f\x8a"
     "URL2"},
    {"party_inserturl3",
     "\x91\x8a\x8e\xe8\x8c\x66\x8d\xda\x8f\xea\x8f\x8a"
     "URL3"},
    {"party_inserturl4",
     "\x91\x8a\x8e\xe8\x8c\x66\x8d\xda\x8f\xea\x8f\x8a"
     "URL4"},
}};

// "#user_sitename#" has 15 characters and gets 5 spaces, so every caption starts in the same
// column.
constexpr std::size_t kTagColumnWidth = 20;

// The tag of name, or -1.
int FindTag(std::string_view name) {
    // Every tag name starts with "user_" or "party_": a cheap first test.
    if (name.size() < 8 || (name[0] != 'u' && name[0] != 'p')) return -1;
    // A linear search over the tag names, with an exact, case-sensitive comparison.
    for (std::size_t i = 0; i < kTags.size(); ++i) {
        if (kTags[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// Lines are joined with "\r\n", and there is none after the last one.
std::string ConvertTagListText() {
    std::string text;
    for (std::size_t i = 0; i < kTags.size(); ++i) {
        if (i > 0) text += "\r\n";
        std::string tag = "#" + std::string(kTags[i].Name) + "#";
        if (tag.size() < kTagColumnWidth) tag.append(kTagColumnWidth - tag.size(), ' ');
        text += tag;
        text += kTags[i].Caption;
    }
    return text;
}

// Example: a master name "Name(x)" gives "Name"; a master name without '(' is used whole; an empty
// one falls back to the site name.
std::string PartyName(std::string_view masterName, std::string_view siteName) {
    if (masterName.empty()) return std::string(siteName);
    // "(" is below every trail byte, so a byte search never hits inside a character.
    const std::size_t cut = masterName.find('(');
    // With no '(' found, cut is npos and substr keeps the whole name.
    return std::string(masterName.substr(0, cut));
}

// Appends the tag's value to out and returns true, or returns false and leaves out untouched when
// the name is no tag.
bool TagConverter::Value(std::string_view name, const Partner& partner, std::string& out) const {
    const int index = FindTag(name);
    if (index < 0) return false;
    // Empty values fall back, so the subtitles become the site name when they are blank.
    const auto orElse = [](std::string_view value, std::string_view fallback) {
        return value.empty() ? fallback : value;
    };
    // Places 0 to 3 come from the tag's offset within its group of four.
    const auto insertBox = [&](int place) -> const InsertBox& {
        int boxRow = m_insertBoxes.RowOfId(partner.InsertBoxId(place));
        // An id that has no row, or a row out of range, falls back to row 0.
        if (boxRow < 0 || boxRow >= m_insertBoxes.RowCount()) boxRow = 0;
        return m_insertBoxes.Row(boxRow);
    };
    switch (static_cast<Tag>(index)) {
        case Tag::kUserSiteName:
            out += m_site.SiteName;
            break;
        case Tag::kUserSubTitle:
            out += orElse(m_site.SubTitle, m_site.SiteName);
            break;
        case Tag::kUserName:
            out += m_site.UserName;
            break;
        case Tag::kUserUrl:
            out += m_site.SiteUrl;
            break;
        case Tag::kUserMail:
            out += m_site.MailAddress;
            break;
        case Tag::kUserBbs:
            out += m_site.ContactFormUrl;
            break;
        case Tag::kUserBanner1:
            out += m_site.Banner1Url;
            break;
        case Tag::kUserBanner2:
            out += m_site.Banner2Url;
            break;
        case Tag::kUserBanner3:
            out += m_site.Banner3Url;
            break;
        case Tag::kUserSummaryL:
            out += m_site.SummaryL;
            break;
        case Tag::kUserSummaryM:
            out += m_site.SummaryM;
            break;
        case Tag::kUserSummaryS:
            out += m_site.SummaryS;
            break;
        case Tag::kPartyRegistNo:
            out += partner.EntryId;
            break;
        case Tag::kPartySiteName:
            out += partner.SiteName;
            break;
        case Tag::kPartySubTitle:
            out += orElse(partner.CatchCopy, partner.SiteName);
            break;
        case Tag::kPartyName:
            out += PartyName(partner.MasterName, partner.SiteName);
            break;
        case Tag::kPartyInsertName1:
        case Tag::kPartyInsertName2:
        case Tag::kPartyInsertName3:
        case Tag::kPartyInsertName4:
            // Names are written for every place, even for a partner without a box there.
            out += insertBox(index - static_cast<int>(Tag::kPartyInsertName1)).Name;
            break;
        case Tag::kPartyInsertUrl1:
        case Tag::kPartyInsertUrl2:
        case Tag::kPartyInsertUrl3:
        case Tag::kPartyInsertUrl4: {
            const int place = index - static_cast<int>(Tag::kPartyInsertUrl1);
            // A partner without a box in that place ("なし") has no URL.
            if (partner.InsertBoxId(place) > 0) out += insertBox(place).Url;
            break;
        }
    }
    return true;
}

// Example: "Hi #user_name#!" becomes "Hi " plus the user name plus "!", while "#x#user_url#" keeps
// "#x" and then replaces "#user_url#".
std::string TagConverter::Convert(std::string_view body, const Partner& partner) const {
    std::string out;
    // A quarter extra is reserved because replaced values are often longer than their tags.
    out.reserve(body.size() + body.size() / 4);
    std::size_t i = 0;
    const std::size_t n = body.size();
    while (i < n) {
        // State text: copy up to the next number sign.
        const std::size_t hash = body.find('#', i);
        // A '#' is a single byte below the Shift_JIS trail byte range, so this byte search never
        // stops inside a character.
        if (hash == std::string_view::npos) {
            out.append(body.substr(i));
            break;
        }
        out.append(body.substr(i, hash - i));
        // State name: collect up to 17 bytes before the closing sign.
        const std::size_t nameStart = hash + 1;
        // The search stops one byte past the longest allowed name, so a longer run is recognised
        // as no tag.
        const std::size_t limit = std::min(n, nameStart + kTagNameMaxBytes + 1);
        std::size_t j = nameStart;
        while (j < limit && body[j] != '#') ++j;
        const std::string_view name = body.substr(nameStart, j - nameStart);
        // A closing sign within the limit gives a name of at most kTagNameMaxBytes bytes.
        if (j < limit) {
            if (Value(name, partner, out)) {
                i = j + 1;
            } else {
                // Not a tag: the text stays as it was, and the closing sign
                // may open the next tag.
                out += '#';
                out.append(name);
                // Restarting at the closing sign lets "##" and "#x#user_url#" treat that sign as a
                // possible opening.
                i = j;
            }
        } else {
            // The end of the body, or a name of 18 bytes: written as it stands.
            out += '#';
            out.append(name);
            // i stops at the first byte not yet copied, so the scan resumes there and copies any
            // text that follows.
            i = j;
        }
    }
    return out;
}

}  // namespace kestrel
