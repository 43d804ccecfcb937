/*
 * Builds the value-only pieces of result lines: the before-state label, the parenthesised entry
 * ID, the fixed-column display line and the progress label. Each Engine_ variant records its
 * function id and then delegates to the plain version.
 */
#include "core/check/result_lines.h"

#include "core/check/check_texts.h"
#include "core/list/vadodediz_data_set.h"
#include "core/text/sjis.h"
#include "core/util/function_id.h"

namespace kestrel {

// Returns a reference to text held by CheckTexts(). Any state not listed, such as -1, gets the
// unset label.
const std::string& BeforeLinkStateLabel(std::int32_t linkState) {
    const LinkCheckTexts& t = CheckTexts();
    switch (linkState) {
        case kLinkStateNew:
            return t.BeforeNew;
        case kLinkStateApplied:
            return t.BeforeApplied;
        case kLinkStateListed:
            return t.BeforeListed;
        case kLinkStateNotListed:
            return t.BeforeNotListed;
        case kLinkStateUnclear:
            return t.BeforeUnclear;
        default:
            return t.BeforeUnset;
    }
}

std::string EntryIdText(std::string_view entryId) {
    std::string out;
    // Three extra bytes make room for "(" and ") ".
    out.reserve(entryId.size() + 3);
    out += '(';
    out += entryId;
    out += ") ";
    return out;
}

std::string Engine_GetBeforeLinkStateString(std::int32_t linkState) {
    SetCurrentFunctionId(kFnEngineGetBeforeLinkStateString);
    // Copies the shared label into a new string.
    return BeforeLinkStateLabel(linkState);
}

std::string Engine_GetEntryIdString(std::string_view entryId) {
    SetCurrentFunctionId(kFnEngineGetEntryIdString);
    return EntryIdText(entryId);
}

std::string Engine_PrepareTenkenDisplayString(std::string_view code, std::string_view middle,
                                              std::string_view name) {
    SetCurrentFunctionId(kFnEnginePrepareTenkenDisplayString);
    constexpr std::size_t kCodeWidth = 28;
    constexpr std::size_t kNameWidth = 60;
    constexpr std::size_t kNameCut = 56;
    std::string out = FixedField(code, kCodeWidth);
    out += ": ";
    out += middle;
    // For a 70-byte name, the first 56 bytes plus " ..." give 60 bytes, the same width as the
    // column a short name is fitted to.
    if (name.size() > kNameWidth) {
        out += name.substr(0, kNameCut);
        out += " ...";
    } else {
        out += FixedField(name, kNameWidth);
    }
    return out;
}

std::string ProgressLabelText(std::string_view text) {
    constexpr std::size_t kMaxBytes = 48;
    constexpr std::size_t kCut = 45;
    // A 48-byte text is kept as is. A 50-byte text becomes 45 bytes plus "...", which is 48 bytes
    // again.
    if (text.size() <= kMaxBytes) return std::string(text);
    std::string out(text.substr(0, kCut));
    out += "...";
    return out;
}

}  // namespace kestrel
