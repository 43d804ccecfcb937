#include "core/export/link_code_expander.h"

#include "core/list/grid_row.h"
#include "core/settings/insert_box_list.h"
#include "core/url/url_utils.h"

namespace kestrel {

ExportRecordTexts ExportRecordTexts::FromRow(const GridRow& row, const InsertBoxList& boxes) {
    ExportRecordTexts t;
    t.SiteName = row.Cell(kColSiteName);
    t.CatchCopy = row.Cell(kColCatchCopy);
    t.MasterName = row.Cell(kColMasterName);
    t.SiteUrl = row.Cell(kColSiteUrl);
    t.BannerUrl = row.Cell(kColBannerUrl);
    t.Summary = row.Cell(kColSummary);
    t.LinkUrl = row.Cell(kColLinkUrl);
    t.MailAddress = row.Cell(kColMailAddress);
    t.EntryDate = row.Cell(kColEntryDate);
    t.InsertBoxName = InsertBoxList::kNoneName;
    t.InsertBoxUrl = {};
    const int boxRow = boxes.RowOfId(DecodeNumberCell(kColInsertBox1, row.Cell(kColInsertBox1)));
    if (boxRow > 0 && boxRow < boxes.RowCount()) {
        t.InsertBoxName = boxes.Row(boxRow).Name;
        t.InsertBoxUrl = boxes.Row(boxRow).Url;
    }
    return t;
}

void AppendAttributeSafeUrl(std::string& out, std::string_view url) {
    for (const char c : url) {
        switch (c) {
            case '"':
                out += "%22";
                break;
            case '<':
                out += "%3C";
                break;
            case '>':
                out += "%3E";
                break;
            default:
                out += c;
        }
    }
}

void AppendExpandedLinkCode(std::string& out, std::string_view linkCode,
                            const ExportRecordTexts& r) {
    enum class State { kText, kOneSign, kTwoSigns, kSkip };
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
                state = State::kText;
                switch (c) {
                    case 'S':
                    case 's':
                        out += r.SiteName;
                        break;
                    case 'C':
                    case 'c':
                        out += r.CatchCopy.empty() ? r.SiteName : r.CatchCopy;
                        break;
                    case 'N':
                    case 'n':
                        out += r.MasterName;
                        break;
                    case 'U':
                    case 'u':
                        AppendAttributeSafeUrl(out, r.SiteUrl);
                        break;
                    case 'B':
                    case 'b':
                        AppendAttributeSafeUrl(out, r.BannerUrl);
                        break;
                    case 'R':
                    case 'r':
                        out += r.Summary;
                        break;
                    case 'L':
                    case 'l':
                        AppendAttributeSafeUrl(out, r.LinkUrl);
                        break;
                    case 'M':
                    case 'm':
                        out += r.MailAddress;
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
                        AppendAttributeSafeUrl(out, r.InsertBoxUrl);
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
                if (c == '>') state = State::kText;
                break;
        }
    }
}

std::string ExpandLinkCode(std::string_view linkCode, const ExportRecordTexts& record) {
    std::string out;
    out.reserve(linkCode.size() + 256);
    AppendExpandedLinkCode(out, linkCode, record);
    return out;
}

}  // namespace kestrel
