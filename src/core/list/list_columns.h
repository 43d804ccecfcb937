#pragma once
// The 24 columns of the partner list, and the encodings that hold a record's
// numbers as cell texts.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/list/vadodediz_data_set.h"
#include "core/list/vadodediz_data_source.h"

namespace kestrel {

inline constexpr int kGridColumnCount = 24;

// The grid's columns; column 0 is the fixed site-name column.
enum GridColumn : int {
    kColSiteName = 0,
    kColEntryId = 1,
    kColCheckEnable = 2,
    kColLinkState = 3,
    kColTopSub = 4,
    kColLinkKind = 5,
    kColThankMail = 6,
    kColWhichHail = 7,
    kColInsertBox1 = 8,
    kColInsertBox2 = 9,
    kColInsertBox3 = 10,
    kColInsertBox4 = 11,
    kColMasterName = 12,
    kColCatchCopy = 13,
    kColSiteUrl = 14,
    kColLinkUrl = 15,
    kColMailAddress = 16,
    kColContactForm = 17,
    kColBannerUrl = 18,
    kColEntryDate = 19,
    kColHailDate = 20,
    kColCompleteDate = 21,
    kColSummary = 22,
    kColNote = 23,
};

// The header texts of row 0 (Shift_JIS), e.g. "サイト名" for column 0.
const std::array<std::string, kGridColumnCount>& GridHeaderTexts();

// True for the columns 2 to 11, which hold numbers in an encoded form.
constexpr bool IsNumberColumn(int column) {
    return column >= kColCheckEnable && column <= kColInsertBox4;
}

// The cell text of a number column:
//   CheckEnable "1" when 1, else empty; ThankMail "1" when not 0, else empty;
//   LinkState, TopSub, LinkKind decimal, empty for -1;
//   WhichHail decimal, empty for 0; insert boxes decimal, empty when not above 0.
std::string EncodeNumberCell(int column, std::int32_t value);
// Reads a number column back: an empty cell gives -1 (LinkState, TopSub,
// LinkKind) or 0 (the others); CheckEnable and ThankMail give 1 for any
// non-empty cell; other cells their decimal value. A cell that is not a
// decimal number reads like an empty cell.
std::int32_t DecodeNumberCell(int column, std::string_view cell);

// The text slot a text column shows (VadodedizDataSet::Text), -1 for the
// number columns.
int TextSlotOfColumn(int column);
// The value a number column shows of a record's numbers.
std::int32_t NumberOfColumn(const VadodedizNumbers& numbers, int column);
// EncodeNumberCell without building a string: the text stays valid for the
// program's lifetime, except for values outside -1..65535, whose text is
// valid until the calling thread's next call.
std::string_view NumberCellText(int column, std::int32_t value);

// A record's cell as the list keeps it: the text of a text column, the
// encoded number of a number column. index must name a record of the store;
// the text stays valid until the store next changes.
std::string_view PartnerCell(const VadodedizDataSource& store, std::int32_t index, int column);

}  // namespace kestrel
