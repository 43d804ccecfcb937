// The row import and the CSV import pass over a small store.
#include <gtest/gtest.h>

#include "core/import/csv_import.h"
#include "core/import/row_import.h"
#include "core/support/document_holders.h"
#include "core/support/sjis_literal.h"
#include "core/url/url_utils.h"

namespace kestrel {
namespace {

using namespace std::chrono;
using test::DocumentHolders;
using test::S;
using test::ScratchDir;
using test::WriteBytes;
using Rows = std::vector<std::vector<std::string>>;

// With a fixed date, entry IDs begin with "26" and new entry dates read 2026/12/14.
constexpr year_month_day kToday{year{2026}, month{12}, day{14}};

class RowImportTest : public ::testing::Test {
protected:
    // Insert box list rows: row 0 is the none entry, and IDs 7 and 9 are mapped to rows 1 and 2.
    // So InsertBoxRows {2,0,1,…} gives boxes 9, 0 and 7.
    RowImportTest() {
        d.InsertBoxes.SetRows({{InsertBoxList::kNoneName, ""},
                               {S("リンク集"), "http://me/l/"},
                               {S("相互"), "http://me/s/"}});
        d.InsertBoxes.SetIdEntry(7, 1);
        d.InsertBoxes.SetIdEntry(9, 2);
        // IDs are the two-digit year, the symbol, then 3 digits from 5 on, so the first new ID is
        // "26AB005".
        counter.Symbol = "AB";
        counter.Digits = 3;
        counter.NextNumber = 5;
        // Site name, top URL, link URL, note, note.
        choices = {kImportSiteName, kImportSiteUrl, kImportLinkUrl, kImportNote, kImportNote};
    }

    // The target carries the fixture's counter, and the checks after each run show ImportRows
    // advancing it.
    ImportTarget Target() { return {d.Store, d.InsertBoxes, counter, kToday}; }
    ImportOutcome Run(const Rows& rows) { return ImportRows(Target(), rows, choices, settings); }

    DocumentHolders d;
    EntryIdCounter counter;
    ImportChoices choices{};
    ImportSettings settings;
};

TEST_F(RowImportTest, NewPartnerGetsTheSettingsForAll) {
    settings.ThankMail = false;
    settings.WhichHail = 2;
    settings.TopSub = 1;
    settings.LinkKind = 5;
    settings.InsertBoxRows = {2, 0, 1, 0};
    const ImportOutcome out =
        Run({{S("犬の丘"), "http://dog/dir/index.html", "http://dog/l.html", "p", "q"}});
    EXPECT_EQ(out.result, ImportResult::kAllProcessed);
    EXPECT_EQ(out.counts.added, 1);
    ASSERT_EQ(d.Store.RecordCount(), 1);
    const VadodedizDataSet r = d.Records()[0];
    EXPECT_EQ(r.EntryId, "26AB005");
    EXPECT_EQ(counter.NextNumber, 6);
    EXPECT_EQ(r.EntryDate, "2026/12/14");
    EXPECT_EQ(r.SiteName, S("犬の丘"));
    EXPECT_EQ(r.SiteUrl, "http://dog/dir/");
    EXPECT_EQ(r.LinkUrl, "http://dog/l.html");
    // The two note columns are joined with a separator between them.
    EXPECT_EQ(r.Note, "p" + S("、") + "q");
    EXPECT_EQ(r.BannerUrl, "");
    EXPECT_EQ(r.LinkState, kLinkStateUnclear);
    EXPECT_EQ(r.CheckEnable, 1);
    EXPECT_EQ(r.ThankMail, 0);
    EXPECT_EQ(r.WhichHail, 2);
    EXPECT_EQ(r.TopSub, 1);
    EXPECT_EQ(r.LinkKind, 5);
    EXPECT_EQ(r.InsertBox1, 9);
    EXPECT_EQ(r.InsertBox2, 0);
    EXPECT_EQ(r.InsertBox3, 7);
    EXPECT_EQ(ImportDisplayRow(settings, d.InsertBoxes), 2);
}

// Records match by site URL directory, and the test shows "%7Eneko" finding the stored "~neko".
// Empty fields of the known record are filled, while filled ones keep their value.
TEST_F(RowImportTest, KnownPartnerByDirectoryIsCompletedNotDuplicated) {
    VadodedizDataSet known;
    known.EntryId = "08AB001";
    known.EntryDate = "2008/01/01";
    known.SiteUrl = "http://host/~neko/top.html";
    known.LinkUrl = "http://";
    known.BannerUrl = "http://host/~neko/old.gif";
    known.MasterName = S("猫");
    known.TopSub = 0;
    known.InsertBox2 = 9;
    known.LinkState = kLinkStateListed;
    d.Add(known);
    VadodedizDataSet other;
    other.SiteUrl = "http://host/a&b/";
    // The second imported row writes "&amp;", yet it completes this record, whose URL holds a
    // plain "&".
    d.Add(other);

    choices = {kImportSiteName,  kImportSiteUrl,    kImportLinkUrl,
               kImportBannerUrl, kImportMasterName, kImportEntryDate};
    settings.TopSub = 1;
    settings.InsertBoxRows = {1, 2, 0, 0};
    const ImportOutcome out = Run({
        {S("猫の森"), "http://host/%7Eneko/index.html", "http://host/~neko/links.html",
         "http://host/new.gif", S("別人"), "2020/2/2"},
        {"amp", "http://host/a&amp;b/index.htm"},
    });
    EXPECT_EQ(out.result, ImportResult::kAllProcessed);
    EXPECT_EQ(out.counts.added, 0);
    EXPECT_EQ(out.counts.completed, 2);
    ASSERT_EQ(d.Store.RecordCount(), 2);
    const VadodedizDataSet r = d.Records()[0];
    EXPECT_EQ(r.SiteName, S("猫の森"));                    // was empty
    EXPECT_EQ(r.LinkUrl, "http://host/~neko/links.html");  // was "http://"
    EXPECT_EQ(r.BannerUrl, "http://host/~neko/old.gif");   // present: kept
    EXPECT_EQ(r.MasterName, S("猫"));
    EXPECT_EQ(r.SiteUrl, "http://host/~neko/top.html");
    EXPECT_EQ(r.EntryDate, "2008/01/01");
    EXPECT_EQ(r.EntryId, "08AB001");
    EXPECT_EQ(r.TopSub, 2);  // top and sub
    EXPECT_EQ(r.InsertBox1, 7);
    EXPECT_EQ(r.InsertBox2, 9);
    EXPECT_EQ(r.LinkState, kLinkStateListed);
    EXPECT_EQ(d.Records()[1].SiteName, "amp");
    EXPECT_EQ(counter.NextNumber, 5);  // nothing added, nothing issued
}

// A URL without a path gives no directory, so it never matches and both rows are added. Rows with
// no cells or only empty cells change nothing, and the second added ID is 26AB006.
TEST_F(RowImportTest, UrlWithoutPathIsAlwaysNewAndBlankRowsChangeNothing) {
    const Rows rows = {{"a", "http://plain"}, {}, {"", "", ""}, {"a", "http://plain"}};
    EXPECT_EQ(Run(rows).counts.added, 2);
    EXPECT_EQ(d.Store.RecordCount(), 2);
    EXPECT_EQ(d.Records()[1].SiteUrl, "http://plain");
    EXPECT_EQ(d.Records()[1].EntryId, "26AB006");
}

// 999 is the last three-digit number. Row 1 takes 26AB999, and row 2 shares its directory so it
// completes that record. Row 3 needs a new ID, so the pass stops with kEntryIdsExhausted.
TEST_F(RowImportTest, ExhaustedEntryIdsStopThePassButStillCompleteKnownPartners) {
    counter.NextNumber = 999;  // three digits: one ID left
    const ImportOutcome out =
        Run({{"a", "http://a/x/"}, {"a2", "http://a/x/i.html"}, {"b", "http://b/y/"}});
    EXPECT_EQ(out.result, ImportResult::kEntryIdsExhausted);
    EXPECT_EQ(out.counts.added, 1);
    EXPECT_EQ(out.counts.completed, 1);
    EXPECT_EQ(d.Store.RecordCount(), 1);
    EXPECT_EQ(d.Records()[0].EntryId, "26AB999");
}

TEST_F(RowImportTest, RowsOfTheSamePassFindEachOther) {
    const Rows rows = {{"a", "http://x/d/1.html"}, {"b", "http://x/d/2.html", "http://x/l"}};
    const ImportOutcome out = Run(rows);
    EXPECT_EQ(out.counts.added, 1);
    EXPECT_EQ(out.counts.completed, 1);
    EXPECT_EQ(d.Records()[0].LinkUrl, "http://x/l");
}

// For each probe, the index must return the same record the store's directory search finds, or -1
// when that search finds none.
TEST_F(RowImportTest, IndexFindsWhatTheStoreSearchFinds) {
    const char* stored[] = {"http://h/a/b.html", "http://h/a/", "http://h/%7Ex/",
                            "http://h/~x/i.htm", "http://h",    "http://h/q?x=1&amp;y=2",
                            "HTTP://H/A/",       "ftp://h/a/"};
    for (const char* url : stored) {
        VadodedizDataSet r;
        r.SiteUrl = url;
        d.Add(r);
    }
    const SiteDirectoryIndex index(d.Store);
    const char* probes[] = {"http://h/a/x.html",  "http://h/~x/", "http://h/%7ex/", "http://h/",
                            "http://h/q?x=1&y=2", "HTTP://H/A/z", "http://none/",   "ftp://h/a/"};
    for (const char* probe : probes) {
        d.Store.InitializeSearchCondition();
        const FlagText directory = GetUrlDirectory(probe);
        // When no directory can be taken from the probe, the condition stays empty and the
        // expected answer is not found.
        if (directory.ok) d.Store.SearchCondition.SiteUrl = directory.text;
        const int found =
            d.Store.SearchCondition.SiteUrl.empty() ? kNotFound : d.Store.FindBySiteUrlFirst();
        const std::int32_t expected = found == kFound ? d.Store.CurrentIndex() : -1;
        EXPECT_EQ(index.Find(probe), expected) << probe;
    }
    EXPECT_EQ(index.Find("http://h/a/x.html"), 0);
    EXPECT_EQ(index.Find("http://h/~x/"), 2);
}

TEST_F(RowImportTest, FullStoreStopsThePassAndKeepsWhatCameBefore) {
    // The store is filled to one short of its maximum. The first row takes the last slot and the
    // second stops the pass with kFull, so the counter advances only once, to 6.
    for (std::int32_t i = 0; i < VadodedizDataSource::kMaxRecords - 1; ++i) d.Store.AddRecord();
    const ImportOutcome out = Run({{"a", "http://a/"}, {"b", "http://b/"}, {"c", "http://c/"}});
    EXPECT_EQ(out.result, ImportResult::kFull);
    EXPECT_EQ(out.counts.added, 1);
    EXPECT_EQ(d.Store.RecordCount(), VadodedizDataSource::kMaxRecords);
    EXPECT_EQ(counter.NextNumber, 6);
}

// A header, a quoted name, CR LF breaks, a blank line and a final line ending in LF alone. The
// first line is skipped, so the four data lines add three records.
TEST_F(RowImportTest, CsvFileImportedTwiceAddsNothingTheSecondTime) {
    ScratchDir dir("row_import_csv");
    const std::string csv =
        S("名前,URL,リンク,備考1,備考2\r\n") + S("\"犬の丘\",http://dog/d/index.html,,x,y\r\n") +
        "cat,https://cat/c/,http://cat/c/l.html,,\r\n\r\n" + "bird,http://bird,,,\n";
    WriteBytes(dir / "p.csv", csv);
    const ImportOutcome first = ImportCsvFile(dir / "p.csv", true, Target(), choices, settings);
    EXPECT_EQ(first.result, ImportResult::kAllProcessed);
    EXPECT_EQ(first.counts.added, 3);
    EXPECT_EQ(d.Records()[1].SiteUrl, "https://cat/c/");
    // Both note columns are empty for this row, and the note still holds the separator.
    EXPECT_EQ(d.Records()[1].Note, S("、"));
    const ImportOutcome second = ImportCsvFile(dir / "p.csv", true, Target(), choices, settings);
    // On the second pass, dog and cat are found by their directories. Bird's URL has no path, so
    // it is added again.
    EXPECT_EQ(second.counts.added, 1);  // only the partner whose URL has no path
    EXPECT_EQ(second.counts.completed, 2);
    EXPECT_EQ(d.Store.RecordCount(), 4);

    // A missing file fails the whole pass. A file with only a header is processed and changes
    // nothing.
    EXPECT_EQ(ImportCsvFile(dir / "gone.csv", true, Target(), choices, settings).result,
              ImportResult::kFailed);
    WriteBytes(dir / "h.csv", "only,header\r\n");
    const ImportOutcome header = ImportCsvFile(dir / "h.csv", true, Target(), choices, settings);
    EXPECT_EQ(header.result, ImportResult::kAllProcessed);
    EXPECT_EQ(header.counts.added + header.counts.completed, 0);
}

// CheckCsvImport checks in order: no choice, then overlapping choices, then an empty file name,
// then a missing file. An existing empty file passes.
TEST(CsvImportTest, ChecksInOrderAndPreview) {
    ScratchDir dir("csv_checks");
    ImportChoices c{};
    EXPECT_EQ(CheckCsvImport(c, {}), CsvImportCheck::kNoChoice);
    c[0] = kImportSiteName;
    c[1] = kImportSiteName;
    EXPECT_EQ(CheckCsvImport(c, {}), CsvImportCheck::kOverlap);
    c[1] = kImportNone;
    EXPECT_EQ(CheckCsvImport(c, {}), CsvImportCheck::kNoFile);
    EXPECT_EQ(CheckCsvImport(c, dir / "x.csv"), CsvImportCheck::kFileMissing);
    WriteBytes(dir / "x.csv", "");
    EXPECT_EQ(CheckCsvImport(c, dir / "x.csv"), CsvImportCheck::kOk);

    // The .csv extension is matched case-insensitively.
    EXPECT_TRUE(IsCsvFileName("a/B.CSV"));
    EXPECT_FALSE(IsCsvFileName("a/b.txt"));

    // Seven lines of 21 fields each, then a 300-byte line. The preview keeps 5 lines of 16 fields,
    // and a long field is cut to 255 bytes.
    std::string text;
    for (int i = 0; i < 7; ++i) text += std::to_string(i) + std::string(20, ',') + "\n";
    text += std::string(300, 'z');
    const auto preview = CsvPreview(text);
    ASSERT_EQ(preview.size(), 5u);
    EXPECT_EQ(preview[4].size(), 16u);
    EXPECT_EQ(preview[4][0], "4");
    EXPECT_EQ(CsvPreview(std::string(300, 'z'))[0][0].size(), 255u);
}

}  // namespace
}  // namespace kestrel
