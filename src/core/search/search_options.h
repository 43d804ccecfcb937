#pragma once
// A search condition from named options, as a script gives them: one option
// per field of the search window. Texts come as UTF-8 and are matched after
// conversion to Shift_JIS; ranges are "LOW" or "LOW..HIGH"; the lists take
// the window's item indices (the insert box the row of the insert-box list).
//
//   site-name catch-copy master-name site-url link-url mail-address
//   contact-form banner-url summary note          texts
//   entry-id entry-date hail-date complete-date    ranges
//   link-state link-kind top-sub check-enable thank-mail which-hail
//   insert-box                                     item indices

#include <span>
#include <string>
#include <string_view>

#include "core/list/vadodediz_search_condition.h"
#include "core/settings/insert_box_list.h"

namespace kestrel {

// The option names above, without "--".
std::span<const std::string_view> SearchOptionNames();
bool IsSearchOptionName(std::string_view name);

// Sets the criterion of option name from utf8Value. Returns an empty text
// when done, otherwise why the value cannot be used (too long for the
// window's field, a character Shift_JIS lacks, an empty text or lower bound, an
// index outside the list); the condition is then unchanged.
std::string ApplySearchOption(std::string_view name, std::string_view utf8Value,
                              const InsertBoxList& boxes, VadodedizSearchCondition& condition);

}  // namespace kestrel
