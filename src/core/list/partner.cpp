/*
 * Converts partner records between the store's row form (VadodedizDataSet texts plus
 * VadodedizNumbers) and the typed Partner value. Texts pass slot by slot through EachPartnerText,
 * and numbers pass through VadodedizNumbers, where the three codes are cast to their enums.
 */
#include "core/list/partner.h"

namespace kestrel {

std::int32_t Partner::InsertBoxId(int place) const {
    // Places outside 0..3 and IDs of zero or below both give 0, so a caller tests for 0 only.
    if (place < 0 || place >= 4) return 0;
    const std::int32_t id = InsertBox[static_cast<std::size_t>(place)];
    return id > 0 ? id : 0;
}

Partner ToPartner(const VadodedizDataSet& record) {
    Partner p;
    int slot = 0;
    // slot counts up with each visit, so the Partner's k-th text takes the record's slot k;
    // EachPartnerText and the slot order of VadodedizDataSet must list the texts alike.
    EachPartnerText(p, [&](std::string& text) { text = record.Text(slot++); });
    SetNumbers(p, NumbersOf(record));
    return p;
}

VadodedizDataSet ToDataSet(const Partner& partner) {
    VadodedizDataSet r;
    int slot = 0;
    EachPartnerText(partner, [&](const std::string& text) { r.Text(slot++) = text; });
    SetNumbers(r, NumbersOf(partner));
    return r;
}

VadodedizNumbers NumbersOf(const Partner& partner) {
    VadodedizNumbers n;
    n.LinkKind = partner.Kind;
    n.LinkState = partner.State;
    n.TopSub = partner.Page;
    n.CheckEnable = partner.CheckEnable;
    n.ThankMail = partner.ThankMail;
    n.WhichHail = partner.WhichHail;
    n.InsertBox = partner.InsertBox;
    return n;
}

void SetNumbers(Partner& partner, const VadodedizNumbers& n) {
    // The casts keep any number, also one that no enumerator names.
    partner.State = static_cast<LinkState>(n.LinkState);
    partner.Kind = static_cast<LinkKind>(n.LinkKind);
    partner.Page = static_cast<TopSub>(n.TopSub);
    partner.CheckEnable = n.CheckEnable;
    partner.ThankMail = n.ThankMail;
    partner.WhichHail = n.WhichHail;
    partner.InsertBox = n.InsertBox;
}

}  // namespace kestrel
