#pragma once
// The basic-settings file "Thistlewood.pcn": the installation's custom export
// styles and fixed documents in a small little-endian binary file.
//
//   magic "Thistlewood" padded with blanks to 16 bytes, kind "kiho",
//   version 1 / 50 (u16 each), 20 reserved bytes,
//   u16 S, S styles   {2 reserved, name (u8 length), header, link code,
//                      footer (u16 lengths)},
//   4 reserved, u16 D, D documents {4 reserved, flag byte, title, subject
//                      (u8 lengths), body (u16 length)},
//   4 reserved.
//
// Reading never throws and never reads past the end: a damaged or truncated
// file keeps every entry read before the damage. Writing goes to a temporary
// file in the same folder that replaces the old one only when it is complete.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/settings/basic_settings.h"

namespace kestrel {

inline constexpr const char* kBasicSettingsFileName = "Thistlewood.pcn";

// Limits of the stored texts (those of the edit fields).
inline constexpr std::size_t kStyleNameMaxBytes = 32;
inline constexpr std::size_t kStyleTextMaxBytes = 4096;
inline constexpr std::size_t kFixedTitleMaxBytes = 64;
inline constexpr std::size_t kFixedSubjectMaxBytes = 128;
inline constexpr std::size_t kFixedBodyMaxBytes = 32000;

// The largest file the writer makes (every list full, every text at its
// limit); the reader refuses a larger file without reading it.
inline constexpr std::size_t kBasicSettingsMaxFileSize =
    16 + 4 + 2 + 2 + 20 +  // magic, kind, version, reserved
    2 +
    BasicSettings::kMaxCustomStyles *
        (2 + (1 + kStyleNameMaxBytes) + 3 * (2 + kStyleTextMaxBytes)) +
    4 + 2 +
    BasicSettings::kMaxFixedDocuments * (4 + 1 + (1 + kFixedTitleMaxBytes) +
                                         (1 + kFixedSubjectMaxBytes) + (2 + kFixedBodyMaxBytes)) +
    4;

enum class BasicSettingsResult : int {
    kOk = 0,
    kCannotOpen = 1,    // no file, it cannot be read, it is not a regular file or too large
    kBadSignature = 2,  // magic or kind differ: nothing was taken
    kBadVersion = 3,    // not "1.50": nothing was taken
    kDamaged = 4,       // ends early: what came before the damage was taken
    kWriteFailed = 5,   // the old file (if any) is unchanged
};

// The file's bytes for settings (styles and documents beyond the limits are
// left out, texts are cut to their limits without splitting a character).
std::string EncodeBasicSettings(const BasicSettings& settings);

// Reads bytes into settings: on a good signature and version the style list
// and the fixed documents are replaced by those of the file; on kDamaged they
// hold the entries read completely before the damage.
BasicSettingsResult DecodeBasicSettings(std::string_view bytes, BasicSettings& settings);

// Reads the file at path (only a regular file of at most
// kBasicSettingsMaxFileSize bytes); on kCannotOpen *reason (may be null)
// says why: "Is a directory" and the like.
BasicSettingsResult ReadBasicSettingsFile(const std::filesystem::path& path,
                                          BasicSettings& settings, std::string* reason = nullptr);
// Replaces the file at path only with a complete new version (a temporary
// file beside it, flushed and renamed over it); a failure keeps the old file.
BasicSettingsResult WriteBasicSettingsFile(const std::filesystem::path& path,
                                           const BasicSettings& settings);

}  // namespace kestrel
