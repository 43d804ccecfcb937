#pragma once
// What a link-check run tells about each partner it checked: the typed
// result, after the run applied it to the document and appended its lines to
// the result log. Called on the thread that owns the document (the window's
// thread, or the command-line tool's). The check history listens here.

#include "core/check/partner_check_result.h"

namespace kestrel {

class PartnerCheckListener {
public:
    virtual ~PartnerCheckListener() = default;
    virtual void OnPartnerChecked(const PartnerCheckResult& result) = 0;
};

}  // namespace kestrel
