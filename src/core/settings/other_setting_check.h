#pragma once
// The checks of the other-settings window's "更新": the entry-ID digits and
// symbol and the SMTP port. Every problem found becomes one error line; the
// window shows them together in one box.

#include <string>
#include <string_view>
#include <vector>

#include "core/list/entry_id.h"

namespace kestrel {

enum class OtherSettingError : int {
    kDigitsNotDigit,    // "登録ID桁数の設定値が不適当です！"
    kDigitsOutOfRange,  // "登録ID桁数の設定値が範囲外です！"
    kSymbolTooLong,     // "登録ID記号の文字数が多すぎます！"
    kSymbolBadChar,     // "登録ID記号に使用できない文字があります！"
    kPortInvalid,       // "メールのポート番号が不正です！"
};

struct OtherSettingCheck {
    // In the order the lines are shown.
    std::vector<OtherSettingError> errors;
    // The entry-ID digits (3-7) when they passed.
    int entryIdDigits = 0;
    // The port text to keep: "25" for an empty field, else the field.
    std::string port;

    bool Ok() const { return errors.empty(); }
};

// The bytes an entry-ID symbol may hold, compared after lowering.
inline constexpr std::string_view kEntryIdSymbolChars =
    "!#$%&*+-/0123456789:=?@abcdefghijklmnopqrstuvwxyz_~";
inline constexpr int kEntryIdDigitsMin = 3;
inline constexpr int kEntryIdDigitsMax = 7;

// digits: the text of EntryIdNumLengthEdit (its first character counts; an
// empty field counts as a blank); symbol: EntryIdSymbolEdit; port: PortEdit.
// All Shift_JIS. The port must be a decimal number from 0 to 65535.
OtherSettingCheck CheckOtherSettings(std::string_view digits, std::string_view symbol,
                                     std::string_view port);

// The error line of an error (Shift_JIS, ending with a line feed).
std::string OtherSettingErrorLine(OtherSettingError error);
// The lines of every error, one after another.
std::string OtherSettingErrorText(const std::vector<OtherSettingError>& errors);

}  // namespace kestrel
