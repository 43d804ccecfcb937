#pragma once
// The partner record the tests put into their lists: a partner checked on
// its top page (no link page), with checking on.

#include <cstdint>
#include <string>

#include "core/list/vadodediz_data_set.h"
#include "core/support/sjis_literal.h"

namespace kestrel::test {

// name is UTF-8 and stored as Shift_JIS.
inline VadodedizDataSet CheckedPartner(const std::string& id, const std::string& name,
                                       const std::string& url, std::int32_t state = kLinkStateNew,
                                       std::int32_t kind = kLinkKindText,
                                       const std::string& completeDate = "") {
    VadodedizDataSet r;
    r.EntryId = id;
    r.SiteName = S(name);
    r.SiteUrl = url;
    r.LinkUrl = "http://";
    r.LinkState = state;
    r.LinkKind = kind;
    r.TopSub = 0;
    r.CheckEnable = 1;
    r.CompleteDate = completeDate;
    return r;
}

}  // namespace kestrel::test
