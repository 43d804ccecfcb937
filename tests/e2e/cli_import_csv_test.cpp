// kestrel-cli import-csv on documents written by the core.
#include <gtest/gtest.h>

#include "core/document/vadodediz_document.h"
#include "core/support/sjis_literal.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

using test::DocumentHolders;
using test::S;
using test::WriteBytes;

// Each test starts from links.vaz with three-digit IDs under the symbol AB, the counter at 7 and
// one known partner. p.csv has a dog row pointing into that partner's folder and a new cat row.
class CliImportCsvTest : public ::testing::Test {
protected:
    CliImportCsvTest() : dir("cli_import_csv") {
        DocumentHolders d;
        d.Settings.EntryIdSymbol = "AB";
        d.Settings.EntryIdDigits = 3;
        d.Settings.NextEntryNumber = 7;
        d.InsertBoxes.SetRows({{InsertBoxList::kNoneName, ""}, {S("リンク集"), "http://me/l/"}});
        // The test expects insert-box row 1 to be saved as 4 (see InsertBox2 below).
        d.InsertBoxes.SetIdEntry(4, 1);
        VadodedizDataSet known;
        known.EntryId = "08AB001";
        known.SiteUrl = "http://dog.jp/d/top.html";
        known.SiteName = S("犬");
        d.Add(known);
        MemoryCredentialStore credentials;
        EXPECT_EQ(WriteVadodedizDocument(List(), d.Parts(), &credentials), DocumentResult::kOk);
        // The cat name holds a comma inside quotes. The dog mail address carries a mailto: prefix
        // that is expected to be dropped.
        WriteBytes(dir / "p.csv", S("名前,URL,メール\r\n") +
                                      S("犬の丘,http://dog.jp/d/index.html,mailto:dog@dog.jp\r\n") +
                                      S("\"猫, の森\",https://cat.jp/c/,cat@cat.jp\r\n"));
    }

    std::filesystem::path List() const { return dir / "links.vaz"; }
    // RunCli gets an argument list, so no shell quoting is needed here.
    RunResult Run(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"import-csv", List().string()};
        all.insert(all.end(), args.begin(), args.end());
        return RunCli(all, dir);
    }
    // Also keeps the saved counter in next, for the tests to check.
    std::vector<VadodedizDataSet> Records() {
        DocumentHolders d;
        MemoryCredentialStore credentials;
        EXPECT_EQ(ReadVadodedizDocument(List(), d.Parts(), &credentials), DocumentResult::kOk);
        next = d.Settings.NextEntryNumber;
        return d.Records();
    }

    ScratchDir dir;
    int next = 0;
};

TEST_F(CliImportCsvTest, ImportsCompletesAndSavesInPlace) {
    const std::string csv = (dir / "p.csv").string();
    // The column list has a space after a comma, and the run is still expected to accept it.
    const RunResult r = Run({csv, "--columns", "1=サイト名, 2=トップURL,3=ﾒｰﾙｱﾄﾞﾚｽ",
                             "--insert-box2", "1", "--link-kind", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The dog row is expected to complete the known partner even though its URL names index.html
    // instead of top.html. The cat row is new.
    EXPECT_EQ(r.out, "new partners: 1\ncompleted partners: 1\n");
    auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].SiteName, S("犬"));
    EXPECT_EQ(records[0].MailAddress, "dog@dog.jp");
    EXPECT_EQ(records[0].InsertBox2, 4);
    EXPECT_EQ(records[1].SiteName, S("猫, の森"));
    EXPECT_EQ(records[1].SiteUrl, "https://cat.jp/c/");
    EXPECT_EQ(records[1].LinkKind, 3);
    // The counter 7, padded to three digits, gives AB007 after the two leading characters. The
    // counter then moves to 8.
    EXPECT_EQ(records[1].EntryId.substr(2), "AB007");
    EXPECT_EQ(next, 8);

    // The second time nothing is added.
    const RunResult again = Run({csv, "--columns", "1=サイト名,2=トップURL"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    // Both rows now match saved partners, so both count as completed.
    EXPECT_EQ(again.out, "new partners: 0\ncompleted partners: 2\n");
    EXPECT_EQ(Records().size(), 2u);

    // Without the header option the header line is a partner without a URL.
    const RunResult noHeader = Run({csv, "--no-header", "--columns", "1=サイト名,2=トップURL"});
    // The header line has no URL, so it matches no partner and is added.
    EXPECT_EQ(noHeader.out, "new partners: 1\ncompleted partners: 2\n");
}

TEST_F(CliImportCsvTest, RefusalsLeaveTheDocumentUntouched) {
    const std::string before = test::ReadBytes(List());
    const std::string csv = (dir / "p.csv").string();
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string err;
    };
    // The Japanese messages come with exit 1 and the option errors with exit 2. No case may print
    // anything to standard output.
    const Case cases[] = {
        {{csv, "--columns", "1=サイト名,2=サイト名"},
         1,
         "項目名の選択が重複しています！やり直してください！"},
        {{csv, "--columns", ""}, 1, "項目名を選択してください！"},
        {{(dir / "gone.csv").string(), "--columns", "1=備考"}, 1, "ファイルが見付かりません！"},
        {{csv, "--columns", "1=URL"}, 2, "no field named 'URL'"},
        {{csv, "--columns", "17=備考"}, 2, "no column '17'"},
        {{csv, "--columns", "1=備考", "--insert-box1", "2"}, 2, "insert-box rows 0 to 1"},
        {{csv, "--columns", "1=備考", "--which-hail", "3"}, 2, "--which-hail takes"},
        {{csv}, 2, "--columns is missing"},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        const std::string args = testing::PrintToString(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << args;
    }
    // No refused run may change the document.
    EXPECT_EQ(test::ReadBytes(List()), before);
}

}  // namespace
}  // namespace kestrel
