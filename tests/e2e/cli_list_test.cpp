// kestrel-cli list and duplicates on a document with Japanese texts; the
// tables are read back the way a spreadsheet or a script would.
#include <gtest/gtest.h>

#include "core/document/vadodediz_document.h"
#include "core/support/sjis_literal.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

using test::DocumentHolders;
using test::S;
using test::WriteBytes;

// Each test gets four partners in a fresh document. Partner 08AB00001 has insert box 0 and is
// checked in July. The other three use box 4 and are checked in April or May. Only 08AB00002 is
// listed. Python runs a command line through the shell and gives back what the script printed.
class CliListTest : public ::testing::Test {
protected:
    void SetUp() override {
        DocumentHolders d;
        // The expected tables show box 4 printed as 相互リンク集 and box 0 printed as an empty cell.
        // --insert-box 1 selects the box-4 partners.
        d.InsertBoxes.SetRows({{InsertBoxList::kNoneName, ""}, {S("相互リンク集"), ""}});
        d.InsertBoxes.SetIdEntry(4, 1);
        auto add = [&d](const char* id, const char* name, const char* url, std::int32_t state,
                        std::int32_t box, const char* checked, const char* note) {
            VadodedizDataSet r;
            r.EntryId = id;
            r.SiteName = S(name);
            r.SiteUrl = url;
            r.LinkState = state;
            r.InsertBox1 = box;
            r.CompleteDate = checked;
            r.Note = S(note);
            d.Add(r);
        };
        // The entries are added out of ID order, yet the list tables come out by EntryId. This
        // note, with a comma, double quotes and a CR LF, exercises quoting in CSV, escaping in
        // JSON and the tab table's one-line rows.
        add("08AB00003", "猫の森", "http://neko.jp/a/", kLinkStateNotListed, 4, "2008/05/20",
            "表計算, \"引用\"\r\n二行目");
        add("08AB00001", "犬の丘", "http://inu.jp/b/", kLinkStateNotListed, 0, "2008/07/01", "");
        // This URL extends 08AB00003's URL. That makes the two partners one duplicate group, and
        // both match --site-url neko.jp/a.
        add("08AB00002", "鳥の空", "http://neko.jp/a/index.html", kLinkStateListed, 4, "2008/05/02",
            "ソ");
        add("08AB00004", "魚の海", "http://inu.jp/c/", kLinkStateNotListed, 4, "2008/04/30", "");
        MemoryCredentialStore credentials;
        ASSERT_EQ(WriteVadodedizDocument(dir / "links.vaz", d.Parts(), &credentials),
                  DocumentResult::kOk);
        path = (dir / "links.vaz").string();
    }

    // Runs a Python script over the command's output (stdin).
    std::string Python(const std::string& args, const std::string& script) {
        // The script file in the scratch folder is overwritten on each call.
        WriteBytes(dir / "read.py", script);
        const RunResult r = RunShell(std::string(KESTREL_CLI_PATH) + " " + args + " | python3 " +
                                         ShellQuote((dir / "read.py").string()),
                                     dir);
        // A plain sh pipeline exits with its last command's status. So this is python's exit code,
        // and a failing kestrel-cli shows only through what the script prints.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }

    ScratchDir dir{"cli_list"};
    std::string path;
};

// Reading with newline='' lets the csv module keep the CR LF inside the quoted note field. The
// check for a trailing CR LF shows each row ends with CR LF. There are 5 rows: the header and four
// partners, each with 24 columns.
TEST_F(CliListTest, CsvOpensInASpreadsheetReader) {
    const std::string out =
        Python("list " + path + " --format csv",
               "import csv, io, sys\n"
               "data = sys.stdin.buffer.read()\n"
               "assert data.endswith(b'\\r\\n')\n"
               "rows = list(csv.reader(io.StringIO(data.decode('cp932'), newline='')))\n"
               "print(len(rows), len(rows[0]))\n"
               "print('|'.join(rows[0][:4]), rows[0][23])\n"
               "for r in rows[1:]: print(r[1], r[0], r[3], r[8], repr(r[23]))\n");
    // The state shows as ● for the listed partner and × otherwise. The empty insert box cell of
    // 08AB00001 leaves two spaces between × and ''.
    EXPECT_EQ(out,
              "5 24\n"
              "サイト名|登録ID|検|状態 備考\n"
              "08AB00001 犬の丘 ×  ''\n"
              "08AB00002 鳥の空 ● 相互リンク集 'ソ'\n"
              "08AB00003 猫の森 × 相互リンク集 '表計算, \"引用\"\\r\\n二行目'\n"
              "08AB00004 魚の海 × 相互リンク集 ''\n");
}

// Trace of the criteria: 08AB00001 fails on box 0 and its July date, and 08AB00002 is listed. That
// leaves 08AB00003 (05/20) and 08AB00004 (04/30).
TEST_F(CliListTest, CriteriaNarrowTheRowsAsTheSearchWindowDoes) {
    // Every 非掲載 partner in 相互リンク集 checked before June.
    const RunResult r = RunCli({"list", path, "--link-state", "3", "--insert-box", "1",
                                "--complete-date", "2008/01/01..2008/05/31"},
                               dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The default output is a tab table whose first line is the header.
    const std::size_t header = r.out.find('\n');
    ASSERT_NE(header, std::string::npos);
    const std::string body = r.out.substr(header + 1);
    EXPECT_TRUE(body.starts_with("猫の森\t08AB00003\t")) << body;
    // The note's CR LF is printed as backslash-r backslash-n, so each record stays on one line.
    // That gives three line feeds: the header and two rows.
    EXPECT_NE(body.find("\t表計算, \"引用\"\\r\\n二行目\n魚の海\t08AB00004\t"), std::string::npos)
        << body;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);

    // With no match, only the header is printed and the exit code is still 0.
    const RunResult none = RunCli({"list", path, "--site-name", "象"}, dir);
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(std::count(none.out.begin(), none.out.end(), '\n'), 1);
}

// The --format=json form is accepted as well as the separate word. Each object carries the same 24
// fields, with states and boxes as the CSV shows them.
TEST_F(CliListTest, JsonIsReadByAJsonParser) {
    const std::string out = Python("list " + path + " --format=json --site-url neko.jp/a",
                                   "import json, sys\n"
                                   "rows = json.load(sys.stdin)\n"
                                   "print(len(rows), len(rows[0]))\n"
                                   "for r in rows: print(r['EntryId'], r['SiteName'], "
                                   "r['LinkState'], r['InsertBox1'], repr(r['Note']))\n");
    EXPECT_EQ(out,
              "2 24\n"
              "08AB00002 鳥の空 ● 相互リンク集 'ソ'\n"
              "08AB00003 猫の森 × 相互リンク集 '表計算, \"引用\"\\r\\n二行目'\n");
}

// Only the two neko.jp/a URLs form a group, and 08AB00003 comes before 08AB00002. The columns are
// group number, ID, URL and site name. The inu.jp partners differ in path and are not grouped.
TEST_F(CliListTest, DuplicatesListsTheGroupsInGridOrder) {
    const RunResult r = RunCli({"duplicates", path}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "1\t08AB00003\thttp://neko.jp/a/\t猫の森\n"
              "1\t08AB00002\thttp://neko.jp/a/index.html\t鳥の空\n");
}

// The cases are an unknown state, a box past the two rows, a range with no start, an unknown
// format or option, an option without value, a missing path and a missing document. For each,
// stdout must stay empty and stderr must give a reason.
TEST_F(CliListTest, BadOptionValuesExitWithTwoAndAReason) {
    const std::vector<std::string> cases[] = {
        {"list", path, "--link-state", "9"},
        {"list", path, "--insert-box", "2"},
        {"list", path, "--entry-id", "..08AB00002"},
        {"list", path, "--format", "xml"},
        {"list", path, "--colour", "red"},
        {"list", path, "--site-name"},
        {"list"},
        {"list", (dir / "missing.vaz").string()},
        {"duplicates"},
        {"duplicates", (dir / "missing.vaz").string()},
    };
    for (const std::vector<std::string>& args : cases) {
        const RunResult r = RunCli(args, dir);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "") << testing::PrintToString(args);
        EXPECT_NE(r.err, "") << testing::PrintToString(args);
    }
}

}  // namespace
}  // namespace kestrel
