#pragma once
// The conversion tags of fixed documents (#user_sitename#, #party_name# ...):
// each tag in a body is replaced by a field of the user site or of the
// partner.

#include <string>
#include <string_view>

#include "core/list/partner.h"
#include "core/settings/insert_box_list.h"
#include "core/settings/user_site.h"

namespace kestrel {

inline constexpr int kConvertTagCount = 24;
// A tag name holds at most 17 bytes between its two number signs.
inline constexpr std::size_t kTagNameMaxBytes = 17;

// The tag-list text: one line per tag (CR LF separated), the tag padded with
// blanks to 20 characters and followed by its caption (Shift_JIS).
std::string ConvertTagListText();

// The partner's webmaster name cut before its first half-width "("; the
// site name when the webmaster name is empty.
std::string PartyName(std::string_view masterName, std::string_view siteName);

class TagConverter final {
public:
    TagConverter(const UserSite& site, const InsertBoxList& insertBoxes)
        : m_site(site), m_insertBoxes(insertBoxes) {}

    // The body with every tag replaced by its value for the partner. Values
    // are not scanned again.
    std::string Convert(std::string_view body, const Partner& partner) const;

private:
    // The value of tag name (without the number signs); false when name is no tag.
    bool Value(std::string_view name, const Partner& partner, std::string& out) const;

    const UserSite& m_site;
    const InsertBoxList& m_insertBoxes;
};

}  // namespace kestrel
