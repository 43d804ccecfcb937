/*
 * Picks the partners to be reached through their web pages, steps through them, and decides what
 * the mail button does. BuildWriteSequence reads rows in display order from the store and keeps
 * those with no mail address and a usable URL. WriteSequence moves a position over that list.
 * DecideMailButton checks selection, data and mode in a fixed order.
 */
#include "core/contact/write_support.h"

#include <algorithm>

#include "core/list/display_order.h"
#include "core/url/url_utils.h"

namespace kestrel {
std::vector<WriteTarget> BuildWriteSequence(const VadodedizDataSource& store,
                                            const DisplayOrder& order, int first, int last) {
    std::vector<WriteTarget> targets;
    // Rows are 1-based and clamped to the order's count, so first 0 and last 100 over 10 rows
    // reads rows 1 to 10; first above last gives an empty list.
    first = std::max(first, 1);
    last = std::min(last, order.Count());
    for (int row = first; row <= last; ++row) {
        const std::int32_t index = order.IndexOfRow(store, row);
        // A partner with a mail address is skipped, since it is reached by mail instead.
        if (index < 0 || !store.TextAt(kSlotMailAddress, index).empty()) continue;
        std::string_view url = store.TextAt(kSlotContactForm, index);
        // The contact form URL is preferred; the site URL is used only when the form URL is unset.
        if (IsUrlUnset(url)) url = store.TextAt(kSlotSiteUrl, index);
        if (IsUrlUnset(url) || !IsBrowsableUrl(url)) continue;
        targets.push_back({row, std::string(store.TextAt(kSlotSiteName, index)), std::string(url)});
    }
    return targets;
}

WriteSequence::Step WriteSequence::Next() {
    // The position stays within 0 to Size() - 1; at the last target it does not move.
    if (m_position + 1 >= Size()) return Step::kAtEnd;
    ++m_position;
    return Step::kMoved;
}

WriteSequence::Step WriteSequence::Back() {
    if (m_position <= 0) return Step::kAtStart;
    --m_position;
    return Step::kMoved;
}

MailButtonAction DecideMailButton(int selectedRows, int partners, std::int32_t mode,
                                  std::string_view mailAddress) {
    // The order matters: more than one selected row is refused before the partner count is
    // checked, and web mail and BBS modes are chosen before a mail address is required. Any other
    // mode value falls through to kSendMail.
    if (selectedRows > 1) return MailButtonAction::kOneRowOnly;
    if (partners < 1) return MailButtonAction::kNoData;
    if (mode == kMailButtonWebMail) return MailButtonAction::kWebMail;
    if (mode == kMailButtonBbs) return MailButtonAction::kUserBBS;
    if (mailAddress.empty()) return MailButtonAction::kNoMailAddress;
    if (mode == kMailButtonSystemMailer) return MailButtonAction::kMailProgram;
    if (mode == kMailButtonOutlook) return MailButtonAction::kOutlook;
    return MailButtonAction::kSendMail;
}

}  // namespace kestrel
