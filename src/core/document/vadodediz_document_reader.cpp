// The list document reader: versions 1.70 and 1.60, every count checked
// against the bytes that are left.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "core/document/document_bytes.h"
#include "core/document/vadodediz_document.h"
#include "core/document/vadodediz_document_format.h"
#include "core/document/vadodediz_document_internal.h"
#include "core/util/input_file.h"

namespace kestrel {
namespace {

namespace fmt = document_format;
namespace fs = std::filesystem;

enum class Version { k160, k170 };

// The version text is the major number, ".", and the first two characters of
// the minor number's digits followed by "0" (so 7 and 70 both read as 70).
bool ReadVersion(DocumentByteReader& r, Version& version) {
    // Bytes that end inside the version leave r not Ok; DecodeDocument then reports kDamaged
    // rather than kBadVersion.
    const std::uint16_t major = r.U16();
    const std::uint16_t minor = r.U16();
    const std::string text =
        std::to_string(major) + "." + (std::to_string(minor) + "0").substr(0, 2);
    if (text == "1.70") {
        version = Version::k170;
    } else if (text == "1.60") {
        version = Version::k160;
    } else {
        return false;
    }
    return true;
}

// Empty text gives no lines, and a final line break adds no empty line, while an empty line in
// between is kept: "a\r\n\r\nb\r\n" gives "a", "", "b".
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // A CR directly followed by LF counts as one break; a lone CR or a lone LF also ends a
        // line.
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

// The fields are read in the order WriteSettings writes them. This function keeps no error state,
// so the caller checks r.Ok() afterwards.
void ReadSettings(DocumentByteReader& r, DocumentSettings& s) {
    s.WorkDirectory = r.ShortString();
    s.BBSId = r.ShortString();
    s.BBSPassword = r.ShortString();
    s.WebMailId = r.ShortString();
    s.WebMailPassword = r.ShortString();
    r.Skip(4);
    // The file holds the last number used and the setting is the next one, so 41 in the file gives
    // 42. The addition is unsigned, so 0xFFFFFFFF wraps to 0.
    s.NextEntryNumber = static_cast<std::int32_t>(r.U32() + 1U);
    s.EntryIdDigits = r.U8();
    s.EntryIdSymbol = r.Fixed(fmt::kEntryIdSymbolSize);
    s.MailButtonIndex = r.S8();
    s.OpenWindowCreateNewRecord = r.Bool();
    s.WideDispSiteName = r.Bool();
    s.FoldInsertBox1 = r.Bool();
    s.FoldInsertBox2 = r.Bool();
    s.FoldInsertBox3 = r.Bool();
    r.Skip(4);
    r.Skip(2);
    r.Skip(4);
    // These are the three keyword strings the writer puts here; they are skipped unread.
    for (int i = 0; i < 3; ++i) r.SkipShortString();
    r.Skip(5);
    r.Skip(4);
    s.SmtpHost = r.ShortString();
    s.SmtpUserId = r.ShortString();
    // The port is a 16-bit number in the file and text in the settings; the writer's PortNumber
    // turns the text back into a number.
    s.SmtpPort = std::to_string(r.U16());
    s.SmtpMailAddress = r.ShortString();
    // The writer puts CRLF after every line, so the last break yields no extra empty line when
    // split here.
    s.SignatureLines = SplitLines(r.LongString());
    r.Skip(6);
}

bool ReadInsertBoxes(DocumentByteReader& r, Version version, InsertBoxList& boxes) {
    // The list is reset before any bytes are taken, so it is cleared even when this section then
    // fails.
    boxes.Reset();
    const std::uint16_t rowCount = r.U16();
    if (!r.Ok() || rowCount == 0 || rowCount > InsertBoxList::kMaxRows) return false;

    InsertBoxList::IdTable ids{};
    // 1.70 stores a full table of kIdCount entries. 1.60 stores one entry per row, and the
    // remaining entries stay 0 from the value-initialised table.
    const int entries = version == Version::k170 ? InsertBoxList::kIdCount : rowCount;
    for (int id = 0; id < entries; ++id) ids[static_cast<std::size_t>(id)] = r.U16();

    const std::size_t reserved = version == Version::k170 ? 8 : 6;
    // Refuses a row count whose smallest rows (two length bytes plus the reserved bytes) would not
    // fit in the bytes left, before the vector is allocated.
    if (!r.CanHold(rowCount, 2 + reserved)) return false;
    std::vector<InsertBox> rows(rowCount);
    for (InsertBox& row : rows) {
        row.Name = r.ShortString();
        row.Url = r.ShortString();
        r.Skip(reserved);
    }
    // The section's reserved tail is 16 bytes in 1.70 and 8 in 1.60.
    r.Skip(version == Version::k170 ? 16 : 8);
    if (!r.Ok()) return false;

    boxes.SetRows(std::move(rows));
    // An entry naming a row the list does not have would send every lookup
    // past the last row; such an ID is taken as free.
    for (int id = 0; id < InsertBoxList::kIdCount; ++id) {
        const std::uint16_t row = ids[static_cast<std::size_t>(id)];
        // For example, with 3 rows an entry of 5 is stored as 0.
        boxes.SetIdEntry(id, row < rowCount ? row : 0);
    }
    return true;
}

// Thirteen short strings, in the order WriteUserSite writes them. Errors are left for the caller's
// r.Ok() check.
void ReadUserSite(DocumentByteReader& r, UserSite& u) {
    for (std::string* field : {&u.SiteName, &u.UserName, &u.SiteUrl, &u.MailAddress,
                               &u.ContactFormUrl, &u.Banner1Url, &u.Banner2Url, &u.Banner3Url,
                               &u.SummaryL, &u.SummaryM, &u.SummaryS, &u.SubTitle, &u.WebMailUrl}) {
        *field = r.ShortString();
    }
    r.Skip(8);
}

// One record as read: its texts (views into the document bytes) and numbers.
struct RecordFields {
    // ReadRecords hands these views to the store before it reads the next record.
    std::array<std::string_view, VadodedizDataSet::kTextCount> Texts;
    VadodedizNumbers Numbers;
};

void ReadRecord(DocumentByteReader& r, Version version, RecordFields& f) {
    VadodedizNumbers& n = f.Numbers;
    // The 1.70 writer puts 0xFFFF and then 0 here.
    if (version == Version::k170) r.Skip(4);  // record mark
    n.LinkKind = r.S8();
    f.Texts[kSlotEntryDate] = r.FixedView(fmt::kDateSize);
    n.LinkState = r.S8();
    n.TopSub = r.S8();
    f.Texts[kSlotCompleteDate] = r.FixedView(fmt::kDateSize);
    n.ThankMail = r.Bool() ? 1 : 0;
    n.CheckEnable = r.S8();
    n.WhichHail = r.S8();
    f.Texts[kSlotHailDate] = r.FixedView(fmt::kDateSize);
    // Each insert box number is an unsigned 16-bit value in the file, so it reads as 0 to 65535.
    for (std::int32_t& box : n.InsertBox) box = r.U16();
    r.Skip(version == Version::k170 ? 16 : 10);
    for (const int slot : fmt::kRecordStringSlots)
        f.Texts[static_cast<std::size_t>(slot)] = r.ShortStringView();
    r.Skip(version == Version::k170 ? 8 : 2);
}

// Reads the records into the store in two passes: the first only measures
// each text field, so that the store takes the texts into room of exactly
// their size, without growing (and copying) a list on the way.
bool ReadRecords(DocumentByteReader& r, Version version, VadodedizDataSource& store) {
    // Records appended before a failure stay in the store.
    store.Initialize();
    const std::uint32_t count = r.U32();
    const std::size_t minSize =
        version == Version::k170 ? fmt::kMinRecordSize170 : fmt::kMinRecordSize160;
    // Refuses a count whose smallest records would not fit in the bytes left, before anything is
    // reserved. The smallest record is 83 bytes for 1.70 and 67 bytes for 1.60.
    if (!r.CanHold(count, minSize)) return false;
    // The longest record: every text 255 bytes long.
    const std::size_t maxSize = minSize + fmt::kRecordStringCount * 255;
    // A full store drops the records beyond its limit; they are still read.
    const std::uint32_t kept =
        std::min(count, static_cast<std::uint32_t>(VadodedizDataSource::kMaxRecords));
    RecordFields fields;
    std::array<std::size_t, VadodedizDataSet::kTextCount> textBytes{};
    // The measuring pass moves only this copy, so r still stands at the first record when the
    // second pass starts.
    DocumentByteReader measure = r;
    for (std::uint32_t i = 0; i < kept; ++i) {
        measure.Ensure(maxSize);
        ReadRecord(measure, version, fields);
        if (!measure.Ok()) return false;
        for (std::size_t slot = 0; slot < textBytes.size(); ++slot)
            textBytes[slot] += fields.Texts[slot].size();
    }
    // Reserves room for exactly kept records and, for each text slot, the bytes measured for it.
    store.ReserveForLoad(static_cast<std::int32_t>(kept), textBytes);
    // The second pass reads all count records; those past kept are read and dropped, so that r
    // reaches the trailer.
    for (std::uint32_t i = 0; i < count; ++i) {
        r.Ensure(maxSize);
        ReadRecord(r, version, fields);
        if (!r.Ok()) return false;
        // An append that does not return kAddDone is reported as bad_alloc, which
        // ReadVadodedizDocument turns into kCannotOpen.
        if (i < kept && store.AppendLoadedRecord(fields.Texts, fields.Numbers) != kAddDone)
            throw std::bad_alloc();
    }
    return true;
}

// Reads a trailer list count; 0 or more entries than the bytes can hold fail.
bool ReadTrailerCount(DocumentByteReader& r, std::size_t minEntrySize, std::uint32_t& count) {
    count = r.U32();
    return r.Ok() && count != 0 && r.CanHold(count, minEntrySize);
}

// Walks the three lists the writer always emits, keeping nothing. Only the counts and the lengths
// of what is skipped are checked against the bytes.
bool ReadTrailer(DocumentByteReader& r) {
    std::uint32_t count = 0;
    r.Skip(1 + 4);
    // A one-byte count of 10-byte dates, all skipped; the writer writes a count of 0.
    r.Skip(std::size_t{r.U8()} * fmt::kDateSize);
    if (!ReadTrailerCount(r, fmt::kMinTrailerEntryA, count)) return false;
    // The loop also stops as soon as the reader has failed.
    for (std::uint32_t i = 0; i < count && r.Ok(); ++i) {
        r.SkipShortString();
        r.SkipShortString();
        r.Skip(4 + 4 + 1 + 1);
    }
    r.Skip(4 + 1);
    r.SkipShortString();
    r.SkipShortString();
    r.Skip(1 + 1 + 4);
    if (!ReadTrailerCount(r, fmt::kMinTrailerEntryB, count)) return false;
    for (std::uint32_t i = 0; i < count && r.Ok(); ++i) {
        r.Skip(1);
        r.SkipShortString();
        r.SkipShortString();
        r.Skip(1);
    }
    r.Skip(4 + 1 + 4);
    if (!ReadTrailerCount(r, fmt::kMinTrailerEntryC, count)) return false;
    for (std::uint32_t i = 0; i < count && r.Ok(); ++i) {
        r.SkipShortString();
        r.Skip(1 + 1);
    }
    r.Skip(1 + 1);
    // Bytes after the trailer are not looked at.
    return r.Ok();
}

// A password already in the holder wins; only an empty one is filled from the store.
void TakeStoredPassword(CredentialStore& store, const fs::path& document,
                        std::string_view controlName, std::string& password) {
    if (!password.empty()) return;
    if (auto secret = store.Get(DocumentCredentialKey(document, controlName))) {
        password = std::move(*secret);
    }
}

}  // namespace

namespace {

DocumentResult DecodeDocument(DocumentByteReader& r, const VadodedizDocumentParts& parts) {
    const std::string signature = r.Fixed(fmt::kSignatureSize);
    const std::string kind = r.Fixed(fmt::kKindSize);
    // A file too short for the signature also ends here, with kBadSignature rather than kDamaged.
    if (!r.Ok() || signature != fmt::kSignature || kind != fmt::kKind) {
        return DocumentResult::kBadSignature;
    }
    Version version = Version::k170;
    if (!ReadVersion(r, version))
        return r.Ok() ? DocumentResult::kBadVersion : DocumentResult::kDamaged;
    // Reserved header bytes; 16 + 4 + 2 + 2 + 8 makes the 32 bytes of kHeaderSize.
    r.Skip(3 + 5);

    // Each section must succeed before the next one is read. Holders filled before a failure keep
    // what was read into them.
    ReadSettings(r, parts.Settings);
    if (!r.Ok()) return DocumentResult::kDamaged;
    if (!ReadInsertBoxes(r, version, parts.InsertBoxes)) return DocumentResult::kDamaged;
    ReadUserSite(r, parts.Site);
    if (!r.Ok()) return DocumentResult::kDamaged;
    if (!ReadRecords(r, version, parts.Store)) return DocumentResult::kDamaged;
    if (!ReadTrailer(r)) return DocumentResult::kDamaged;
    return DocumentResult::kOk;
}

}  // namespace

DocumentResult DecodeVadodedizDocument(std::string_view bytes,
                                       const VadodedizDocumentParts& parts) {
    // A bad_alloc from the store is not caught here, unlike in ReadVadodedizDocument.
    DocumentByteReader r(bytes);
    return DecodeDocument(r, parts);
}

DocumentResult ReadVadodedizDocument(const fs::path& path, const VadodedizDocumentParts& parts,
                                     CredentialStore* credentials, std::string* reason) {
    const fs::path source = VadodedizDocumentPath(path);
    // Read piece by piece: a large list never lies in memory twice, once as
    // file bytes and once in the store.
    InputFile file(source, kMaxDocumentFileSize);
    if (!file.Ok()) {
        if (reason) *reason = file.Result().Reason;
        return DocumentResult::kCannotOpen;
    }
    // The reader pulls bytes at the offsets it needs, up to the file size measured when the file
    // was opened.
    DocumentByteReader r([&file](std::uint64_t offset, char* into,
                                 std::size_t max) { return file.ReadAt(offset, into, max); },
                         file.Size());
    DocumentResult result = DocumentResult::kOk;
    try {
        result = DecodeDocument(r, parts);
    } catch (const std::bad_alloc&) {
        // The records do not fit into memory: a result, not an abort.
        if (reason) *reason = std::strerror(ENOMEM);
        return DocumentResult::kCannotOpen;
    }
    // A read error makes the byte reader run short and decoding fail. The file's own state is
    // checked first, so the result is kCannotOpen rather than the decode result.
    if (!file.Ok()) {
        // A read error is no damage of the document.
        if (reason) *reason = file.Result().Reason;
        return DocumentResult::kCannotOpen;
    }
    if (result != DocumentResult::kOk) return result;
    // Passwords are looked up only after a fully successful read, under keys built from the ".vaz"
    // path, as in WriteVadodedizDocument. The decoder never sets the SMTP password, so only the
    // store supplies it when its holder is empty.
    if (credentials) {
        TakeStoredPassword(*credentials, source, kBBSPasswordKeyName, parts.Settings.BBSPassword);
        TakeStoredPassword(*credentials, source, kWebMailPasswordKeyName,
                           parts.Settings.WebMailPassword);
        TakeStoredPassword(*credentials, source, kSmtpPasswordKeyName, parts.Settings.SmtpPassword);
    }
    return DocumentResult::kOk;
}

}  // namespace kestrel
