#pragma once
// One partner record: 14 Shift_JIS texts followed by 10 numbers.

#include <array>
#include <cstdint>
#include <string>

namespace kestrel {

// LinkState values.
enum LinkState : std::int32_t {
    kLinkStateNone = -1,
    kLinkStateNew = 0,        // 新規
    kLinkStateApplied = 1,    // 申請中
    kLinkStateListed = 2,     // 掲載
    kLinkStateNotListed = 3,  // 非掲載
    kLinkStateUnclear = 4,    // 不明
};

// LinkKind values; 4-7 are the same kinds found inside an inline frame.
enum LinkKind : std::int32_t {
    kLinkKindNone = -1,
    kLinkKindText = 0,
    kLinkKindBanner = 1,
    kLinkKindDlBanner = 2,
    kLinkKindBoth = 3,
    kLinkKindIfText = 4,
    kLinkKindIfBanner = 5,
    kLinkKindIfDlBanner = 6,
    kLinkKindIfBoth = 7,
};

// TopSub values: which page of the user's site the partner links from.
enum TopSub : std::int32_t {
    kTopSubNone = -1,
    kTopSubTop = 0,   // トップページ
    kTopSubSub = 1,   // サブページ
    kTopSubBoth = 2,  // 両方
};

struct VadodedizDataSet {
    static constexpr int kTextCount = 14;
    static constexpr int kNumberCount = 10;

    // Texts, in slot order.
    std::string EntryId;       // 0
    std::string EntryDate;     // 1
    std::string SiteName;      // 2
    std::string CatchCopy;     // 3
    std::string MasterName;    // 4
    std::string SiteUrl;       // 5
    std::string LinkUrl;       // 6
    std::string MailAddress;   // 7
    std::string ContactForm;   // 8
    std::string BannerUrl;     // 9
    std::string Summary;       // 10
    std::string CompleteDate;  // 11
    std::string Note;          // 12
    std::string HailDate;      // 13

    // Numbers, in slot order (reset-buffer defaults).
    std::int32_t LinkKind = -1;
    std::int32_t LinkState = -1;
    std::int32_t TopSub = -1;
    std::int32_t CheckEnable = 0;
    std::uint8_t ThankMail = 0;
    std::int32_t WhichHail = 0;
    std::int32_t InsertBox1 = 0;
    std::int32_t InsertBox2 = 0;
    std::int32_t InsertBox3 = 0;
    std::int32_t InsertBox4 = 0;

    // Text slot 0..13.
    std::string& Text(int slot);
    const std::string& Text(int slot) const;

    friend bool operator==(const VadodedizDataSet&, const VadodedizDataSet&) = default;
};

// The ten numbers of a record as the store keeps them (40 bytes).
struct VadodedizNumbers {
    std::int32_t LinkKind = -1;
    std::int32_t LinkState = -1;
    std::int32_t TopSub = -1;
    std::int32_t CheckEnable = 0;
    std::uint8_t ThankMail = 0;
    std::int32_t WhichHail = 0;
    std::array<std::int32_t, 4> InsertBox{0, 0, 0, 0};

    friend bool operator==(const VadodedizNumbers&, const VadodedizNumbers&) = default;
};
static_assert(sizeof(VadodedizNumbers) == 40);

// The ten numbers of a record, and back.
VadodedizNumbers NumbersOf(const VadodedizDataSet& record);
void SetNumbers(VadodedizDataSet& record, const VadodedizNumbers& numbers);

}  // namespace kestrel
