#pragma once
// Entry IDs (登録ID): the last two digits of the year, the document's ID
// symbol and a serial number of the document's digit count, e.g. "08AB00012".

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

inline constexpr int kEntryIdMaxDigits = 7;
inline constexpr std::size_t kEntryIdSymbolMaxBytes = 7;

// The entry ID for the given year (2008 gives "08"), symbol, digit count and
// serial number. The serial part is always `digits` characters: the number's
// last `digits` decimal digits with leading zeros (serial numbers repeat after
// 10^digits). digits is taken within 0..7; a negative number counts as 0.
std::string BuildEntryId(int year, std::string_view symbol, int digits, std::int64_t number);

// The entry-ID rule of a document together with its counter.
struct EntryIdCounter {
    std::string Symbol;           // up to 7 bytes, empty by default
    std::int32_t Digits = 5;      // 3 to 7 in the settings window
    std::int32_t NextNumber = 1;  // the number the next ID carries

    // The largest serial number `digits` digits can show (99999 for 5).
    std::int64_t LargestNumber() const;
    // False when the next ID would repeat one already issued: the counter is
    // past the largest number of the digit count (or of the counter itself).
    bool CanIssue() const;
    // Builds the next ID and advances the counter; at the largest 32-bit
    // number the counter goes back to 0.
    std::string Issue(int year);
    // The ID Issue would build, without advancing.
    std::string Peek(int year) const;
};

}  // namespace kestrel
