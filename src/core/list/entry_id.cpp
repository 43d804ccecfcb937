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

std::int64_t LargestEntryNumber(std::int32_t digits) {
    std::int64_t largest = 1;
    for (int i = 0; i < std::clamp(digits, 0, kEntryIdMaxDigits); ++i) largest *= 10;
    return largest - 1;
}

bool CanIssueEntryNumber(std::int32_t digits, std::int32_t number) {
    return number >= 0 && number <= LargestEntryNumber(digits) &&
           number != std::numeric_limits<std::int32_t>::max();
}

std::int32_t EntryNumberAfter(std::int32_t number) {
    return number == std::numeric_limits<std::int32_t>::max() ? 0 : number + 1;
}

// ---- EntryIdCounter ----

std::string EntryIdCounter::Peek(int year) const {
    return BuildEntryId(year, Symbol, Digits, NextNumber);
}

std::int64_t EntryIdCounter::LargestNumber() const {
    return LargestEntryNumber(Digits);
}

bool EntryIdCounter::CanIssue() const {
    return CanIssueEntryNumber(Digits, NextNumber);
}

std::string EntryIdCounter::Issue(int year) {
    std::string id = Peek(year);
    NextNumber = EntryNumberAfter(NextNumber);
    return id;
}

// ---- EntryIdIssuer ----

std::string EntryIdIssuer::Peek(int year) const {
    return BuildEntryId(year, *m_symbol, *m_digits, *m_next);
}

std::string EntryIdIssuer::Issue(int year) {
    std::string id = Peek(year);
    *m_next = EntryNumberAfter(*m_next);
    return id;
}

}  // namespace kestrel
