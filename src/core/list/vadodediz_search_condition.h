#pragma once
// The condition of the store's searches: 18 texts, seven values and their
// seven enable flags.

#include <cstdint>
#include <string>

namespace kestrel {

struct VadodedizSearchCondition {
    std::string EntryIdLow, EntryIdHigh;
    std::string EntryDateLow, EntryDateHigh;
    std::string SiteName;
    std::string CatchCopy;
    std::string MasterName;
    std::string SiteUrl;
    std::string LinkUrl;
    std::string MailAddress;
    std::string ContactForm;
    std::string BannerUrl;
    std::string Summary;
    std::string CompleteDateLow, CompleteDateHigh;
    std::string Note;
    std::string HailDateLow, HailDateHigh;

    std::int32_t LinkKind = -1;
    std::int32_t LinkState = -1;
    std::int32_t TopSub = -1;
    std::int32_t CheckEnable = 0;
    std::uint8_t ThankMail = 0;
    std::int32_t WhichHail = 0;
    std::int32_t InsertBox = 0;

    bool UseLinkKind = false;
    bool UseLinkState = false;
    bool UseTopSub = false;
    bool UseCheckEnable = false;
    bool UseThankMail = false;
    bool UseWhichHail = false;
    bool UseInsertBox = false;
};

// True when the condition holds a criterion: one of the 14 texts other than
// the four upper range bounds, or one of the seven enabled values. An upper
// bound alone is no criterion.
bool IsConditionSet(const VadodedizSearchCondition& condition);

}  // namespace kestrel
