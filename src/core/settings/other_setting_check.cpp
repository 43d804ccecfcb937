/*
 * Checks the three fields of the other-settings window and turns each problem into a Shift_JIS
 * message line. CheckOtherSettings collects error codes in a fixed order (digits, then symbol,
 * then port) and fills in the accepted digit count and port text. OtherSettingErrorText then maps
 * each code through OtherSettingErrorLine into the text the window shows.
 */
#include "core/settings/other_setting_check.h"

#include "core/text/codec.h"

namespace kestrel {
namespace {

constexpr char kDefaultPort[] = "25";
constexpr long kMaxPort = 65535;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSymbolByte(char c) {
    // Only ASCII capitals are lowered, so "ABC" is checked as "abc"; a byte of 0x80 or above
    // matches nothing in the allowed set.
    const char lowered = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return kEntryIdSymbolChars.find(lowered) != std::string_view::npos;
}

bool IsValidPort(std::string_view port) {
    long value = 0;
    for (const char c : port) {
        if (!IsDigit(c)) return false;
        // Checking after every digit stops before the value can overflow: "65536" fails at its
        // last digit.
        value = value * 10 + (c - '0');
        if (value > kMaxPort) return false;
    }
    return true;
}

}  // namespace

OtherSettingCheck CheckOtherSettings(std::string_view digits, std::string_view symbol,
                                     std::string_view port) {
    OtherSettingCheck check;

    const char first = digits.empty() ? ' ' : digits.front();
    if (!IsDigit(first)) check.errors.push_back(OtherSettingError::kDigitsNotDigit);
    // The unsigned cast keeps high bytes positive. A blank gives 32 - 48 = -16 and 'a' gives 49,
    // so each adds kDigitsOutOfRange after kDigitsNotDigit; "12" counts only as 1 and fails the
    // 3-7 range.
    const int value = static_cast<unsigned char>(first) - '0';
    if (value < kEntryIdDigitsMin || value > kEntryIdDigitsMax)
        check.errors.push_back(OtherSettingError::kDigitsOutOfRange);
    else
        check.entryIdDigits = value;

    if (symbol.size() > kEntryIdSymbolMaxBytes)
        check.errors.push_back(OtherSettingError::kSymbolTooLong);
    // One bad byte is enough; the break lists the error once, not once per byte.
    for (const char c : symbol) {
        if (!IsSymbolByte(c)) {
            check.errors.push_back(OtherSettingError::kSymbolBadChar);
            break;
        }
    }

    // An empty field takes the default "25" and is not checked.
    if (port.empty()) {
        check.port = kDefaultPort;
    } else {
        check.port = std::string(port);
        if (!IsValidPort(port)) check.errors.push_back(OtherSettingError::kPortInvalid);
    }
    return check;
}

std::string OtherSettingErrorLine(OtherSettingError error) {
    switch (error) {
        case OtherSettingError::kDigitsNotDigit:
            return Utf8ToSjis("登録ID桁数の設定値が不適当です！\n");
        case OtherSettingError::kDigitsOutOfRange:
            return Utf8ToSjis("登録ID桁数の設定値が範囲外です！\n");
        case OtherSettingError::kSymbolTooLong:
            return Utf8ToSjis("登録ID記号の文字数が多すぎます！\n");
        case OtherSettingError::kSymbolBadChar:
            return Utf8ToSjis("登録ID記号に使用できない文字があります！\n");
        case OtherSettingError::kPortInvalid:
            return Utf8ToSjis("メールのポート番号が不正です！\n");
    }
    return {};
}

std::string OtherSettingErrorText(const std::vector<OtherSettingError>& errors) {
    std::string text;
    // The lines follow the order of errors.
    for (const OtherSettingError error : errors) text += OtherSettingErrorLine(error);
    return text;
}

}  // namespace kestrel
