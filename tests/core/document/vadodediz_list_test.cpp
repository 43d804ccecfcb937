// The open document: open, save, save-as and reset with their outcomes, the
// modified flag, the listeners, and a failed save that keeps the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/document/vadodediz_list.h"
#include "core/support/document_holders.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// Logs each listener callback as a plain word in arrival order, so a test can compare the whole
// sequence with one vector. A single Recorder can be attached to several lists at once.
struct Recorder final : VadodedizListListener {
    std::vector<std::string> heard;
    void DocumentChanged() override { heard.push_back("changed"); }
    void DocumentReset() override { heard.push_back("reset"); }
    void DocumentOpened() override { heard.push_back("opened"); }
    void DocumentSaved() override { heard.push_back("saved"); }
};

void AddPartner(VadodedizList& list, const std::string& name) {
    VadodedizDataSource& store = list.Store();
    store.InitializeDataSet();
    store.DataSet.SiteName = name;
    store.DataSet.SiteUrl = "http://" + name + ".example.jp/";
    store.AddRecord();
    store.WriteRecord(store.CurrentIndex());
}

// Both lists share one credentials object and one recorder, so recorder.heard collects callbacks
// from both lists in the order they happen.
TEST(VadodedizList, SaveAsOpenAndResetRoundTripWithTheirSignals) {
    ScratchDir dir("vlist_roundtrip");
    MemoryCredentialStore credentials;
    VadodedizList list(&credentials);
    Recorder recorder;
    list.AddListener(&recorder);

    AddPartner(list, "neko");
    list.Site().SiteName = "site";
    list.Settings().BBSPassword = "secret";
    list.MarkModified();
    list.MarkModified();  // heard once
    // The name is given without an extension: the outcome's File gains ".vaz" while Path() keeps
    // the name exactly as passed.
    const DocumentOutcome saved = list.SaveAs(dir / "links");
    ASSERT_TRUE(saved.Ok()) << saved.Describe();
    EXPECT_EQ(saved.File, dir / "links.vaz");
    EXPECT_EQ(list.Path(), dir / "links");
    EXPECT_FALSE(list.IsModified());
    // The password text must not appear anywhere in the saved bytes, yet the second list, built on
    // the same credentials object, is expected to get it back after Open.
    EXPECT_EQ(ReadBytes(dir / "links.vaz").find("secret"), std::string::npos);

    VadodedizList other(&credentials);
    other.AddListener(&recorder);
    AddPartner(other, "stale");
    // Puts the stale record into the display order first, so the checks below can confirm that
    // Open empties the order and leaves only the loaded record in the store.
    DisplayPartners(other.Store(), other.Order(), std::nullopt);
    const DocumentOutcome opened = other.Open(dir / "links.vaz");
    ASSERT_TRUE(opened.Ok()) << opened.Describe();
    EXPECT_EQ(other.Store().RecordCount(), 1);
    EXPECT_EQ(other.Order().Count(), 0);  // the list no longer shows the old records
    EXPECT_EQ(other.Site().SiteName, "site");
    EXPECT_EQ(other.Settings().BBSPassword, "secret");

    // Set just before Reset to prove that settings survive a reset while records and site data are
    // cleared.
    other.Settings().WorkDirectory = "/work";
    other.Reset();
    EXPECT_EQ(other.Store().RecordCount(), 0);
    EXPECT_EQ(other.Site().SiteName, "");
    EXPECT_EQ(other.Settings().WorkDirectory, "/work");
    // One "changed" for the two MarkModified calls, "saved" from SaveAs, "opened" from the second
    // list's Open, and "reset" from its Reset; Open adds no separate reset or change callback.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"changed", "saved", "opened", "reset"}));

    // Once the listener is removed, this list's callbacks no longer reach the recorder, so the
    // count stays at four.
    list.RemoveListener(&recorder);
    list.MarkModified();
    EXPECT_EQ(recorder.heard.size(), 4u);
}

// Even a failed open leaves the list reset: no records, no path and no modified flag. The outcome
// carries the result code and the system error text, and Describe names the full path.
TEST(VadodedizList, AFailedOpenResetsAndNamesTheFile) {
    ScratchDir dir("vlist_open_fail");
    VadodedizList list;
    AddPartner(list, "kept?");
    list.SetPath(dir / "old.vaz");
    list.MarkModified();

    const DocumentOutcome missing = list.Open(dir / "none.vaz");
    EXPECT_EQ(missing.Result, DocumentResult::kCannotOpen);
    EXPECT_EQ(missing.Reason, "No such file or directory");
    EXPECT_NE(missing.Describe().find((dir / "none.vaz").string()), std::string::npos);
    EXPECT_EQ(list.Store().RecordCount(), 0);
    EXPECT_FALSE(list.HasPath());
    EXPECT_FALSE(list.IsModified());

    WriteBytes(dir / "bad.vaz", "not a list document at all");
    // A readable file whose contents are not a list document is reported as kBadSignature rather
    // than kCannotOpen.
    EXPECT_EQ(list.Open(dir / "bad.vaz").Result, DocumentResult::kBadSignature);
    // LeftOverDocumentBackup reports kDocumentBackupName in the document's folder only while such
    // a file actually exists there.
    EXPECT_FALSE(LeftOverDocumentBackup(dir / "bad.vaz"));
    WriteBytes(dir / kDocumentBackupName, "whatever an older version left");
    EXPECT_EQ(LeftOverDocumentBackup(dir / "bad.vaz"), dir / kDocumentBackupName);
}

// An injected chunk writer makes every write fail. The outcome then takes its Reason from errno,
// the file on disk keeps its old bytes, and the flag and path stay as they were.
TEST(VadodedizList, AFailedSaveKeepsTheOldDocumentThePathAndTheFlag) {
    ScratchDir dir("vlist_save_fail");
    VadodedizList list;
    AddPartner(list, "one");
    ASSERT_TRUE(list.SaveAs(dir / "a.vaz").Ok());
    const std::string before = ReadBytes(dir / "a.vaz");

    AddPartner(list, "two");
    list.MarkModified();
    int pieces = 0;
    // ++pieces < 0 is false from the first call on (1 < 0), so each chunk is reported as failed
    // with errno set to ENOSPC.
    list.SetChunkWriter([&pieces](std::FILE*, std::string_view) {
        errno = ENOSPC;
        return ++pieces < 0;
    });
    const DocumentOutcome failed = list.Save();
    EXPECT_EQ(failed.Result, DocumentResult::kWriteFailed);
    EXPECT_EQ(failed.Reason, "No space left on device");
    EXPECT_EQ(ReadBytes(dir / "a.vaz"), before);
    EXPECT_TRUE(list.IsModified());
    EXPECT_EQ(list.Path(), dir / "a.vaz");

    // A save-as into a folder that does not exist fails without moving the document's path.
    EXPECT_FALSE(list.SaveAs(dir / "elsewhere" / "b.vaz").Ok());
    EXPECT_EQ(list.Path(), dir / "a.vaz");
}

// A stale backup file in the target folder neither makes SaveAs or Save fail nor gets touched by
// them.
TEST(VadodedizList, ALeftOverBackupNeverBlocksASave) {
    ScratchDir dir("vlist_stale_backup");
    WriteBytes(dir / kDocumentBackupName, "left over");
    VadodedizList list;
    AddPartner(list, "one");
    ASSERT_TRUE(list.SaveAs(dir / "a.vaz").Ok());
    ASSERT_TRUE(list.Save().Ok());
    EXPECT_EQ(ReadBytes(dir / kDocumentBackupName), "left over");
}

// An ID is the year's last two digits, the symbol and NextEntryNumber ("2026" with 998 gives
// "26KS998"). IssueEntryId and EntryIds().Issue both advance the same counter in Settings. Once
// the number needs more digits than EntryIdDigits (1000 with 3), no ID can be issued.
TEST(VadodedizList, IssuesEntryIdsFromItsOwnSettings) {
    VadodedizList list;
    list.Settings().EntryIdSymbol = "KS";
    list.Settings().EntryIdDigits = 3;
    list.Settings().NextEntryNumber = 998;
    EXPECT_TRUE(list.CanIssueEntryId());
    EXPECT_EQ(list.IssueEntryId(2026), "26KS998");
    EXPECT_EQ(list.Settings().NextEntryNumber, 999);
    EXPECT_EQ(list.EntryIds().Issue(2027), "27KS999");
    EXPECT_EQ(list.Settings().NextEntryNumber, 1000);
    EXPECT_FALSE(list.CanIssueEntryId());
    // A longer digit count, set in the settings, counts at once.
    list.Settings().EntryIdDigits = 4;
    EXPECT_TRUE(list.EntryIds().CanIssue());
    EXPECT_EQ(list.IssueEntryId(2027), "27KS1000");
}

}  // namespace
}  // namespace kestrel
