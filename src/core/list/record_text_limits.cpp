/*
 * Checks the byte lengths of a record's texts against the editor's limits and builds one Shift_JIS
 * error line for each text over its limit. The line names the field and gives its length in bytes.
 * The table fixes both which texts are checked and the order of the lines.
 */
#include "core/list/record_text_limits.h"

#include <array>
#include <string_view>

#include "core/text/codec.h"

namespace kestrel {
namespace {

// One checked text: the member to read, its limit in bytes, and the field name for the error line.
struct TextLimit {
    std::string VadodedizDataSet::*field;
    std::size_t maxBytes;
    std::string_view name;  // UTF-8; the line reads "<name>の文字数が多すぎます！（半角 N 文字）"
};

// The order of this table is the order of the error lines.
constexpr std::array<TextLimit, 10> kLimits = {{
    {&VadodedizDataSet::SiteName, kSiteNameMaxBytes, "サイト名"},
    {&VadodedizDataSet::CatchCopy, kCatchCopyMaxBytes, "キャッチコピー"},
    {&VadodedizDataSet::MasterName, kMasterNameMaxBytes, "管理人名"},
    {&VadodedizDataSet::SiteUrl, kUrlMaxBytes, "トップページURL"},
    {&VadodedizDataSet::LinkUrl, kUrlMaxBytes, "リンクページURL"},
    {&VadodedizDataSet::MailAddress, kMailAddressMaxBytes, "メールアドレス"},
    {&VadodedizDataSet::ContactForm, kUrlMaxBytes, "掲示板・メールフォームURL"},
    {&VadodedizDataSet::BannerUrl, kUrlMaxBytes, "バナーURL"},
    {&VadodedizDataSet::Summary, kSummaryMaxBytes, "サイト説明"},
    {&VadodedizDataSet::Note, kNoteMaxBytes, "備考"},
}};

}  // namespace

std::string RecordTextLengthErrors(const VadodedizDataSet& record) {
    // Static, so each fixed part is converted from UTF-8 only once.
    static const std::string middle = Utf8ToSjis("の文字数が多すぎます！（半角 ");
    static const std::string end = Utf8ToSjis(" 文字）\n");
    std::string lines;
    for (const TextLimit& limit : kLimits) {
        // size() counts Shift_JIS bytes, not characters; a site name of 70 bytes is over its limit
        // of 64 and gives a line ending in 70.
        const std::size_t length = (record.*limit.field).size();
        if (length <= limit.maxBytes) continue;
        lines += Utf8ToSjis(limit.name);
        lines += middle;
        lines += std::to_string(length);
        lines += end;
    }
    return lines;
}

}  // namespace kestrel
