/*
 * Turns one partner record into the text of one link-code row. FromRecord copies the record's
 * texts, and the name and URL of its first insert box, out of the store. AppendExpandedLinkCode
 * walks the template, writing plain characters and replacing each two-sign placeholder with a
 * record text. URL values pass IsExportableUrl and AppendAttributeSafeUrl first. ExpandLinkCode
 * does the same into a fresh string.
 */
#include "core/export/link_code_expander.h"

#include "core/list/vadodediz_data_source.h"
#include "core/settings/insert_box_list.h"
#include "core/text/sjis.h"
#include "core/url/url_utils.h"

namespace kestrel {

ExportRecordTexts ExportRecordTexts::FromRecord(const VadodedizDataSource& store,
                                                std::int32_t index, const InsertBoxList& boxes) {
    ExportRecordTexts t;
    // An index outside the store returns these defaults with every other text empty, so that row's
    // placeholders give empty texts apart from the none name for ##A.
    t.InsertBoxName = InsertBoxList::kNoneName;
    t.InsertBoxUrl = {};
    if (index < 0 || index >= store.RecordCount()) return t;
    t.SiteName = store.TextAt(kSlotSiteName, index);
    t.CatchCopy = store.TextAt(kSlotCatchCopy, index);
    t.MasterName = store.TextAt(kSlotMasterName, index);
    t.SiteUrl = store.TextAt(kSlotSiteUrl, index);
    t.BannerUrl = store.TextAt(kSlotBannerUrl, index);
    t.Summary = store.TextAt(kSlotSummary, index);
    t.LinkUrl = store.TextAt(kSlotLinkUrl, index);
    t.MailAddress = store.TextAt(kSlotMailAddress, index);
    t.EntryDate = store.TextAt(kSlotEntryDate, index);
    // Only the first insert box slot is read, and a negative ID is looked up as 0.
    const std::int32_t box = store.NumbersAt(index).InsertBox[0];
    const int boxRow = boxes.RowOfId(box > 0 ? box : 0);
    // A row of 0 or below, or one past the last row, keeps the none name and an empty URL.
    if (boxRow > 0 && boxRow < boxes.RowCount()) {
        t.InsertBoxName = boxes.Row(boxRow).Name;
        t.InsertBoxUrl = boxes.Row(boxRow).Url;
    }
    return t;
}

namespace {

// The scheme of url ("http" in "http://..."), or empty when it has none: a
// letter, then letters, digits, "+", "-" or ".", up to the first ":".
std::string_view SchemeOf(std::string_view url) {
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // A first character that is not a letter, or any non-scheme character before a colon, means
    // there is no scheme: "a/b:c" stops at "/" and has none.
    if (url.empty() || !isLetter(url.front())) return {};
    for (std::size_t i = 1; i < url.size(); ++i) {
        const char c = url[i];
        if (c == ':') return url.substr(0, i);
        const bool schemeChar =
            isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!schemeChar) return {};
    }
    return {};
}

// A URL value (or, with mailto, the mail address) as it goes into the code:
// empty when its scheme may not stand in a link, else attribute-safe.
void AppendUrl(std::string& out, std::string_view url, bool mailto) {
    if (IsExportableUrl(url, mailto)) AppendAttributeSafeUrl(out, url);
}

}  // namespace

bool IsExportableUrl(std::string_view url, bool mailto) {
    const std::string_view scheme = SchemeOf(url);
    // A value without a scheme, such as a relative path or a bare mail address, is let through.
    // With a scheme, mailto values allow only mailto and all others only http or https, in any
    // letter case.
    if (scheme.empty()) return true;
    if (mailto) return EqualsNoCase(scheme, "mailto");
    return EqualsNoCase(scheme, "http") || EqualsNoCase(scheme, "https");
}

void AppendAttributeSafeUrl(std::string& out, std::string_view url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&') {
            // A character reference ("&#58;") would be decoded in the attribute.
            out += "&amp;";
        } else if (byte <= 0x20 || byte == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
}

void AppendExpandedLinkCode(std::string& out, std::string_view linkCode,
                            const ExportRecordTexts& r) {
    enum class State { kText, kOneSign, kTwoSigns, kSkip };
    // A placeholder is two signs and one letter in either case, and the state records how many
    // signs were seen. kSkip drops characters up to and including the next '>'.
    State state = State::kText;
    for (const char c : linkCode) {
        switch (state) {
            case State::kText:
                if (c == '#')
                    state = State::kOneSign;
                else
                    out += c;
                break;
            case State::kOneSign:
                if (c == '#') {
                    state = State::kTwoSigns;
                } else {
                    out += c;
                    state = State::kText;
                }
                break;
            case State::kTwoSigns:
                // The character after two signs always ends the placeholder, whatever it is.
                state = State::kText;
                switch (c) {
                    case 'S':
                    case 's':
                        out += r.SiteName;
                        break;
                    case 'C':
                    case 'c':
                        // ##C falls back to the site name when the catch copy is empty.
                        out += r.CatchCopy.empty() ? r.SiteName : r.CatchCopy;
                        break;
                    case 'N':
                    case 'n':
                        out += r.MasterName;
                        break;
                    case 'U':
                    case 'u':
                        AppendUrl(out, r.SiteUrl, false);
                        break;
                    case 'B':
                    case 'b':
                        AppendUrl(out, r.BannerUrl, false);
                        break;
                    case 'R':
                    case 'r':
                        out += r.Summary;
                        break;
                    case 'L':
                    case 'l':
                        AppendUrl(out, r.LinkUrl, false);
                        break;
                    case 'M':
                    case 'm':
                        AppendUrl(out, r.MailAddress, true);
                        break;
                    case 'D':
                    case 'd':
                        out += r.EntryDate;
                        break;
                    case 'A':
                    case 'a':
                        out += r.InsertBoxName;
                        break;
                    case 'K':
                    case 'k':
                        AppendUrl(out, r.InsertBoxUrl, false);
                        break;
                    case 'I':
                    case 'i':
                    case 'J':
                    case 'j':
                        // The banner switch: a partner without a banner is
                        // shown by its name in place of the image tag.
                        if (!CommonFuncs_HasUrlBody(r.BannerUrl)) {
                            out += (c == 'I' || c == 'i') ? r.SiteName : r.CatchCopy;
                            state = State::kSkip;
                        }
                        break;
                    default:
                        out += c;
                }
                break;
            case State::kSkip:
                // Text after the '>' is handled normally again; a template with no '>' after the
                // switch loses everything that follows it.
                if (c == '>') state = State::kText;
                break;
        }
    }
}

std::string ExpandLinkCode(std::string_view linkCode, const ExportRecordTexts& record) {
    std::string out;
    // The reserve allows 256 bytes of growth beyond the template.
    out.reserve(linkCode.size() + 256);
    AppendExpandedLinkCode(out, linkCode, record);
    return out;
}

}  // namespace kestrel
