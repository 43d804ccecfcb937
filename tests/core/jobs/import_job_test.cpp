// The import job on an open document: records added with the entry IDs the
// document issues and its counter advanced, the stop when the counter is used
// up, the save policy's answer, one undo step for the whole import (the
// counter with it), and the event pump of the pass.
#include "core/jobs/import_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/document/vadodediz_list.h"
#include "core/support/document_holders.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using namespace std::chrono;
using test::S;
using test::ScratchDir;
using test::WriteBytes;
using Rows = std::vector<std::vector<std::string>>;

// With this date, new IDs begin with "26" and entry dates read 2026/12/15.
constexpr year_month_day kToday{year{2026}, month{12}, day{15}};

// Name and top page; the second line's directory is the known partner's.
const std::string kCsv = S("名前,URL\r\n") + S("犬の丘,http://dog.jp/d/index.html\r\n") +
                         S("猫の森,http://known.jp/k/top.html\r\n") +
                         "bird,http://bird.jp/\r\nfish,http://fish.jp/f/\r\n";

// Column 0 maps to the site name and column 1 to the site URL; any other columns are ignored.
const ImportChoices kChoices = {kImportSiteName, kImportSiteUrl};

// Serialises the whole document, so a before/after comparison covers records and settings
// together.
std::string Bytes(VadodedizList& list) {
    return EncodeVadodedizDocument(list.Parts());
}

class ImportJobTest : public ::testing::Test {
protected:
    ImportJobTest() : dir("import_job") {
        list.Settings().EntryIdSymbol = "K";
        list.Settings().EntryIdDigits = 3;
        list.Settings().NextEntryNumber = 7;
        VadodedizDataSource& store = list.Store();
        store.InitializeDataSet();
        store.DataSet.EntryId = "26K001";
        store.DataSet.SiteUrl = "http://known.jp/k/";
        store.AddRecord();
        store.WriteRecord(store.CurrentIndex());
        list.History().Clear();
        list.SetModified(false);
        csv = dir / "partners.csv";
        WriteBytes(csv, kCsv);
    }

    // Each ReadRecord loads one record into the store's DataSet, so this moves the store's current
    // record.
    std::vector<std::string> EntryIds() {
        std::vector<std::string> ids;
        for (std::int32_t i = 0; i < list.Store().RecordCount(); ++i) {
            list.Store().ReadRecord(i);
            ids.push_back(list.Store().DataSet.EntryId);
        }
        return ids;
    }

    ScratchDir dir;
    std::filesystem::path csv;
    VadodedizList list;
};

// Dog, bird and fish take 26K007 to 26K009, and the known partner is completed. The counter ends
// at 10.
TEST_F(ImportJobTest, CsvAddsRecordsWithTheDocumentsEntryIds) {
    ImportJob job(list, {.today = kToday});
    EXPECT_FALSE(job.Ran());
    const ImportOutcome& out = job.ImportCsv(csv, true, kChoices, ImportSettings{});
    EXPECT_TRUE(job.Ran());
    EXPECT_EQ(out.result, ImportResult::kAllProcessed);
    EXPECT_EQ(out.counts.added, 3);
    EXPECT_EQ(out.counts.completed, 1);
    EXPECT_TRUE(job.Changed());
    EXPECT_EQ(EntryIds(), (std::vector<std::string>{"26K001", "26K007", "26K008", "26K009"}));
    EXPECT_EQ(list.Settings().NextEntryNumber, 10);
    list.Store().ReadRecord(1);
    EXPECT_EQ(list.Store().DataSet.SiteName, S("犬の丘"));
    EXPECT_EQ(list.Store().DataSet.SiteUrl, "http://dog.jp/d/");
    EXPECT_EQ(list.Store().DataSet.EntryDate, "2026/12/15");
    // The known partner got the name it was missing.
    list.Store().ReadRecord(0);
    EXPECT_EQ(list.Store().DataSet.SiteName, S("猫の森"));
    EXPECT_EQ(job.Today(), kToday);
}

// The year in new IDs comes from the job's date, so they read "31K…", while the existing record
// keeps "26K001".
TEST_F(ImportJobTest, RowsTakeTheYearOfTheJobsDate) {
    ImportJob job(list, {.today = year_month_day{year{2031}, month{1}, day{2}}});
    const Rows rows = {{"a", "http://a.jp/"}, {"b", "http://b.jp/"}};
    EXPECT_EQ(job.ImportRows(rows, kChoices, ImportSettings{}).counts.added, 2);
    EXPECT_EQ(EntryIds(), (std::vector<std::string>{"26K001", "31K007", "31K008"}));
    list.Store().ReadRecord(2);
    EXPECT_EQ(list.Store().DataSet.EntryDate, "2031/01/02");
}

// With 998 two IDs remain. Dog takes 998 and the known record is completed, then bird takes 999.
// Fish stops the pass, leaving the counter at 1000.
TEST_F(ImportJobTest, AUsedUpCounterStopsAndKeepsTheRowsBefore) {
    list.Settings().NextEntryNumber = 998;  // two IDs left
    ImportJob job(list, {.save = ImportSave::kWhenChanged, .today = kToday});
    const ImportOutcome& out = job.ImportCsv(csv, true, kChoices, ImportSettings{});
    EXPECT_EQ(out.result, ImportResult::kEntryIdsExhausted);
    // Dog is added, the known partner completed, bird added; fish would repeat an ID.
    EXPECT_EQ(out.counts.added, 2);
    EXPECT_EQ(out.counts.completed, 1);
    EXPECT_EQ(EntryIds(), (std::vector<std::string>{"26K001", "26K998", "26K999"}));
    EXPECT_EQ(list.Settings().NextEntryNumber, 1000);
    EXPECT_FALSE(list.CanIssueEntryId());
    // The rows before the stop are saved.
    EXPECT_TRUE(job.ShouldSave());

    // Nothing more is added while the counter stays used up.
    ImportJob again(list, {.save = ImportSave::kWhenChanged, .today = kToday});
    const Rows rows = {{"new", "http://new.jp/"}};
    EXPECT_EQ(again.ImportRows(rows, kChoices, ImportSettings{}).result,
              ImportResult::kEntryIdsExhausted);
    EXPECT_EQ(list.Store().RecordCount(), 3);
    EXPECT_EQ(list.Settings().NextEntryNumber, 1000);
    EXPECT_FALSE(again.ShouldSave());
}

// The save policy's answer after one pass.
struct SaveCase {
    const char* name;
    ImportSave save;
    const char* file;   // the CSV text; null: no such file
    std::int32_t next;  // the entry-ID counter before the pass
    bool shouldSave;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class ImportJobSaveTest : public ImportJobTest, public ::testing::WithParamInterface<SaveCase> {};

// Sets the counter and writes the file only when case text is given, then runs one pass. The
// reason is filled exactly when the file is missing.
TEST_P(ImportJobSaveTest, SavesWhenAPassThatDidNotFailChangedARecord) {
    const SaveCase& c = GetParam();
    list.Settings().NextEntryNumber = c.next;
    const std::filesystem::path file = dir / "case.csv";
    if (c.file) WriteBytes(file, c.file);
    ImportJob job(list, {.save = c.save, .today = kToday});
    EXPECT_FALSE(job.ShouldSave());  // no pass yet
    std::string reason;
    job.ImportCsv(file, true, kChoices, ImportSettings{}, &reason);
    EXPECT_EQ(job.ShouldSave(), c.shouldSave) << c.name;
    EXPECT_EQ(job.Outcome().result == ImportResult::kFailed, !c.file) << c.name;
    EXPECT_EQ(reason.empty(), c.file != nullptr) << c.name;
}

// "used up after one": from 999, x is added before y stops the pass, so it saves. kLeaveToUser
// never asks for a save.
INSTANTIATE_TEST_SUITE_P(
    Policies, ImportJobSaveTest,
    ::testing::Values(
        SaveCase{"added", ImportSave::kWhenChanged, "h\r\nx,http://x.jp/\r\n", 7, true},
        SaveCase{"completed", ImportSave::kWhenChanged, "h\r\nx,http://known.jp/k/\r\n", 7, true},
        SaveCase{"header only", ImportSave::kWhenChanged, "h\r\n", 7, false},
        SaveCase{"empty rows", ImportSave::kWhenChanged, "h\r\n,\r\n,\r\n", 7, false},
        SaveCase{"no file", ImportSave::kWhenChanged, nullptr, 7, false},
        SaveCase{"used up before", ImportSave::kWhenChanged, "h\r\nx,http://x.jp/\r\n", 1000,
                 false},
        SaveCase{"used up after one", ImportSave::kWhenChanged,
                 "h\r\nx,http://x.jp/\r\ny,http://y.jp/\r\n", 999, true},
        SaveCase{"the window's", ImportSave::kLeaveToUser, "h\r\nx,http://x.jp/\r\n", 7, false}),
    [](const ::testing::TestParamInfo<SaveCase>& info) {
        // Spaces and apostrophes become underscores, since gtest test names allow only letters,
        // digits and underscores.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ' || c == '\'') c = '_';
        return name;
    });

// The whole import is one undo step named kImport. Undo restores the exact bytes and the counter
// of 7, and redo brings back the imported state with 10.
TEST_F(ImportJobTest, UndoTakesTheWholeImportBackWithTheCounter) {
    const std::string before = Bytes(list);
    ImportJob job(list, {.today = kToday});
    job.ImportCsv(csv, true, kChoices, ImportSettings{});
    const std::string after = Bytes(list);
    ASSERT_NE(after, before);
    EXPECT_EQ(list.History().UndoName(), (UndoStepName{UndoStepKind::kImport, 0}));
    EXPECT_EQ(list.History().StepCount(), 1u);
    EXPECT_TRUE(list.IsModified());

    ASSERT_TRUE(list.Undo());
    EXPECT_EQ(Bytes(list), before);
    EXPECT_EQ(list.Store().RecordCount(), 1);
    EXPECT_EQ(list.Settings().NextEntryNumber, 7);
    EXPECT_FALSE(list.History().CanUndo());
    ASSERT_TRUE(list.Redo());
    EXPECT_EQ(Bytes(list), after);
    EXPECT_EQ(list.Settings().NextEntryNumber, 10);
}

// Both passes run inside one open step: 1 + 3 + 1 records with the counter at 11. A single undo
// returns both passes.
TEST_F(ImportJobTest, PassesInsideAnOpenStepAreTakenBackTogether) {
    // The import window keeps one step open while it is shown.
    const std::string before = Bytes(list);
    {
        const UndoStepScope step(list, {UndoStepKind::kImport, 0});
        ImportJob job(list, {.today = kToday});
        job.ImportCsv(csv, true, kChoices, ImportSettings{});
        const Rows rows = {{"more", "http://more.jp/"}};
        job.ImportRows(rows, kChoices, ImportSettings{});
    }
    EXPECT_EQ(list.Store().RecordCount(), 5);
    EXPECT_EQ(list.Settings().NextEntryNumber, 11);
    EXPECT_EQ(list.History().StepCount(), 1u);
    ASSERT_TRUE(list.Undo());
    EXPECT_EQ(Bytes(list), before);
    EXPECT_EQ(list.Settings().NextEntryNumber, 7);
}

// 250 rows with a pump that counts its calls. It is called twice, and the first call comes after
// some records are stored but before the last. The pump also checks that undo is unavailable while
// the pass runs.
TEST_F(ImportJobTest, ThePumpRunsDuringThePass) {
    Rows rows;
    for (int i = 0; i < 250; ++i)
        rows.push_back({"p" + std::to_string(i), "http://p" + std::to_string(i) + ".jp/"});
    int pumped = 0;
    int recordsWhenFirstPumped = -1;
    ImportJob job(list, {.today = kToday, .pump = [&] {
                             if (pumped++ == 0) recordsWhenFirstPumped = list.Store().RecordCount();
                             // Undo is refused while the pass is under way.
                             EXPECT_FALSE(list.History().CanUndo());
                         }});
    EXPECT_EQ(job.ImportRows(rows, kChoices, ImportSettings{}).counts.added, 250);
    EXPECT_EQ(pumped, 2);
    EXPECT_GT(recordsWhenFirstPumped, 1);
    EXPECT_LT(recordsWhenFirstPumped, 251);
}

}  // namespace
}  // namespace kestrel
