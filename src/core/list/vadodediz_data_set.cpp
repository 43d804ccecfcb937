/*
 * Maps the fourteen text slots of a partner record to its members, so that code can walk texts by
 * number. It also packs the record's ten numbers into VadodedizNumbers, where the four insert-box
 * places form an array, and unpacks them again.
 */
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

// Throws std::out_of_range for any slot outside 0..13, so Text never indexes past kTextSlots.
void CheckSlot(int slot) {
    if (slot < 0 || slot >= VadodedizDataSet::kTextCount)
        throw std::out_of_range("VadodedizDataSet: text slot out of range");
}

}  // namespace

// Goes through the member-pointer table, so slot 2 yields SiteName and slot 13 yields HailDate.
std::string& VadodedizDataSet::Text(int slot) {
    CheckSlot(slot);
    return this->*kTextSlots[slot];
}

const std::string& VadodedizDataSet::Text(int slot) const {
    CheckSlot(slot);
    return this->*kTextSlots[slot];
}

// The fields are copied one by one, because the record keeps four separate insert-box members
// where VadodedizNumbers keeps one array.
VadodedizNumbers NumbersOf(const VadodedizDataSet& record) {
    VadodedizNumbers n;
    n.LinkKind = record.LinkKind;
    n.LinkState = record.LinkState;
    n.TopSub = record.TopSub;
    n.CheckEnable = record.CheckEnable;
    n.ThankMail = record.ThankMail;
    n.WhichHail = record.WhichHail;
    // Insert box places 1..4 become array elements 0..3.
    n.InsertBox = {record.InsertBox1, record.InsertBox2, record.InsertBox3, record.InsertBox4};
    return n;
}

// Writes all ten numbers; the record's texts stay as they are.
void SetNumbers(VadodedizDataSet& record, const VadodedizNumbers& n) {
    record.LinkKind = n.LinkKind;
    record.LinkState = n.LinkState;
    record.TopSub = n.TopSub;
    record.CheckEnable = n.CheckEnable;
    record.ThankMail = n.ThankMail;
    record.WhichHail = n.WhichHail;
    record.InsertBox1 = n.InsertBox[0];
    record.InsertBox2 = n.InsertBox[1];
    record.InsertBox3 = n.InsertBox[2];
    record.InsertBox4 = n.InsertBox[3];
}

}  // namespace kestrel
