#pragma once
// The field choices of the import column lists, the filters applied to the
// values they receive, and the check of a set of choices.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

// A column's field, in the order of the column lists.
enum ImportField : std::int32_t {
    kImportNone = 0,           // なし
    kImportSiteName = 1,       // サイト名
    kImportCatchCopy = 2,      // ｻﾌﾞﾀｲﾄﾙ
    kImportMasterName = 3,     // 管理人名
    kImportSiteUrl = 4,        // トップURL
    kImportLinkUrl = 5,        // リンクURL
    kImportBannerUrl = 6,      // バナーURL
    kImportContactForm = 7,    // 掲示板URL
    kImportMailAddress = 8,    // ﾒｰﾙｱﾄﾞﾚｽ
    kImportEntryDate = 9,      // 登録日
    kImportHailDate = 10,      // 申請日
    kImportCompleteDate = 11,  // 掲載日
    kImportSummary = 12,       // ｻｲﾄ説明
    kImportNote = 13,          // 備考
};
inline constexpr int kImportFieldCount = 14;
// Columns of a file (or of the alignment grid) that can be given a field.
inline constexpr int kImportColumns = 16;

using ImportChoices = std::array<std::int32_t, kImportColumns>;

enum class ImportFilter { kNone, kUrl, kMail, kDate };

struct ImportFieldRule {
    int slot;           // text slot of the record (TextSlot), -1 for なし
    std::size_t cutTo;  // bytes
    ImportFilter filter;
};
const ImportFieldRule& ImportRuleOf(std::int32_t field);

// The captions of the 14 choices as Shift_JIS, in list order.
std::span<const std::string> ImportFieldCaptions();
// The choice whose caption (Shift_JIS) is caption.
std::optional<std::int32_t> ImportFieldOfCaption(std::string_view caption);

// The separator of several 備考 columns ("、").
inline constexpr std::string_view kNoteSeparator = "\x81\x41";
inline constexpr std::size_t kNoteCutTo = 128;

// Filters: the value, or an empty text when it does not pass.
// URL: longer than 5 bytes and beginning with "http:", or longer than 6 and
// beginning with "https:" (any case).
std::string FilterImportUrl(std::string_view value);
// Mail: longer than 2 bytes and holding "@"; a "mailto:" in front (any case)
// of a value longer than 10 bytes is removed.
std::string FilterImportMail(std::string_view value);
// Date: 8 to 10 bytes of digits "YYYY/M/D" with one- or two-digit month and
// day, written as YYYY/MM/DD.
std::string FilterImportDate(std::string_view value);
// The value cut and filtered as the field's rule says.
std::string ApplyImportRule(std::int32_t field, std::string_view value);

// The checks of the choices before an import, in their order.
enum class ImportChoiceCheck : int {
    kOk = 0,
    kOverlap = 1,   // two columns share a choice other than なし and 備考
    kNoChoice = 2,  // every column is なし
};
ImportChoiceCheck CheckImportChoices(const ImportChoices& choices);

}  // namespace kestrel
