#include "core/list/entry_id.h"

#include <algorithm>
#include <limits>

namespace kestrel {

std::string BuildEntryId(int year, std::string_view symbol, int digits, std::int64_t number) {
    digits = std::clamp(digits, 0, kEntryIdMaxDigits);
    std::int64_t yy = year % 100;
    if (yy < 0) yy += 100;

    std::string id;
    id.reserve(2 + symbol.size() + static_cast<std::size_t>(digits));
    id += static_cast<char>('0' + yy / 10);
    id += static_cast<char>('0' + yy % 10);
    id += symbol;

    // The last `digits` digits of the number, with leading zeros.
    std::uint64_t serial = number < 0 ? 0 : static_cast<std::uint64_t>(number);
    std::string part(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        part[static_cast<std::size_t>(i)] = static_cast<char>('0' + serial % 10);
        serial /= 10;
    }
    return id + part;
}

std::string EntryIdCounter::Peek(int year) const {
    return BuildEntryId(year, Symbol, Digits, NextNumber);
}

std::int64_t EntryIdCounter::LargestNumber() const {
    std::int64_t largest = 1;
    for (int i = 0; i < std::clamp(Digits, 0, kEntryIdMaxDigits); ++i) largest *= 10;
    return largest - 1;
}

bool EntryIdCounter::CanIssue() const {
    return NextNumber >= 0 && NextNumber <= LargestNumber() &&
           NextNumber != std::numeric_limits<std::int32_t>::max();
}

std::string EntryIdCounter::Issue(int year) {
    std::string id = Peek(year);
    NextNumber = NextNumber == std::numeric_limits<std::int32_t>::max() ? 0 : NextNumber + 1;
    return id;
}

}  // namespace kestrel
