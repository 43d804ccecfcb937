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

// The largest serial number `digits` digits can show (99999 for 5).
std::int64_t LargestEntryNumber(std::int32_t digits);
// False when an ID of number would repeat one already issued: number lies
// past the largest number of the digit count (or of the 32-bit counter).
bool CanIssueEntryNumber(std::int32_t digits, std::int32_t number);
// The number after number; at the largest 32-bit number the counter goes
// back to 0.
std::int32_t EntryNumberAfter(std::int32_t number);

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

// What gives out entry IDs: a rule (symbol, digits) and a counter kept
// elsewhere, which it reads at every ID and advances. The open document
// issues its own (VadodedizList::EntryIds(), over its settings); a bare
// EntryIdCounter converts to one. Like std::string_view it is passed by
// value and refers to what it was made from, which must outlive it.
class EntryIdIssuer final {
public:
    EntryIdIssuer(const std::string& symbol, const std::int32_t& digits, std::int32_t& nextNumber)
        : m_symbol(&symbol), m_digits(&digits), m_next(&nextNumber) {}
    // Not explicit: a counter is an issuer wherever one is wanted.
    EntryIdIssuer(EntryIdCounter& counter)
        : EntryIdIssuer(counter.Symbol, counter.Digits, counter.NextNumber) {}

    // See EntryIdCounter: the same rule, on the counter referred to.
    bool CanIssue() const { return CanIssueEntryNumber(*m_digits, *m_next); }
    std::string Issue(int year);
    std::string Peek(int year) const;

    std::int32_t Digits() const { return *m_digits; }
    std::int64_t LargestNumber() const { return LargestEntryNumber(*m_digits); }
    std::int32_t NextNumber() const { return *m_next; }

private:
    const std::string* m_symbol;
    const std::int32_t* m_digits;
    std::int32_t* m_next;
};

}  // namespace kestrel
