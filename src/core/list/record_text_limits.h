#pragma once
// The byte limits of a partner record's texts as the record editor applies
// them, and the check its "更新" runs before it writes a row: one line per
// text over its limit, naming the field and the text's length in bytes.

#include <cstddef>
#include <string>

#include "core/list/vadodediz_data_set.h"

namespace kestrel {

// Input limits of the editor's boxes (Shift_JIS bytes).
inline constexpr std::size_t kSiteNameMaxBytes = 64;
inline constexpr std::size_t kCatchCopyMaxBytes = 255;
inline constexpr std::size_t kMasterNameMaxBytes = 64;
inline constexpr std::size_t kUrlMaxBytes = 255;  // the four URL boxes and the mail address box
inline constexpr std::size_t kHailDateMaxBytes = 10;
inline constexpr std::size_t kSummaryMaxBytes = 255;
inline constexpr std::size_t kNoteMaxBytes = 128;
// The mail address box accepts kUrlMaxBytes, but a longer address than this
// is refused on "更新".
inline constexpr std::size_t kMailAddressMaxBytes = 128;

// The error lines (Shift_JIS, each ending in "\n") for the texts of record
// over their limits, in this order: site name, subtitle, webmaster name, top
// page URL, link page URL, mail address, BBS/mail form URL, banner URL,
// description, note. Empty when every text fits. The other texts are not
// checked.
std::string RecordTextLengthErrors(const VadodedizDataSet& record);

}  // namespace kestrel
