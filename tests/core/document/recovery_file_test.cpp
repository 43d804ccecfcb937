// The recovery file: a snapshot written and read back restores the document
// as it was (path, records, settings; passwords from the credential store)
// and marked changed; the snapshot does not follow later changes; files that
// are no recovery files are refused; the writer's tasks end in the order
// they were asked for.
#include "core/document/recovery_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/document/recovery_writer.h"
#include "core/document/vadodediz_list.h"
#include "core/support/document_holders.h"
#include "core/support/partner_records.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// Each call appends one partner record to the list's store, which the record counts below rely on.
void AddPartner(VadodedizList& list, const std::string& id) {
    list.Store().DataSet = test::CheckedPartner(id, "相手", "http://" + id + "/");
    list.Store().AddRecord();
    list.Store().WriteRecord(list.Store().CurrentIndex());
}

TEST(RecoveryFile, ASnapshotRestoresTheDocumentAsItWasMarkedChanged) {
    ScratchDir dir("recovery_roundtrip");
    MemoryCredentialStore credentials;
    VadodedizList list(&credentials);
    AddPartner(list, "a1");
    // The password goes through the credential store given to the list. The file must not hold it,
    // while a list restored with the same store gets it back.
    list.Settings().BBSPassword = "secret";
    ASSERT_TRUE(list.SaveAs(dir / "links.vaz").Ok());
    AddPartner(list, "a2");
    list.Site().SiteName = "site";
    list.MarkModified();
    // The encoded document with its unsaved changes is the reference that the restore must
    // reproduce.
    const std::string shown = EncodeVadodedizDocument(list.Parts());

    // The snapshot takes the document's state now, together with the change time. The partner
    // added next is therefore missing from both the file and the restored document.
    const RecoverySnapshot snapshot(list, 1765800000);
    AddPartner(list, "later");  // not in the snapshot
    const fs::path file = RecoveryFilePath(dir.Path());
    ASSERT_TRUE(WriteRecoveryFile(file, snapshot).Ok);
    EXPECT_EQ(ReadBytes(file), snapshot.Encode());
    EXPECT_EQ(ReadBytes(file).find("secret"), std::string::npos);

    std::string bytes;
    const std::optional<RecoveryHeader> header = ReadRecoveryFile(file, &bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->documentPath, dir / "links.vaz");
    EXPECT_EQ(header->changedAt, 1765800000);

    // The new list shares the credential store, which the password check at the end needs.
    VadodedizList restored(&credentials);
    const DocumentOutcome outcome = restored.Restore(bytes, header->documentPath);
    ASSERT_TRUE(outcome.Ok()) << outcome.Describe();
    EXPECT_EQ(EncodeVadodedizDocument(restored.Parts()), shown);
    EXPECT_EQ(restored.Path(), dir / "links.vaz");
    EXPECT_TRUE(restored.IsModified());
    EXPECT_FALSE(restored.History().CanUndo());
    EXPECT_EQ(restored.Settings().BBSPassword, "secret");
}

TEST(RecoveryFile, ANewDocumentWithoutAPathComesBackWithoutOne) {
    ScratchDir dir("recovery_new");
    VadodedizList list;
    AddPartner(list, "n1");
    const fs::path file = RecoveryFilePath(dir.Path());
    // A list with no credential store that was never saved has no path, so the header's path is
    // empty and the restored list has none.
    ASSERT_TRUE(WriteRecoveryFile(file, RecoverySnapshot(list, 5)).Ok);
    std::string bytes;
    const auto header = ReadRecoveryFile(file, &bytes);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->documentPath.empty());
    VadodedizList restored;
    ASSERT_TRUE(restored.Restore(bytes, header->documentPath).Ok());
    EXPECT_FALSE(restored.HasPath());
    EXPECT_EQ(restored.Store().RecordCount(), 1);
}

TEST(RecoveryFile, FilesThatAreNoRecoveryFilesAreRefused) {
    ScratchDir dir("recovery_refused");
    VadodedizList list;
    AddPartner(list, "r1");
    const std::string good = RecoverySnapshot(list, 7).Encode();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another signature", "KestrelRecovery2" + good.substr(16)},
        {"cut in the header", good.substr(0, 20)},
        {"path longer than the file", good.substr(0, 24) + std::string("\xff\xff\x00\x00", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "f", c.bytes);
        EXPECT_FALSE(ReadRecoveryFile(dir / "f"));
    }
    EXPECT_FALSE(ReadRecoveryFile(dir / "missing"));
    // A damaged document inside a good header: the restore fails and leaves
    // an empty new document.
    WriteBytes(dir / "f", good.substr(0, good.size() - 10));
    std::string bytes;
    const auto header = ReadRecoveryFile(dir / "f", &bytes);
    ASSERT_TRUE(header);
    VadodedizList restored;
    AddPartner(restored, "old");
    EXPECT_FALSE(restored.Restore(bytes, "/somewhere/x.vaz").Ok());
    EXPECT_EQ(restored.Store().RecordCount(), 0);
    EXPECT_FALSE(restored.HasPath());
}

TEST(RecoveryWriter, TasksEndInTheOrderTheyWereAskedFor) {
    ScratchDir dir("recovery_writer");
    VadodedizList list;
    AddPartner(list, "w1");
    const fs::path file = RecoveryFilePath(dir.Path());
    {
        RecoveryWriter writer(file);
        // Write hands over the snapshot and returns. Wait blocks until the queued tasks are done,
        // which the checks of LastWrite and the file depend on.
        writer.Write(std::make_unique<RecoverySnapshot>(list, 1));
        writer.Wait();
        EXPECT_TRUE(writer.LastWrite().Ok);
        ASSERT_TRUE(fs::exists(file));
        // The written snapshot comes back to be taken anew.
        std::unique_ptr<RecoverySnapshot> spare = writer.TakeSpare();
        ASSERT_TRUE(spare);
        EXPECT_FALSE(writer.TakeSpare());
        AddPartner(list, "w2");
        // Retake refills the snapshot from the list's current state, so its encoding matches a
        // fresh snapshot with the same time.
        spare->Retake(list, 9);
        EXPECT_EQ(spare->Encode(), RecoverySnapshot(list, 9).Encode());
        writer.Write(std::move(spare));
        writer.Write(std::make_unique<RecoverySnapshot>(list, 2));
        // The removal is queued after both writes, so once Wait returns the file is gone.
        writer.Remove();
        writer.Wait();
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(writer.TakeSpare());  // a removal drops it
        writer.Remove();
        // These two tasks are still queued when the writer leaves scope. The later write wins, so
        // the file exists with change time 3.
        writer.Write(std::make_unique<RecoverySnapshot>(list, 3));
    }  // the writer finishes what was asked before it goes
    const auto header = ReadRecoveryFile(file);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->changedAt, 3);
}

}  // namespace
}  // namespace kestrel
