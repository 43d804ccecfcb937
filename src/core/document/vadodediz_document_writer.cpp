// The list document writer: the 1.70 layout, written so that a document is
// never lost (see core/util/atomic_file.h).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <system_error>

#include "core/document/document_bytes.h"
#include "core/document/vadodediz_document.h"
#include "core/document/vadodediz_document_format.h"
#include "core/document/vadodediz_document_internal.h"
#include "core/text/codec.h"
#include "core/util/atomic_file.h"

namespace kestrel {
namespace {

namespace fmt = document_format;
namespace fs = std::filesystem;

// The SMTP port as stored: the decimal value of the text, or 25 when the text
// is not a number from 0 to 65535.
std::uint16_t PortNumber(std::string_view text) {
    // Worked cases: "587" gives 587; "", "25a" and "70000" give 25.
    if (text.empty()) return fmt::kDefaultPortNumber;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return fmt::kDefaultPortNumber;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked after every digit, so value stays at most 655359 and the 32-bit number cannot
        // wrap, however many digits follow.
        if (value > 0xFFFF) return fmt::kDefaultPortNumber;
    }
    return static_cast<std::uint16_t>(value);
}

// CRLF follows every line including the last: {"a","b"} gives "a\r\nb\r\n", which SplitLines reads
// back as the same two lines. No lines give an empty string.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// 16 + 4 + 2 + 2 + 3 + 5 = 32 bytes, the layout's kHeaderSize.
void WriteHeader(DocumentByteWriter& w) {
    w.Fixed(fmt::kSignature, fmt::kSignatureSize);
    w.Fixed(fmt::kKind, fmt::kKindSize);
    w.U16(fmt::kMajorVersion);
    w.U16(fmt::kMinorVersion);
    w.Reserved(3);
    w.Reserved(5);
}

void WriteSettings(DocumentByteWriter& w, const DocumentSettings& s) {
    w.ShortString(s.WorkDirectory);
    w.ShortString(s.BBSId);
    w.ShortString("");  // the BBS password goes to the credential store
    w.ShortString(s.WebMailId);
    w.ShortString("");  // the web-mail password goes to the credential store
    w.Reserved(4);
    // Stores the last number used: a NextEntryNumber of 42 is written as 41, and the reader adds 1
    // back.
    w.U32(static_cast<std::uint32_t>(s.NextEntryNumber) - 1U);
    w.U8(static_cast<std::uint8_t>(s.EntryIdDigits));
    w.Fixed(s.EntryIdSymbol, fmt::kEntryIdSymbolSize);
    w.S8(s.MailButtonIndex);
    w.Bool(s.OpenWindowCreateNewRecord);
    w.Bool(s.WideDispSiteName);
    w.Bool(s.FoldInsertBox1);
    w.Bool(s.FoldInsertBox2);
    w.Bool(s.FoldInsertBox3);
    w.Reserved(4);
    w.Bool(true);
    w.Bool(false);
    w.Reserved(4);
    // Fixed keyword lists that readers skip; kept for older readers.
    static const std::string kKeywords[3] = {
        Utf8ToSjis("相互リンク\r\nリンク\r\n"),
        Utf8ToSjis("募集\r\n受付\r\n受け付け\r\n"),
        Utf8ToSjis("していません\r\n休止\r\n中止\r\n終\r\n"),
    };
    for (const std::string& keywords : kKeywords) w.ShortString(keywords);
    w.Bool(false);
    w.Bool(true);
    w.U8(50);
    w.Bool(false);
    w.Bool(true);
    w.Reserved(4);
    w.ShortString(s.SmtpHost);
    w.ShortString(s.SmtpUserId);
    w.U16(PortNumber(s.SmtpPort));
    w.ShortString(s.SmtpMailAddress);
    w.LongString(JoinLines(s.SignatureLines));
    w.Reserved(6);
}

void WriteInsertBoxes(DocumentByteWriter& w, const InsertBoxList& boxes) {
    w.U16(static_cast<std::uint16_t>(boxes.RowCount()));
    // Every entry of the ID table is written; this is the 1.70 layout, which reads a fixed
    // kIdCount entries.
    for (const std::uint16_t row : boxes.Ids()) w.U16(row);
    for (const InsertBox& box : boxes.Rows()) {
        w.ShortString(box.Name);
        w.ShortString(box.Url);
        w.Reserved(8);
    }
    w.Reserved(16);
}

void WriteUserSite(DocumentByteWriter& w, const UserSite& u) {
    for (const std::string* field :
         {&u.SiteName, &u.UserName, &u.SiteUrl, &u.MailAddress, &u.ContactFormUrl, &u.Banner1Url,
          &u.Banner2Url, &u.Banner3Url, &u.SummaryL, &u.SummaryM, &u.SummaryS, &u.SubTitle,
          &u.WebMailUrl}) {
        w.ShortString(*field);
    }
    w.Reserved(8);
}

void WriteRecord(DocumentByteWriter& w, const VadodedizDataSource& store, std::int32_t index) {
    const VadodedizNumbers& n = store.NumbersAt(index);
    const auto text = [&](int slot) { return store.TextAt(slot, index); };
    // Mark and zero together make the 4 bytes the 1.70 reader skips at the start of a record.
    w.U16(fmt::kRecordMark);
    w.U16(0);
    w.S8(n.LinkKind);
    w.Fixed(text(fmt::kEntryDateSlot), fmt::kDateSize);
    w.S8(n.LinkState);
    w.S8(n.TopSub);
    w.Fixed(text(fmt::kCompleteDateSlot), fmt::kDateSize);
    w.Bool(n.ThankMail != 0);
    w.S8(n.CheckEnable);
    w.S8(n.WhichHail);
    w.Fixed(text(fmt::kHailDateSlot), fmt::kDateSize);
    // Each value is cut to 16 bits, so 70000 would be stored as 4464.
    for (const std::int32_t box : n.InsertBox) w.U16(static_cast<std::uint16_t>(box));
    w.Reserved(16);
    // The eleven strings go in kRecordStringSlots order, the same order the reader assigns them.
    for (const int slot : fmt::kRecordStringSlots) w.ShortString(text(slot));
    w.Reserved(8);
}

// Fixed bytes that the reader skips. Each of the three lists gets a count of 1 with one empty
// entry, because the reader treats a count of 0 as damage.
void WriteTrailer(DocumentByteWriter& w) {
    // 1: one empty entry of the first unused list.
    w.Bool(false);
    w.Reserved(4);
    w.U8(0);
    w.U32(1);
    w.ShortString("");
    w.ShortString("");
    w.U32(0);
    w.U32(0);
    w.U8(0);
    w.U8(0);
    // 2: the second.
    w.Reserved(4);
    w.Bool(false);
    w.ShortString("");
    w.ShortString("");
    w.U8(1);
    w.U8(1);
    w.Reserved(4);
    w.U32(1);
    w.U8(0);
    w.ShortString("");
    w.ShortString("");
    w.U8(0);
    // 3: the third.
    w.Reserved(4);
    w.Bool(false);
    w.Reserved(4);
    w.U32(1);
    w.ShortString("");
    w.U8(0);
    w.U8(0);
    // 4.
    w.U8(0);
    w.U8(0);
}

// An empty password removes the key, so a cleared password does not come back from the store on
// the next read.
void HandPassword(CredentialStore& store, const std::string& key, const std::string& password) {
    if (password.empty()) {
        store.Remove(key);
    } else {
        store.Set(key, password);
    }
}

// The bytes the records will take, so that the output grows only once.
std::size_t RecordsSize(const VadodedizDataSource& store) {
    // Each text counts at most 255 bytes, the most a one-byte length can express; a record with
    // all texts empty counts 83 bytes.
    std::size_t size = 0;
    for (std::int32_t i = 0; i < store.RecordCount(); ++i) {
        size += fmt::kMinRecordSize170;
        for (const int slot : fmt::kRecordStringSlots) {
            size += std::min<std::size_t>(store.TextAt(slot, i).size(), 0xFF);
        }
    }
    return size;
}

}  // namespace

bool EncodeVadodedizDocument(const VadodedizDocumentParts& parts, const DocumentChunkSink& sink) {
    std::string out;
    out.reserve(kDocumentChunkSize + 8192);
    DocumentByteWriter w(out);
    WriteHeader(w);
    WriteSettings(w, parts.Settings);
    WriteInsertBoxes(w, parts.InsertBoxes);
    WriteUserSite(w, parts.Site);
    const std::int32_t count = parts.Store.RecordCount();
    w.U32(static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        WriteRecord(w, parts.Store, i);
        // The size is checked only between records, so a chunk can exceed kDocumentChunkSize by
        // one record. The first chunk also carries the header and the settings sections.
        if (out.size() >= kDocumentChunkSize) {
            if (!sink(out)) return false;
            out.clear();
        }
    }
    WriteTrailer(w);
    // The last chunk, which holds the trailer, goes out however small it is; its result is the
    // function's result.
    return sink(out);
}

std::string EncodeVadodedizDocument(const VadodedizDocumentParts& parts) {
    std::string bytes;
    bytes.reserve(8192 + RecordsSize(parts.Store));
    // This sink never refuses a chunk, so every byte is collected and the bool result can be
    // ignored.
    EncodeVadodedizDocument(parts, [&bytes](std::string_view chunk) {
        bytes += chunk;
        return true;
    });
    return bytes;
}

DocumentResult WriteVadodedizDocument(const fs::path& path, const VadodedizDocumentParts& parts,
                                      CredentialStore* credentials,
                                      const DocumentChunkWriter& chunkWriter, std::string* reason) {
    const fs::path target = VadodedizDocumentPath(path);
    // The encoder writes through the writer's callback; chunkWriter, when empty, leaves the choice
    // of how to write to WriteFileAtomically.
    const AtomicWriteResult written = WriteFileAtomically(
        target,
        [&parts](const std::function<bool(std::string_view)>& write) {
            return EncodeVadodedizDocument(parts, write);
        },
        chunkWriter);
    if (!written) {
        if (reason) *reason = written.Reason;
        return DocumentResult::kWriteFailed;
    }

    // Passwords are handed over only once the file is in place, so a failed write leaves the store
    // unchanged. The keys come from the ".vaz" target, as the reader's do.
    if (credentials) {
        HandPassword(*credentials, DocumentCredentialKey(target, kBBSPasswordKeyName),
                     parts.Settings.BBSPassword);
        HandPassword(*credentials, DocumentCredentialKey(target, kWebMailPasswordKeyName),
                     parts.Settings.WebMailPassword);
        HandPassword(*credentials, DocumentCredentialKey(target, kSmtpPasswordKeyName),
                     parts.Settings.SmtpPassword);
    }
    return DocumentResult::kOk;
}

}  // namespace kestrel
