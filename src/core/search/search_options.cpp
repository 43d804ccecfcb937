/*
 * Turns one named script option into one criterion of a search condition. Each option sits in one
 * of three constexpr tables (texts, ranges, lists) that reach the condition's fields through
 * member pointers. ApplySearchOption looks the name up in each table in turn, checks and converts
 * the UTF-8 value, and writes the fields only after every check has passed. kNames gathers all 21
 * names in table order for SearchOptionNames and IsSearchOptionName.
 */
#include "core/search/search_options.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "core/text/codec.h"

namespace kestrel {
namespace {

using Condition = VadodedizSearchCondition;

// One text field: the option name, the condition member it fills and the most Shift_JIS bytes it
// may hold.
struct TextOption {
    std::string_view name;
    std::string Condition::*field;
    std::size_t limit;  // bytes, as the window's edit field
};

constexpr TextOption kTexts[] = {
    {"site-name", &Condition::SiteName, 64},        {"catch-copy", &Condition::CatchCopy, 64},
    {"master-name", &Condition::MasterName, 64},    {"site-url", &Condition::SiteUrl, 255},
    {"link-url", &Condition::LinkUrl, 255},         {"mail-address", &Condition::MailAddress, 128},
    {"contact-form", &Condition::ContactForm, 255}, {"banner-url", &Condition::BannerUrl, 255},
    {"summary", &Condition::Summary, 255},          {"note", &Condition::Note, 255},
};

struct RangeOption {
    std::string_view name;
    std::string Condition::*low;
    std::string Condition::*high;
    std::size_t limit;
};

constexpr RangeOption kRanges[] = {
    {"entry-id", &Condition::EntryIdLow, &Condition::EntryIdHigh, 14},
    {"entry-date", &Condition::EntryDateLow, &Condition::EntryDateHigh, 10},
    {"hail-date", &Condition::HailDateLow, &Condition::HailDateHigh, 10},
    {"complete-date", &Condition::CompleteDateLow, &Condition::CompleteDateHigh, 10},
};

struct ListOption {
    std::string_view name;
    bool Condition::*use;
    int items;  // the window's list length; 0: the insert-box list
};

// items bounds the accepted index, so link-state takes 0 to 4; insert-box's 0 makes the check use
// the insert-box list's row count.
constexpr ListOption kLists[] = {
    {"link-state", &Condition::UseLinkState, 5}, {"link-kind", &Condition::UseLinkKind, 8},
    {"top-sub", &Condition::UseTopSub, 3},       {"check-enable", &Condition::UseCheckEnable, 2},
    {"thank-mail", &Condition::UseThankMail, 2}, {"which-hail", &Condition::UseWhichHail, 3},
    {"insert-box", &Condition::UseInsertBox, 0},
};

// Built at compile time in table order, so the texts come first and insert-box comes last.
constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kTexts) + std::size(kRanges) + std::size(kLists)> n{};
    std::size_t i = 0;
    for (const auto& o : kTexts) n[i++] = o.name;
    for (const auto& o : kRanges) n[i++] = o.name;
    for (const auto& o : kLists) n[i++] = o.name;
    return n;
}();

// The Shift_JIS form of a UTF-8 value; false with a reason when a character
// has no Shift_JIS form or the text is longer than limit bytes.
bool ToSjis(std::string_view utf8, std::size_t limit, std::string& sjis, std::string& reason) {
    // Utf8ToSjis writes '?' for each character it cannot convert, so more '?' in the result than
    // in the input means something was replaced; a '?' the user typed is counted on both sides and
    // passes.
    sjis = Utf8ToSjis(utf8);
    if (std::count(sjis.begin(), sjis.end(), '?') != std::count(utf8.begin(), utf8.end(), '?')) {
        reason = "has a character that Shift_JIS lacks";
        return false;
    }
    // The limit counts converted bytes, not characters: 33 kanji are 66 bytes and fail a limit of
    // 64.
    if (sjis.size() > limit) {
        reason = "is longer than " + std::to_string(limit) + " bytes in Shift_JIS";
        return false;
    }
    return true;
}

// Fail("note", "", "is empty") gives: --note "": is empty
std::string Fail(std::string_view name, std::string_view value, std::string_view reason) {
    return "--" + std::string(name) + " \"" + std::string(value) + "\": " + std::string(reason);
}

// Only the use flag is reached by member pointer; the value goes to the member chosen by name, and
// any name other than the six tested falls to the insert box.
void SetListValue(Condition& c, std::string_view name, int item, std::int32_t insertBoxId) {
    if (name == "link-state")
        c.LinkState = item;
    else if (name == "link-kind")
        c.LinkKind = item;
    else if (name == "top-sub")
        c.TopSub = item;
    else if (name == "check-enable")
        c.CheckEnable = item;
    else if (name == "thank-mail")
        c.ThankMail = item != 0 ? 1 : 0;
    else if (name == "which-hail")
        c.WhichHail = item;
    else
        c.InsertBox = insertBoxId;
}

}  // namespace

std::span<const std::string_view> SearchOptionNames() {
    return kNames;
}

bool IsSearchOptionName(std::string_view name) {
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

std::string ApplySearchOption(std::string_view name, std::string_view utf8Value,
                              const InsertBoxList& boxes, Condition& condition) {
    std::string reason;
    // Names are unique across the three tables, so the first match returns and the later loops are
    // skipped.
    for (const TextOption& o : kTexts) {
        if (o.name != name) continue;
        if (utf8Value.empty()) return Fail(name, utf8Value, "is empty");
        std::string sjis;
        if (!ToSjis(utf8Value, o.limit, sjis, reason)) return Fail(name, utf8Value, reason);
        condition.*o.field = std::move(sjis);
        return {};
    }
    for (const RangeOption& o : kRanges) {
        if (o.name != name) continue;
        // Splits at the first "..": "10..20" gives low "10" and high "20"; "10" gives the whole
        // text as low and an empty high; "..20" leaves low empty and fails.
        const std::size_t dots = utf8Value.find("..");
        const std::string_view lowText = utf8Value.substr(0, dots);
        const std::string_view highText =
            dots == std::string_view::npos ? std::string_view() : utf8Value.substr(dots + 2);
        if (lowText.empty()) return Fail(name, utf8Value, "the lower bound is missing");
        std::string low, high;
        // Both bounds must convert before either is stored; an empty high converts to an empty
        // text and so clears an earlier upper bound.
        if (!ToSjis(lowText, o.limit, low, reason) || !ToSjis(highText, o.limit, high, reason))
            return Fail(name, utf8Value, reason);
        condition.*o.low = std::move(low);
        condition.*o.high = std::move(high);
        return {};
    }
    for (const ListOption& o : kLists) {
        if (o.name != name) continue;
        const int items = o.items > 0 ? o.items : boxes.RowCount();
        int item = -1;
        // from_chars takes no leading space or '+', and "3x" stops before "x", so the end check
        // refuses it; -1 parses but fails item < 0.
        const auto [end, ec] =
            std::from_chars(utf8Value.data(), utf8Value.data() + utf8Value.size(), item);
        if (ec != std::errc() || end != utf8Value.data() + utf8Value.size() || item < 0 ||
            item >= items)
            return Fail(name, utf8Value, "must be an index from 0 to " + std::to_string(items - 1));
        condition.*o.use = true;
        // The insert box is stored as the ID of the chosen row; the other lists pass 0, which
        // SetListValue does not use for them.
        SetListValue(condition, name, item, o.items > 0 ? 0 : boxes.IdOfRow(item));
        return {};
    }
    // Reached only when no table holds name; the condition is untouched.
    return "unknown option --" + std::string(name);
}

}  // namespace kestrel
