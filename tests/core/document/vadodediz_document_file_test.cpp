// The list document on disk: safe replacement and the passwords.
#include <gtest/gtest.h>

#include <unistd.h>

#include "core/document/vadodediz_document.h"
#include "core/support/document_holders.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::DocumentHolders;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// Makes dir the working folder until the end of the scope.
class WorkingDirectory final {
public:
    // Keeps the current folder before changing to dir, so the destructor can go back to it even
    // when an assertion ends the test early.
    explicit WorkingDirectory(const fs::path& dir) : m_old(fs::current_path()) {
        fs::current_path(dir);
    }
    ~WorkingDirectory() { fs::current_path(m_old); }
    // Copies are deleted, so only one object restores the old folder.
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    fs::path m_old;
};

// Adds one record with only the site name set, so two holders filled with different names encode
// to different bytes; returns d so calls can chain.
DocumentHolders& WithRecord(DocumentHolders& d, const std::string& siteName) {
    VadodedizDataSet r;
    r.SiteName = siteName;
    d.Add(r);
    return d;
}

TEST(VadodedizDocumentFileTest, OverwritingLeavesNoBackup) {
    ScratchDir dir("docfile_overwrite");
    DocumentHolders first, second;
    WithRecord(first, "first");
    WithRecord(second, "second");
    // The first write creates the file and the second replaces it.
    ASSERT_EQ(WriteVadodedizDocument(dir / "a.vaz", first.Parts(), nullptr), DocumentResult::kOk);
    ASSERT_EQ(WriteVadodedizDocument(dir / "a.vaz", second.Parts(), nullptr), DocumentResult::kOk);
    EXPECT_EQ(ReadBytes(dir / "a.vaz"), EncodeVadodedizDocument(second.Parts()));
    // A successful replacement leaves no file of kDocumentBackupName beside the document.
    EXPECT_FALSE(fs::exists(dir / kDocumentBackupName));
}

TEST(VadodedizDocumentFileTest, LeftOverBackupBesideTheDocumentNeverBlocksTheWrite) {
    ScratchDir dir("docfile_backup_taken");
    DocumentHolders old, changed;
    WithRecord(old, "old");
    WithRecord(changed, "changed");
    ASSERT_EQ(WriteVadodedizDocument(dir / "a.vaz", old.Parts(), nullptr), DocumentResult::kOk);
    const std::string oldBytes = ReadBytes(dir / "a.vaz");
    // A file already holding the backup name is placed beside the document before the next write.
    WriteBytes(dir / kDocumentBackupName, "left over");

    EXPECT_EQ(WriteVadodedizDocument(dir / "a.vaz", changed.Parts(), nullptr), DocumentResult::kOk);
    EXPECT_NE(ReadBytes(dir / "a.vaz"), oldBytes);
    // The stray file keeps its content, so the write neither took over that name nor removed it.
    EXPECT_EQ(ReadBytes(dir / kDocumentBackupName), "left over");
}

TEST(VadodedizDocumentFileTest, BackupInTheWorkingFolderDoesNotMatter) {
    ScratchDir docs("docfile_docs");
    ScratchDir cwd("docfile_cwd");
    // A file of the backup name sits in the working folder, while the document is written to
    // another folder.
    WriteBytes(cwd / kDocumentBackupName, "someone else's");
    // Until the end of the test, relative paths resolve in cwd.
    WorkingDirectory here(cwd.Path());
    DocumentHolders d;
    ASSERT_EQ(WriteVadodedizDocument(docs / "a.vaz", d.Parts(), nullptr), DocumentResult::kOk);
    // The second write replaces an existing document, the case in which a replacement takes place.
    WithRecord(d, "again");
    ASSERT_EQ(WriteVadodedizDocument(docs / "a.vaz", d.Parts(), nullptr), DocumentResult::kOk);
    EXPECT_EQ(ReadBytes(cwd / kDocumentBackupName), "someone else's");
    // A relative path writes beside the working folder's files, twice over.
    ASSERT_EQ(WriteVadodedizDocument("b.vaz", d.Parts(), nullptr), DocumentResult::kOk);
    EXPECT_EQ(WriteVadodedizDocument("b.vaz", d.Parts(), nullptr), DocumentResult::kOk);
    EXPECT_EQ(ReadBytes(cwd / "b.vaz"), EncodeVadodedizDocument(d.Parts()));
}

TEST(VadodedizDocumentFileTest, WriteFailureLeavesTheOldDocumentUntouched) {
    ScratchDir dir("docfile_write_fail");
    DocumentHolders old, changed;
    WithRecord(old, "old");
    WithRecord(changed, "changed");
    ASSERT_EQ(WriteVadodedizDocument(dir / "a.vaz", old.Parts(), nullptr), DocumentResult::kOk);
    const std::string oldBytes = ReadBytes(dir / "a.vaz");

    // A writer that gets half way through a piece and then fails, as a full
    // disk would.
    bool oldInPlace = false;
    // Records whether the document's name still holds the old bytes when the writer runs, then
    // writes half the chunk and reports failure.
    const DocumentChunkWriter failing = [&](std::FILE* file, std::string_view chunk) {
        // The document's name holds the old document while the new one is written.
        oldInPlace = ReadBytes(dir / "a.vaz") == oldBytes;
        std::fwrite(chunk.data(), 1, chunk.size() / 2, file);
        return false;
    };
    // The fourth argument takes the place of the default chunk writer; its false return becomes
    // kWriteFailed.
    EXPECT_EQ(WriteVadodedizDocument(dir / "a.vaz", changed.Parts(), nullptr, failing),
              DocumentResult::kWriteFailed);
    EXPECT_TRUE(oldInPlace);
    EXPECT_EQ(ReadBytes(dir / "a.vaz"), oldBytes);
    // The failed write leaves neither the half-written document nor a backup file behind.
    EXPECT_FALSE(fs::exists(dir / kDocumentBackupName));

    // Without an old document the partial file is removed.
    EXPECT_EQ(WriteVadodedizDocument(dir / "new.vaz", changed.Parts(), nullptr, failing),
              DocumentResult::kWriteFailed);
    // A new path has no old document to keep, and the part written before the failure is gone too.
    EXPECT_FALSE(fs::exists(dir / "new.vaz"));
}

TEST(VadodedizDocumentFileTest, LargeDocumentIsWrittenInPieces) {
    ScratchDir dir("docfile_pieces");
    DocumentHolders d;
    VadodedizDataSet r;
    r.Note = std::string(200, 'n');
    // 12000 records with a 200-byte note give a file larger than two chunks.
    for (int i = 0; i < 12000; ++i) {
        r.EntryId = std::to_string(i);
        d.Add(r);
    }
    int pieces = 0;
    // Counts the calls and writes each chunk whole, returning false on a short write.
    const DocumentChunkWriter counting = [&](std::FILE* file, std::string_view chunk) {
        ++pieces;
        return std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
    };
    ASSERT_EQ(WriteVadodedizDocument(dir / "a.vaz", d.Parts(), nullptr, counting),
              DocumentResult::kOk);
    const std::string bytes = ReadBytes(dir / "a.vaz");
    EXPECT_GT(bytes.size(), 2 * kDocumentChunkSize);
    // More than two calls shows the document reached the writer in several chunks, and the file
    // still matches the encoding made in one piece.
    EXPECT_GT(pieces, 2);
    EXPECT_EQ(bytes, EncodeVadodedizDocument(d.Parts()));

    // A failure in the second piece still keeps the first document.
    int calls = 0;
    const DocumentChunkWriter failSecond = [&](std::FILE* file, std::string_view chunk) {
        // The first call writes its chunk; on the second, calls becomes 2, the comparison fails
        // and && skips fwrite, so nothing of that chunk is written.
        return ++calls < 2 && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
    };
    WithRecord(d, "one more");
    EXPECT_EQ(WriteVadodedizDocument(dir / "a.vaz", d.Parts(), nullptr, failSecond),
              DocumentResult::kWriteFailed);
    // The file keeps the bytes of the first document, without the record added since.
    EXPECT_EQ(ReadBytes(dir / "a.vaz"), bytes);
    EXPECT_FALSE(fs::exists(dir / kDocumentBackupName));
}

// The reader takes a large file piece by piece: records that straddle the
// pieces come back whole, texts of every length included, and a file cut in
// the middle of a later piece is damaged, not half a list.
TEST(VadodedizDocumentFileTest, LargeDocumentIsReadInPieces) {
    ScratchDir dir("docfile_read_pieces");
    DocumentHolders d;
    VadodedizDataSet r;
    for (int i = 0; i < 9000; ++i) {
        r.EntryId = "ID" + std::to_string(i);
        // Summaries run through every length from 0 to 255 bytes, so records of many sizes lie
        // throughout the file.
        r.Summary = std::string(static_cast<std::size_t>(i % 256), 's');
        r.SiteUrl = "http://example.com/" + std::to_string(i);
        r.EntryDate = i % 3 ? "2026/12/15" : "";
        r.LinkState = i % 5;
        r.InsertBox4 = i % 7;
        d.Add(r);
    }
    ASSERT_EQ(WriteVadodedizDocument(dir / "a.vaz", d.Parts(), nullptr), DocumentResult::kOk);
    const std::string bytes = ReadBytes(dir / "a.vaz");
    // More than two chunks, so the reader has to take at least three pieces.
    ASSERT_GT(bytes.size(), 2 * kDocumentChunkSize);

    DocumentHolders back;
    ASSERT_EQ(ReadVadodedizDocument(dir / "a.vaz", back.Parts(), nullptr), DocumentResult::kOk);
    EXPECT_EQ(back.Store.RecordCount(), 9000);
    // Re-encoding what was read gives the same bytes, so nothing was lost or doubled where pieces
    // meet.
    EXPECT_EQ(EncodeVadodedizDocument(back.Parts()), bytes);

    // Keeps the first two thirds of the file, so the cut falls in a later piece.
    WriteBytes(dir / "cut.vaz", bytes.substr(0, bytes.size() - bytes.size() / 3));
    DocumentHolders cut;
    EXPECT_EQ(ReadVadodedizDocument(dir / "cut.vaz", cut.Parts(), nullptr),
              DocumentResult::kDamaged);
}

TEST(VadodedizDocumentFileTest, MissingFolderOrAFolderOfTheNameFailsTheWrite) {
    ScratchDir dir("docfile_no_folder");
    DocumentHolders d;
    // The missing folder is not created for the write.
    EXPECT_EQ(WriteVadodedizDocument(dir / "missing" / "a.vaz", d.Parts(), nullptr),
              DocumentResult::kWriteFailed);
    fs::create_directory(dir / "folder.vaz");
    WriteBytes(dir / "folder.vaz" / "inside.txt", "kept");
    // A folder that already holds the document's name is not replaced.
    EXPECT_EQ(WriteVadodedizDocument(dir / "folder.vaz", d.Parts(), nullptr),
              DocumentResult::kWriteFailed);
    // The folder's content survives the failed write.
    EXPECT_EQ(ReadBytes(dir / "folder.vaz" / "inside.txt"), "kept");
    EXPECT_FALSE(fs::exists(dir / kDocumentBackupName));
}

TEST(VadodedizDocumentFileTest, PasswordsGoToTheCredentialStore) {
    ScratchDir dir("docfile_passwords");
    MemoryCredentialStore credentials;
    DocumentHolders d;
    d.Settings.BBSId = "bbs-user";
    d.Settings.BBSPassword = "bbs-secret";
    d.Settings.WebMailPassword = "mail-secret";
    d.Settings.SmtpPassword = "smtp-secret";
    // Written under a .txt name, the document is stored as a.vaz, the name read below.
    ASSERT_EQ(WriteVadodedizDocument(dir / "a.txt", d.Parts(), &credentials), DocumentResult::kOk);

    const std::string bytes = ReadBytes(dir / "a.vaz");
    // None of the three passwords is written into the file.
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    // Keys are made from the absolute, normalized path of the .vaz file plus one key name for each
    // password.
    const std::string fullPath = fs::absolute(dir / "a.vaz").lexically_normal().string();
    EXPECT_EQ(credentials.Get(CredentialKey(fullPath, kBBSPasswordKeyName)), "bbs-secret");
    EXPECT_EQ(credentials.Get(CredentialKey(fullPath, kWebMailPasswordKeyName)), "mail-secret");
    EXPECT_EQ(credentials.Get(CredentialKey(fullPath, kSmtpPasswordKeyName)), "smtp-secret");

    DocumentHolders back;
    ASSERT_EQ(ReadVadodedizDocument(dir / "a.vaz", back.Parts(), &credentials),
              DocumentResult::kOk);
    // The passwords come back from the store, so all settings match, the BBS ID included.
    EXPECT_EQ(back.Settings, d.Settings);

    // Another machine (an empty store) opens it without passwords.
    MemoryCredentialStore elsewhere;
    DocumentHolders other;
    ASSERT_EQ(ReadVadodedizDocument(dir / "a.vaz", other.Parts(), &elsewhere), DocumentResult::kOk);
    // With no entries in the store, the passwords read as empty and the read still succeeds.
    EXPECT_EQ(other.Settings.BBSPassword, "");
    EXPECT_EQ(other.Settings.WebMailPassword, "");
    EXPECT_EQ(other.Settings.SmtpPassword, "");

    // A cleared password is forgotten by the store.
    d.Settings.WebMailPassword.clear();
    ASSERT_EQ(WriteVadodedizDocument(dir / "a.vaz", d.Parts(), &credentials), DocumentResult::kOk);
    // Clearing one password and writing again removes its key, while the others keep theirs.
    EXPECT_EQ(credentials.Get(CredentialKey(fullPath, kWebMailPasswordKeyName)), std::nullopt);
    EXPECT_EQ(credentials.Get(CredentialKey(fullPath, kBBSPasswordKeyName)), "bbs-secret");
}

TEST(VadodedizDocumentFileTest, PasswordHeldInTheFileWins) {
    ScratchDir dir("docfile_password_in_file");
    DocumentHolders d;
    std::string bytes = EncodeVadodedizDocument(d.Parts());
    // Items 1 and 2 are empty, so item 3 (the BBS password) is the length byte at 34.
    ASSERT_EQ(bytes[34], '\0');
    // Replaces the zero length byte with length 7 followed by the seven bytes of "in-file", so the
    // file now holds a BBS password.
    bytes.replace(34, 1, std::string("\x07") + "in-file");
    WriteBytes(dir / "a.vaz", bytes);

    MemoryCredentialStore credentials;
    const std::string fullPath = fs::absolute(dir / "a.vaz").lexically_normal().string();
    // The store holds its own BBS password and a webmail password under the same path.
    credentials.Set(CredentialKey(fullPath, kBBSPasswordKeyName), "from-store");
    credentials.Set(CredentialKey(fullPath, kWebMailPasswordKeyName), "mail-from-store");
    DocumentHolders back;
    ASSERT_EQ(ReadVadodedizDocument(dir / "a.vaz", back.Parts(), &credentials),
              DocumentResult::kOk);
    // The file's value is kept over the store's, while the store still supplies the webmail
    // password that the file leaves empty.
    EXPECT_EQ(back.Settings.BBSPassword, "in-file");
    EXPECT_EQ(back.Settings.WebMailPassword, "mail-from-store");
}

}  // namespace
}  // namespace kestrel
