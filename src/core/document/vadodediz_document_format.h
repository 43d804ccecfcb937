#pragma once
// Constants of the list document layout shared by its reader and writer.

#include <cstddef>
#include <cstdint>

namespace kestrel::document_format {

inline constexpr const char* kSignature = "Thistlewood";
inline constexpr const char* kKind = "dede";
inline constexpr std::size_t kSignatureSize = 16;
inline constexpr std::size_t kKindSize = 4;
inline constexpr std::uint16_t kMajorVersion = 1;
inline constexpr std::uint16_t kMinorVersion = 70;
inline constexpr std::size_t kHeaderSize = 32;

inline constexpr std::size_t kEntryIdSymbolSize = 7;
inline constexpr std::size_t kDateSize = 10;
inline constexpr std::uint16_t kRecordMark = 0xFFFF;
inline constexpr std::uint16_t kDefaultPortNumber = 25;

// The smallest record of each version (all texts empty): the numbers, three
// dates, four insert boxes, eleven length bytes and the reserved bytes.
inline constexpr std::size_t kMinRecordSize170 =
    4 + 1 + 10 + 1 + 1 + 10 + 1 + 1 + 1 + 10 + 8 + 16 + 11 + 8;
inline constexpr std::size_t kMinRecordSize160 =
    1 + 10 + 1 + 1 + 10 + 1 + 1 + 1 + 10 + 8 + 10 + 11 + 2;

// The smallest insert-box row: two length bytes and the reserved bytes.
inline constexpr std::size_t kMinInsertBoxRow170 = 2 + 8;
inline constexpr std::size_t kMinInsertBoxRow160 = 2 + 6;

// The smallest entries of the three unused trailer lists.
inline constexpr std::size_t kMinTrailerEntryA = 1 + 1 + 4 + 4 + 1 + 1;
inline constexpr std::size_t kMinTrailerEntryB = 1 + 1 + 1 + 1;
inline constexpr std::size_t kMinTrailerEntryC = 1 + 1 + 1;

}  // namespace kestrel::document_format
