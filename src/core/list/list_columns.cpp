#include "core/list/list_columns.h"

#include <charconv>
#include <stdexcept>
#include <vector>

#include "core/text/codec.h"

namespace kestrel {
namespace {

// The text slot of each text column; -1 for the number columns.
constexpr int kSlotOfColumn[kGridColumnCount] = {
    2,  // SiteName
    0,  // EntryId
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    4,   // MasterName
    3,   // CatchCopy
    5,   // SiteUrl
    6,   // LinkUrl
    7,   // MailAddress
    8,   // ContactForm
    9,   // BannerUrl
    1,   // EntryDate
    13,  // HailDate
    11,  // CompleteDate
    10,  // Summary
    12,  // Note
};

void CheckColumn(int column) {
    if (column < 0 || column >= kGridColumnCount)
        throw std::out_of_range("list column out of range");
}

// The value an empty (or unreadable) cell of a number column stands for.
std::int32_t EmptyValue(int column) {
    switch (column) {
        case kColLinkState:
        case kColTopSub:
        case kColLinkKind:
            return -1;
        default:
            return 0;
    }
}

bool ParseDecimal(std::string_view text, std::int32_t& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

const std::array<std::string, kGridColumnCount>& GridHeaderTexts() {
    static const std::array<std::string, kGridColumnCount> headers = [] {
        constexpr std::string_view kUtf8[kGridColumnCount] = {
            "サイト名",
            "登録ID",
            "検",
            "状態",
            "ﾍﾟｰｼﾞ",
            "ﾘﾝｸ種類",
            "返",
            "方向",
            "掲載場所１",
            "掲載場所２",
            "掲載場所３",
            "掲載場所４",
            "管理者名",
            "サブタイトル",
            "トップページURL",
            "リンクページURL",
            "メールアドレス",
            "掲示板・メールフォーム",
            "バナーURL",
            "登録日",
            "申請日",
            "掲載日",
            "サイト説明",
            "備考",
        };
        std::array<std::string, kGridColumnCount> out;
        for (int i = 0; i < kGridColumnCount; ++i) out[i] = Utf8ToSjis(kUtf8[i]);
        return out;
    }();
    return headers;
}

namespace {

void AppendDecimal(std::string& out, std::int32_t value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Appends the cell text of a number column to out.
void AppendNumberCell(std::string& out, int column, std::int32_t value) {
    switch (column) {
        case kColCheckEnable:
            if (value == 1) out += '1';
            return;
        case kColThankMail:
            if (value != 0) out += '1';
            return;
        case kColLinkState:
        case kColTopSub:
        case kColLinkKind:
            if (value != -1) AppendDecimal(out, value);
            return;
        case kColWhichHail:
            if (value != 0) AppendDecimal(out, value);
            return;
        case kColInsertBox1:
        case kColInsertBox2:
        case kColInsertBox3:
        case kColInsertBox4:
            if (value > 0) AppendDecimal(out, value);
            return;
        default:
            throw std::invalid_argument("EncodeNumberCell: not a number column");
    }
}

}  // namespace

std::string EncodeNumberCell(int column, std::int32_t value) {
    std::string cell;
    AppendNumberCell(cell, column, value);
    return cell;
}

std::int32_t DecodeNumberCell(int column, std::string_view cell) {
    if (!IsNumberColumn(column))
        throw std::invalid_argument("DecodeNumberCell: not a number column");
    if (column == kColCheckEnable || column == kColThankMail) return cell.empty() ? 0 : 1;
    std::int32_t value = 0;
    return ParseDecimal(cell, value) ? value : EmptyValue(column);
}

int TextSlotOfColumn(int column) {
    CheckColumn(column);
    return kSlotOfColumn[column];
}

std::int32_t NumberOfColumn(const VadodedizNumbers& numbers, int column) {
    switch (column) {
        case kColCheckEnable:
            return numbers.CheckEnable;
        case kColLinkState:
            return numbers.LinkState;
        case kColTopSub:
            return numbers.TopSub;
        case kColLinkKind:
            return numbers.LinkKind;
        case kColThankMail:
            return numbers.ThankMail;
        case kColWhichHail:
            return numbers.WhichHail;
        case kColInsertBox1:
            return numbers.InsertBox[0];
        case kColInsertBox2:
            return numbers.InsertBox[1];
        case kColInsertBox3:
            return numbers.InsertBox[2];
        case kColInsertBox4:
            return numbers.InsertBox[3];
        default:
            throw std::invalid_argument("NumberOfColumn: not a number column");
    }
}

std::string_view NumberCellText(int column, std::int32_t value) {
    if (!IsNumberColumn(column)) throw std::invalid_argument("NumberCellText: not a number column");
    // The decimals 0..65535 one after another, made once.
    struct Decimals {
        std::string text;
        std::vector<std::uint32_t> ends;
        Decimals() {
            ends.reserve(65536);
            for (std::int32_t v = 0; v <= 65535; ++v) {
                AppendDecimal(text, v);
                ends.push_back(static_cast<std::uint32_t>(text.size()));
            }
        }
        std::string_view Of(std::int32_t v) const {
            const std::uint32_t begin = v == 0 ? 0 : ends[static_cast<std::size_t>(v) - 1];
            return std::string_view(text).substr(begin, ends[static_cast<std::size_t>(v)] - begin);
        }
    };
    static const Decimals decimals;
    switch (column) {
        case kColCheckEnable:
            return value == 1 ? "1" : "";
        case kColThankMail:
            return value != 0 ? "1" : "";
        case kColLinkState:
        case kColTopSub:
        case kColLinkKind:
            if (value == -1) return "";
            break;
        case kColWhichHail:
            if (value == 0) return "";
            break;
        default:  // the insert boxes
            if (value <= 0) return "";
            break;
    }
    if (value >= 0 && value <= 65535) return decimals.Of(value);
    thread_local std::string other;
    other = EncodeNumberCell(column, value);
    return other;
}

std::string_view PartnerCell(const VadodedizDataSource& store, std::int32_t index, int column) {
    const int slot = TextSlotOfColumn(column);
    if (slot >= 0) return store.TextAt(slot, index);
    return NumberCellText(column, NumberOfColumn(store.NumbersAt(index), column));
}

}  // namespace kestrel
