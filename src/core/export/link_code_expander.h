#pragma once
// The placeholders of an export style's link code. "##" and one letter
// (either case) stand for a field of the partner being written:
//   ##S site name   ##C subtitle (the site name when empty)   ##N webmaster
//   ##U top URL     ##B banner URL   ##R description   ##L link-page URL
//   ##M mail        ##D entry date   ##A first insert box's name ("なし")
//   ##K first insert box's URL
//   ##I / ##J  the banner switch: nothing when the banner URL is longer than
//              8 bytes; otherwise the site name (I) or the subtitle (J), and
//              the template up to and including the next ">" is dropped.
// Values are written as they are (the text values may hold HTML on purpose),
// except the URL values ##U, ##B, ##L, ##K and the mail address ##M: they
// stand inside attribute values (href="##U", href="mailto:##M"), quoted or
// not, and a value from an imported file must neither leave the attribute
// nor run a script. So a URL whose scheme is not http or https (for ##M: not
// mailto) gives an empty text, a value without a scheme stays, and in what
// is written blanks, control bytes, '"', '\'', '<' and '>' are
// percent-encoded and '&' is written "&amp;" (so that a character reference
// cannot hide a scheme: the browser reads the value exactly as checked).

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

class InsertBoxList;
class VadodedizDataSource;

// The texts of one partner as the main list shows them (Shift_JIS).
struct ExportRecordTexts {
    std::string_view SiteName;
    std::string_view CatchCopy;
    std::string_view MasterName;
    std::string_view SiteUrl;
    std::string_view BannerUrl;
    std::string_view Summary;
    std::string_view LinkUrl;
    std::string_view MailAddress;
    std::string_view EntryDate;
    std::string_view InsertBoxName;  // "なし" when the partner has no first box
    std::string_view InsertBoxUrl;   // empty when it has none

    // The texts of record index of the store (index -1: a row that shows no
    // record, every text empty); the first insert box is looked up in boxes.
    // The views point into the store and boxes.
    static ExportRecordTexts FromRecord(const VadodedizDataSource& store, std::int32_t index,
                                        const InsertBoxList& boxes);
};

// Appends the template expanded for one partner to out.
void AppendExpandedLinkCode(std::string& out, std::string_view linkCode,
                            const ExportRecordTexts& record);

// The template expanded for one partner.
std::string ExpandLinkCode(std::string_view linkCode, const ExportRecordTexts& record);

// A URL value as it goes into the code: bytes 0x00-0x20 and 0x7F, '"', '\'',
// '<' and '>' become %XX, '&' becomes "&amp;" (none of them is a Shift_JIS
// trail byte).
void AppendAttributeSafeUrl(std::string& out, std::string_view url);

// Whether url may stand in a link of the code: it has no scheme (a relative
// or scheme-less address), or the scheme is http or https (any case); with
// mailto the only scheme allowed is mailto.
bool IsExportableUrl(std::string_view url, bool mailto = false);

}  // namespace kestrel
