#pragma once
// Pieces shared by the list document reader and writer.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel::document_format {

// Text slots of a record (see VadodedizDataSet) that the document names.
inline constexpr int kEntryDateSlot = 1;
inline constexpr int kCompleteDateSlot = 11;
inline constexpr int kHailDateSlot = 13;

// The slots of the eleven short strings of a record, in file order: EntryId,
// SiteName, CatchCopy, MasterName, SiteUrl, LinkUrl, MailAddress, ContactForm,
// BannerUrl, Summary, Note.
inline constexpr std::size_t kRecordStringCount = 11;
inline constexpr std::array<int, kRecordStringCount> kRecordStringSlots = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};

}  // namespace kestrel::document_format

namespace kestrel {

// The credential key of a password of the document at path (made absolute).
std::string DocumentCredentialKey(const std::filesystem::path& documentPath,
                                  std::string_view controlName);

}  // namespace kestrel
