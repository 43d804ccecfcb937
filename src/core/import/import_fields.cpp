/*
 * Keeps one rule per import field, in enum order: the record text slot that takes the value, a
 * byte cap, and a filter. ApplyImportRule cuts a value with SjisCut and then runs the filter, and
 * a value that fails comes back empty. Captions are built once as Shift_JIS and matched by
 * position, so a caption's index is its field. CheckImportChoices vets a column set before a row
 * import uses it.
 */
#include "core/import/import_fields.h"

#include <vector>

#include "core/list/vadodediz_data_source.h"
#include "core/text/codec.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

// ImportRuleOf indexes this array by field, so its order must match ImportField; the なし entry's
// slot of -1 makes its values vanish.
constexpr ImportFieldRule kRules[kImportFieldCount] = {
    {-1, 0, ImportFilter::kNone},
    {kSlotSiteName, 64, ImportFilter::kNone},
    {kSlotCatchCopy, 255, ImportFilter::kNone},
    {kSlotMasterName, 64, ImportFilter::kNone},
    {kSlotSiteUrl, 255, ImportFilter::kUrl},
    {kSlotLinkUrl, 255, ImportFilter::kUrl},
    {kSlotBannerUrl, 255, ImportFilter::kUrl},
    {kSlotContactForm, 255, ImportFilter::kUrl},
    {kSlotMailAddress, 128, ImportFilter::kMail},
    {kSlotEntryDate, 10, ImportFilter::kDate},
    {kSlotHailDate, 10, ImportFilter::kDate},
    {kSlotCompleteDate, 10, ImportFilter::kDate},
    {kSlotSummary, 255, ImportFilter::kNone},
    {kSlotNote, kNoteCutTo, ImportFilter::kNone},
};

bool IsDigits(std::string_view s) {
    // An empty part fails, so "2024//5" is rejected.
    if (s.empty()) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

const ImportFieldRule& ImportRuleOf(std::int32_t field) {
    // Out-of-range fields get the なし rule, so their values are dropped rather than read past the
    // table.
    if (field < 0 || field >= kImportFieldCount) return kRules[kImportNone];
    return kRules[field];
}

std::span<const std::string> ImportFieldCaptions() {
    // Built on the first call only; every later call returns the same vector.
    static const std::vector<std::string> captions = [] {
        std::vector<std::string> out;
        for (const char* utf8 :
             {"なし", "サイト名", "ｻﾌﾞﾀｲﾄﾙ", "管理人名", "トップURL", "リンクURL", "バナーURL",
              "掲示板URL", "ﾒｰﾙｱﾄﾞﾚｽ", "登録日", "申請日", "掲載日", "ｻｲﾄ説明", "備考"})
            out.push_back(Utf8ToSjis(utf8));
        return out;
    }();
    return captions;
}

std::optional<std::int32_t> ImportFieldOfCaption(std::string_view caption) {
    const auto captions = ImportFieldCaptions();
    for (std::size_t i = 0; i < captions.size(); ++i)
        if (captions[i] == caption) return static_cast<std::int32_t>(i);
    return std::nullopt;
}

std::string FilterImportUrl(std::string_view value) {
    if (value.size() > 5 && StartsWithNoCase(value, "http:")) return std::string(value);
    if (value.size() > 6 && StartsWithNoCase(value, "https:")) return std::string(value);
    return {};
}

std::string FilterImportMail(std::string_view value) {
    if (value.size() <= 2 || !SjisContains(value, "@")) return {};
    // "mailto:a@b" is exactly 10 bytes, so it is kept whole; "mailto:ab@c" loses its first 7
    // bytes.
    if (value.size() > 10 && StartsWithNoCase(value, "mailto:")) value.remove_prefix(7);
    return std::string(value);
}

std::string FilterImportDate(std::string_view value) {
    if (value.size() < 8 || value.size() > 10) return {};
    const std::size_t first = value.find('/');
    // The first slash must sit at index 4, which forces a four-character year.
    if (first != 4) return {};
    const std::size_t second = value.find('/', first + 1);
    // For example, "2024/1/5" becomes "2024/01/05", while "2024/1/5/6" fails because its day part
    // "5/6" is not all digits.
    if (second == std::string_view::npos) return {};
    const std::string_view year = value.substr(0, first);
    const std::string_view month = value.substr(first + 1, second - first - 1);
    const std::string_view day = value.substr(second + 1);
    if (!IsDigits(year) || !IsDigits(month) || !IsDigits(day)) return {};
    // Rejects parts of three or more digits, such as "2024/123/4".
    if (month.size() > 2 || day.size() > 2) return {};
    std::string out(year);
    out += '/';
    if (month.size() == 1) out += '0';
    out += month;
    out += '/';
    if (day.size() == 1) out += '0';
    out += day;
    return out;
}

std::string ApplyImportRule(std::int32_t field, std::string_view value) {
    const ImportFieldRule& rule = ImportRuleOf(field);
    if (rule.slot < 0) return {};
    // The value is cut before it is filtered, so a long URL is shortened to 255 bytes and then
    // checked by its prefix.
    const std::string cut =
        value.size() > rule.cutTo ? SjisCut(value, rule.cutTo) : std::string(value);
    switch (rule.filter) {
        case ImportFilter::kUrl:
            return FilterImportUrl(cut);
        case ImportFilter::kMail:
            return FilterImportMail(cut);
        case ImportFilter::kDate:
            return FilterImportDate(cut);
        case ImportFilter::kNone:
            break;
    }
    return cut;
}

ImportChoiceCheck CheckImportChoices(const ImportChoices& choices) {
    bool seen[kImportFieldCount] = {};
    bool any = false;
    for (const std::int32_t choice : choices) {
        // なし and unknown numbers are ignored; 備考 still counts as a choice but may repeat, because
        // its columns are joined.
        if (choice <= kImportNone || choice >= kImportFieldCount) continue;
        any = true;
        if (choice == kImportNote) continue;
        // For example, {1, 13, 13} passes and {1, 1} gives kOverlap.
        if (seen[choice]) return ImportChoiceCheck::kOverlap;
        seen[choice] = true;
    }
    return any ? ImportChoiceCheck::kOk : ImportChoiceCheck::kNoChoice;
}

}  // namespace kestrel
