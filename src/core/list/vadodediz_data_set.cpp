#include "core/list/vadodediz_data_set.h"

#include <stdexcept>

namespace kestrel {
namespace {

// The text members in slot order.
constexpr std::string VadodedizDataSet::*kTextSlots[VadodedizDataSet::kTextCount] = {
    &VadodedizDataSet::EntryId,   &VadodedizDataSet::EntryDate,   &VadodedizDataSet::SiteName,
    &VadodedizDataSet::CatchCopy, &VadodedizDataSet::MasterName,  &VadodedizDataSet::SiteUrl,
    &VadodedizDataSet::LinkUrl,   &VadodedizDataSet::MailAddress, &VadodedizDataSet::ContactForm,
    &VadodedizDataSet::BannerUrl, &VadodedizDataSet::Summary,     &VadodedizDataSet::CompleteDate,
    &VadodedizDataSet::Note,      &VadodedizDataSet::HailDate,
};

void CheckSlot(int slot) {
    if (slot < 0 || slot >= VadodedizDataSet::kTextCount)
        throw std::out_of_range("VadodedizDataSet: text slot out of range");
}

}  // namespace

std::string& VadodedizDataSet::Text(int slot) {
    CheckSlot(slot);
    return this->*kTextSlots[slot];
}

const std::string& VadodedizDataSet::Text(int slot) const {
    CheckSlot(slot);
    return this->*kTextSlots[slot];
}

VadodedizNumbers NumbersOf(const VadodedizDataSet& record) {
    VadodedizNumbers n;
    n.LinkKind = record.LinkKind;
    n.LinkState = record.LinkState;
    n.TopSub = record.TopSub;
    n.CheckEnable = record.CheckEnable;
    n.ThankMail = record.ThankMail;
    n.WhichHail = record.WhichHail;
    n.InsertBox = {record.InsertBox1, record.InsertBox2, record.InsertBox3, record.InsertBox4};
    return n;
}

}  // namespace kestrel
