#include "core/list/partner.h"

namespace kestrel {
namespace {

// The texts of both types in slot order.
template <typename Record, typename Visit>
void EachText(Record& record, Visit&& visit) {
    visit(record.EntryId);
    visit(record.EntryDate);
    visit(record.SiteName);
    visit(record.CatchCopy);
    visit(record.MasterName);
    visit(record.SiteUrl);
    visit(record.LinkUrl);
    visit(record.MailAddress);
    visit(record.ContactForm);
    visit(record.BannerUrl);
    visit(record.Summary);
    visit(record.CompleteDate);
    visit(record.Note);
    visit(record.HailDate);
}

}  // namespace

std::int32_t Partner::InsertBoxId(int place) const {
    if (place < 0 || place >= 4) return 0;
    const std::int32_t id = InsertBox[static_cast<std::size_t>(place)];
    return id > 0 ? id : 0;
}

Partner ToPartner(const VadodedizDataSet& record) {
    Partner p;
    int slot = 0;
    EachText(p, [&](std::string& text) { text = record.Text(slot++); });
    p.State = static_cast<LinkState>(record.LinkState);
    p.Kind = static_cast<LinkKind>(record.LinkKind);
    p.Page = static_cast<TopSub>(record.TopSub);
    p.CheckEnable = record.CheckEnable;
    p.ThankMail = record.ThankMail;
    p.WhichHail = record.WhichHail;
    p.InsertBox = {record.InsertBox1, record.InsertBox2, record.InsertBox3, record.InsertBox4};
    return p;
}

VadodedizDataSet ToDataSet(const Partner& partner) {
    VadodedizDataSet r;
    int slot = 0;
    EachText(partner, [&](const std::string& text) { r.Text(slot++) = text; });
    r.LinkState = partner.State;
    r.LinkKind = partner.Kind;
    r.TopSub = partner.Page;
    r.CheckEnable = partner.CheckEnable;
    r.ThankMail = partner.ThankMail;
    r.WhichHail = partner.WhichHail;
    r.InsertBox1 = partner.InsertBox[0];
    r.InsertBox2 = partner.InsertBox[1];
    r.InsertBox3 = partner.InsertBox[2];
    r.InsertBox4 = partner.InsertBox[3];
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

}  // namespace kestrel
