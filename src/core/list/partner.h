#pragma once
// A partner as a value: the record's texts (Shift_JIS) and its numbers as
// what they mean. The store hands partners out and takes them back by their
// PartnerId, which stays the same while the record is in the store, however
// records before it come and go.

#include <array>
#include <compare>
#include <cstdint>
#include <string>

#include "core/list/vadodediz_data_set.h"

namespace kestrel {

// A record's identity in its store; the default value names no record.
struct PartnerId {
    std::uint32_t value = 0;

    explicit operator bool() const { return value != 0; }
    friend auto operator<=>(PartnerId, PartnerId) = default;
};
inline constexpr PartnerId kNoPartner{};

struct Partner {
    std::string EntryId;
    std::string EntryDate;
    std::string SiteName;
    std::string CatchCopy;
    std::string MasterName;
    std::string SiteUrl;
    std::string LinkUrl;
    std::string MailAddress;
    std::string ContactForm;
    std::string BannerUrl;
    std::string Summary;
    std::string CompleteDate;
    std::string Note;
    std::string HailDate;

    LinkState State = kLinkStateNone;
    LinkKind Kind = kLinkKindNone;
    TopSub Page = kTopSubNone;     // which of the user's pages the partner links from
    std::int32_t CheckEnable = 0;  // 1: the link check looks at this partner
    std::uint8_t ThankMail = 0;    // not 0: the thank-you mail went out
    std::int32_t WhichHail = 0;    // 1 the user asked first, 2 the partner did
    std::array<std::int32_t, 4> InsertBox{0, 0, 0, 0};  // IDs of the insert-box rows

    bool Checked() const { return CheckEnable == 1; }
    // The insert-box ID of place 0..3, 0 when the place is not set.
    std::int32_t InsertBoxId(int place) const;

    friend bool operator==(const Partner&, const Partner&) = default;
};

// Calls visit with each text of a Partner or a VadodedizDataSet, in slot order.
template <typename Record, typename Visit>
void EachPartnerText(Record& record, Visit&& visit) {
    for (auto* text : {&record.EntryId, &record.EntryDate, &record.SiteName, &record.CatchCopy,
                       &record.MasterName, &record.SiteUrl, &record.LinkUrl, &record.MailAddress,
                       &record.ContactForm, &record.BannerUrl, &record.Summary,
                       &record.CompleteDate, &record.Note, &record.HailDate})
        visit(*text);
}

Partner ToPartner(const VadodedizDataSet& record);
VadodedizDataSet ToDataSet(const Partner& partner);
// The numbers as the store keeps them, and back.
VadodedizNumbers NumbersOf(const Partner& partner);
void SetNumbers(Partner& partner, const VadodedizNumbers& numbers);

}  // namespace kestrel
