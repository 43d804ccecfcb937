/*
 * Turns BasicSettings into the signed, versioned binary layout and back, and wraps both directions
 * in file reads and writes. Encoding goes through DocumentByteWriter: it cuts each text with
 * SjisCut and caps each list at its limit. Decoding reads the same fields in the same order with
 * DocumentByteReader, whose sticky failure state turns a short file into kDamaged while keeping
 * every entry read completely. The file read refuses oversized files before decoding, and the file
 * write hands the finished encoding to WriteFileAtomically.
 */
#include "core/document/basic_settings_file.h"

#include <algorithm>

#include "core/document/document_bytes.h"
#include "core/text/sjis.h"
#include "core/util/atomic_file.h"
#include "core/util/input_file.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "Thistlewood";
constexpr std::size_t kMagicSize = 16;
constexpr std::string_view kKind = "kiho";
constexpr std::size_t kKindSize = 4;
constexpr std::uint16_t kMajor = 1;
constexpr std::uint16_t kMinor = 50;

// "1.50" from 1 and 50; the minor number counts by its first two digits
// with a "0" added, so 5 reads as "50" as well.
std::string VersionText(std::uint16_t major, std::uint16_t minor) {
    std::string minorText = std::to_string(minor) + "0";
    return std::to_string(major) + "." + minorText.substr(0, 2);
}

// Reads one style in the writer's field order; the 2 skipped bytes are the ones the writer leaves
// zero. Texts are cut again here so a file holding longer texts still fits the edit-field limits.
// Returns false once any read ran past the end, so a half-read style is never kept.
bool ReadStyle(DocumentByteReader& r, CustomStyle& style) {
    r.Skip(2);
    style.Name = SjisCut(r.ShortString(), kStyleNameMaxBytes);
    style.Header = SjisCut(r.LongString(), kStyleTextMaxBytes);
    style.LinkCode = SjisCut(r.LongString(), kStyleTextMaxBytes);
    style.Footer = SjisCut(r.LongString(), kStyleTextMaxBytes);
    return r.Ok();
}

// Mirrors the writer's document entry: 4 reserved bytes, the flag byte (any nonzero value counts
// as true), then title, subject and body, each cut to its limit.
bool ReadDocument(DocumentByteReader& r, FixedDocument& document) {
    r.Skip(4);
    document.AutoSignature = r.U8() != 0;
    document.Title = SjisCut(r.ShortString(), kFixedTitleMaxBytes);
    document.Subject = SjisCut(r.ShortString(), kFixedSubjectMaxBytes);
    document.Body = SjisCut(r.LongString(), kFixedBodyMaxBytes);
    return r.Ok();
}

}  // namespace

std::string EncodeBasicSettings(const BasicSettings& settings) {
    std::string out;
    DocumentByteWriter w(out);
    // The writer pads the magic with spaces to 16 bytes; the reader's Fixed strips trailing bytes
    // up to 0x20, so the comparison on decode sees the bare word again.
    w.Fixed(kMagic, kMagicSize);
    w.Fixed(kKind, kKindSize);
    w.U16(kMajor);
    w.U16(kMinor);
    w.Reserved(20);

    // The count is capped before it is written, so it always equals the number of entries that
    // follow; the u16 cast relies on kMaxCustomStyles fitting in 16 bits.
    const std::size_t styles =
        std::min<std::size_t>(settings.CustomStyles.size(), BasicSettings::kMaxCustomStyles);
    w.U16(static_cast<std::uint16_t>(styles));
    for (std::size_t i = 0; i < styles; ++i) {
        const CustomStyle& style = settings.CustomStyles[i];
        w.Reserved(2);
        w.ShortString(SjisCut(style.Name, kStyleNameMaxBytes));
        w.LongString(SjisCut(style.Header, kStyleTextMaxBytes));
        w.LongString(SjisCut(style.LinkCode, kStyleTextMaxBytes));
        w.LongString(SjisCut(style.Footer, kStyleTextMaxBytes));
    }

    // These 4 reserved bytes separate the two lists; DecodeBasicSettings skips them before reading
    // the document count.
    w.Reserved(4);
    const std::size_t documents =
        std::min<std::size_t>(settings.FixedDocuments.size(), BasicSettings::kMaxFixedDocuments);
    w.U16(static_cast<std::uint16_t>(documents));
    for (std::size_t i = 0; i < documents; ++i) {
        const FixedDocument& document = settings.FixedDocuments[i];
        w.Reserved(4);
        w.Bool(document.AutoSignature);
        w.ShortString(SjisCut(document.Title, kFixedTitleMaxBytes));
        w.ShortString(SjisCut(document.Subject, kFixedSubjectMaxBytes));
        w.LongString(SjisCut(document.Body, kFixedBodyMaxBytes));
    }
    w.Reserved(4);
    return out;
}

BasicSettingsResult DecodeBasicSettings(std::string_view bytes, BasicSettings& settings) {
    DocumentByteReader r(bytes);
    const std::string magic = r.Fixed(kMagicSize);
    const std::string kind = r.Fixed(kKindSize);
    // A buffer shorter than the 20 signature bytes fails the reader, so it reports kBadSignature
    // rather than kDamaged.
    if (!r.Ok() || magic != kMagic || kind != kKind) return BasicSettingsResult::kBadSignature;
    const std::uint16_t major = r.U16();
    const std::uint16_t minor = r.U16();
    if (!r.Ok()) return BasicSettingsResult::kBadSignature;
    // Both checks come before the lists are cleared, so a bad signature or version leaves settings
    // exactly as they were.
    if (VersionText(major, minor) != "1.50") return BasicSettingsResult::kBadVersion;

    r.Skip(20);
    settings.CustomStyles.clear();
    settings.FixedDocuments.clear();

    // Entries past the list's limit are read (to reach what follows) and dropped.
    const std::uint16_t styleCount = r.U16();
    // The loop also stops when the reader has failed, so a count larger than the entries present
    // ends at the first short read.
    for (std::uint16_t i = 0; i < styleCount && r.Ok(); ++i) {
        CustomStyle style;
        if (!ReadStyle(r, style)) break;
        // With a count of kMaxCustomStyles + 1, every entry is still read so the position reaches
        // the document count, but the last entry is dropped.
        if (settings.CustomStyles.size() < BasicSettings::kMaxCustomStyles) {
            settings.CustomStyles.push_back(std::move(style));
        }
    }
    r.Skip(4);
    const std::uint16_t documentCount = r.U16();
    for (std::uint16_t i = 0; i < documentCount && r.Ok(); ++i) {
        FixedDocument document;
        if (!ReadDocument(r, document)) break;
        if (settings.FixedDocuments.size() < BasicSettings::kMaxFixedDocuments) {
            settings.FixedDocuments.push_back(std::move(document));
        }
    }
    r.Skip(4);
    // The trailing reserved bytes must be present: a file missing only its last 4 bytes returns
    // kDamaged even though both lists are complete.
    return r.Ok() ? BasicSettingsResult::kOk : BasicSettingsResult::kDamaged;
}

BasicSettingsResult ReadBasicSettingsFile(const fs::path& path, BasicSettings& settings,
                                          std::string* reason) {
    std::string bytes;
    // The size limit is checked before decoding, so the decoder never sees more bytes than the
    // largest file the writer can make.
    const InputFileResult read = ReadInputFile(path, kBasicSettingsMaxFileSize, bytes);
    if (!read) {
        if (reason) *reason = read.Reason;
        return BasicSettingsResult::kCannotOpen;
    }
    return DecodeBasicSettings(bytes, settings);
}

BasicSettingsResult WriteBasicSettingsFile(const fs::path& path, const BasicSettings& settings) {
    // The whole file is encoded in memory first, so nothing is written if encoding is the step
    // that fails.
    return WriteFileAtomically(path, EncodeBasicSettings(settings))
               ? BasicSettingsResult::kOk
               : BasicSettingsResult::kWriteFailed;
}

}  // namespace kestrel
